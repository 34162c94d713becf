/*
 * Writes the energy impacts of a list of measures to one CSV file. The export walks the measures,
 * gathers the lines of each measure's loads in memory and writes them once the measure is
 * complete. A load arrives already formatted, through the caller's own load callback, or by being
 * opened into the shared impact data set, whose rows are then formatted here. Title line and rows
 * take their rules from the same helper, so that their columns agree. A stopped export returns
 * without closing the file.
 */
#include "impacts/impact_list_export.h"

#include "db/dataset_guards.h"
#include "impacts/impact_loads_ahead.h"

namespace vanto {

namespace {

// The rows' data lines, each ended by CR LF.
void appendImpactRows(std::string& out, DataSet& impacts, const CsvExportRules& rules) {
    // One kind per field, in field order, worked out once because the fields stay the same for all
    // rows of a result.
    std::vector<CsvRowFormatter::Kind> kinds;
    for (const FieldInfo& field : impacts.fields())
        kinds.push_back(CsvRowFormatter::kindForFieldType(field.type, rules));
    CsvRowFormatter formatter(impacts.fieldNames(), kinds, rules);
    const ControlsDisabled disabled(impacts);
    for (int row = 0; row < impacts.recordCount(); ++row) {
        formatter.appendRow(out, impacts, impacts.recordAt(row));
        out += "\r\n";
    }
}

// Every field is written, floats rounded.
CsvExportRules listRules(std::optional<ExtendedMeasureInfo> info) {
    CsvExportRules rules = CsvExportRules::energyImpacts(std::move(info));
    rules.skipHtmlText = false;
    return rules;
}

// The fields of every impact statement, whether or not an impact set was loaded before.
void writeTitleLine(CsvOutputFile& file, bool extendedInfo) {
    const QStringList& columns = impactResultColumns();
    // Titles need no measure's values, so an empty info stands where the row rules carry a real
    // one, and default kinds fill the vector to one per column.
    CsvRowFormatter titles(columns, std::vector<CsvRowFormatter::Kind>(columns.size()),
                           listRules(extendedInfo ? std::optional(ExtendedMeasureInfo{}) : std::nullopt));
    titles.appendTitles(file.text());
    file.endLine();
}

} // namespace

ImpactExportItem impactItemFor(const MeasurePanel& panel, const SelectionOptions& options) {
    ImpactExportItem item;
    item.request = impactRequestFor(panel, options);
    ExtendedMeasureInfo& info = item.info;
    info.measureID = panel.measureId.text;
    info.qualifier = panel.qualifiers.qualifier.text;
    info.measureDesc = panel.description.text;
    info.measImpactType = panel.enImpCalcType.text;
    info.measTechEULID = panel.eulId.text;
    info.measTechDesc = panel.measDesc.text;
    info.stdTechDesc = panel.stdDesc.text;
    info.baseTechDesc = panel.preDesc.text;
    // The qualifier's description is kept as the hint of its panel field, while the text holds the
    // qualifier itself.
    info.qualifierDesc = panel.qualifiers.qualifier.hint;
    return item;
}

void closeImpacts(DataSet& impacts) {
    impacts.close();
    // The filter goes with the rows, so one item's filter does not act on the rows of the next.
    impacts.setFilter({}, {});
    impacts.setFiltered(false);
}

void filterImpacts(DataSet& impacts, const QString& filterText, const DataSet::RecordPredicate& filter) {
    // Either a text or a predicate is enough to switch filtering on.
    if (filterText.isEmpty() && !filter)
        return;
    impacts.setFilter(filterText, filter);
    impacts.setFiltered(true);
}

ImpactLoad loadEnergyImpacts(DataSet& impacts, const ImpactExportItem& item, const QString& progressPrefix,
                             const QString& filterText, const DataSet::RecordPredicate& filter) {
    closeImpacts(impacts);
    const ImpactStatement statement = energyImpactStatement(item.request, progressPrefix);
    ImpactLoad load;
    // Set before the outcome is tested, so the caller gets the notice of a statement that cannot
    // be opened as well. The data set then stays closed and opened keeps its default.
    load.notice = noticeOf(statement);
    if (statement.outcome != ImpactStatement::Outcome::Ready)
        return load;
    impacts.setSql(statement.statement.sql());
    impacts.setParams(statement.statement.paramValues());
    impacts.open();
    filterImpacts(impacts, filterText, filter);
    load.opened = true;
    return load;
}

QString impactListStatusText(int m, int n) {
    return QStringLiteral("Currently exporting %1 of %2 measures.  Press ESC (repeatedly) to quit.")
        .arg(m)
        .arg(n);
}

QString impactListProgressPrefix(int m, int n) {
    return QStringLiteral("%1/%2 (ESC to quit): ").arg(m).arg(n);
}

ImpactListResult ExportImpactsForMeasureList(const QString& fileName, DataSet& measures, DataSet& qualifiers,
                                             DataSet& impacts, const CsvHeaderInfo& header,
                                             const ImpactListExportSettings& settings,
                                             const ImpactListCallbacks& callbacks, BatchLoads* batch) {
    ImpactListResult result;
    if (!measures.isOpen())
        return result;
    CsvOutputFile file(fileName, settings.append);
    if (file.created())
        file.text() += impactListHeaderBlock(header);
    // Runs in both cases: it ends the header block of a new file and, when appending, ends a line
    // ahead of the new rows.
    file.endLine();

    std::optional<BatchLoads> oneAtATime;
    // Without a batch from the caller a local one with 0 connections is used, which makes ahead
    // false below. It is declared before the walk that refers to it and so outlives it. The impact
    // data set must have a connection here, since it is dereferenced.
    if (!batch)
        batch = &oneAtATime.emplace(*impacts.connection(), 0);
    const bool ahead = batch->connections() > 0;
    ImpactLoadRules rules;
    // The qualifier picked earlier in the session does not matter: the box's first entry is exported.
    rules.allQualifiers = settings.allQualifiers;
    rules.options = [&settings](const MeasurePanel&) { return settings.options; };
    rules.prefix = impactListProgressPrefix;
    rules.request = callbacks.request;
    // With nothing loaded ahead, the callback is chosen for every load; otherwise only for the
    // first qualifier of the first measure: (0, 0) gives true, (0, 1) and (3, 0) give false.
    if (callbacks.load)
        rules.windowLoad = [ahead](int row, int qualifier) { return !ahead || (row == 0 && qualifier == 0); };
    // Loaded ahead, the rows are formatted by the loader that brings them, so that the many
    // connections format in parallel and this thread only writes; a grid filter needs the rows
    // in the impact data set.
    if (ahead && settings.filterText.isEmpty() && !settings.filter)
        rules.format = [&settings](const PlannedImpactLoad& load) {
            return csvLinesFormat(
                listRules(settings.extendedInfo ? std::optional(load.item.info) : std::nullopt));
        };

    FirstRowOnExit firstRow(measures);
    ImpactLoadsAhead walk(measures, qualifiers, *batch, std::move(rules));
    const int n = measures.recordCount();
    while (std::optional<PlannedMeasure> measure = walk.next()) {
        const int m = measure->row + 1;
        // Asked before the measure's loads are taken, so a false answer stops the export between
        // two measures.
        if (callbacks.progress && !callbacks.progress(m, n, impactListStatusText(m, n))) {
            result.stopped = true;
            break;
        }
        // Written with the first measure, so a new file for an empty list gets no title line, and
        // an appended one gets none at all.
        if (m == 1 && file.created())
            writeTitleLine(file, settings.extendedInfo);
        // The measure's lines go out once all its loads are in: a cancel leaves no half measure.
        std::vector<std::string> blocks;
        std::int64_t rows = 0;
        try {
            for (const PlannedImpactLoad& planned : measure->loads) {
                // These lines were formatted by the loader, so the impact data set is not touched
                // and its row count cannot be used; the count comes with the bytes.
                if (planned.via == PlannedImpactLoad::Via::Formatted) {
                    if (!planned.notice.isEmpty() && callbacks.notice)
                        callbacks.notice(planned.notice);
                    FormattedRows formatted = walk.takeFormatted(planned);
                    rows += formatted.rows;
                    blocks.push_back(std::move(formatted.bytes));
                    continue;
                }
                // The callback must leave its rows in this same impact data set, because the lines
                // below are formatted from it whichever way the load went.
                const ImpactLoad load =
                    planned.via == PlannedImpactLoad::Via::Window
                        ? callbacks.load(planned.panel, planned.item, planned.prefix)
                        : walk.open(planned, impacts, settings.filterText, settings.filter);
                if (!load.notice.isEmpty() && callbacks.notice)
                    callbacks.notice(load.notice);
                if (!load.opened)
                    continue;
                // Formatted at once, since the next load replaces the rows in the data set.
                appendImpactRows(
                    blocks.emplace_back(), impacts,
                    listRules(settings.extendedInfo ? std::optional(planned.item.info) : std::nullopt));
                rows += impacts.recordCount();
            }
        } catch (const DbError& e) {
            // Escape or Ctrl+C cancelled a load: the export stops and the file is not written.
            if (!e.cancelled())
                throw;
            result.stopped = true;
            break;
        }
        // Reached only when all loads of the measure succeeded, so the row and measure totals
        // leave out a measure that was cancelled halfway.
        for (const std::string& lines : blocks)
            file.writeLines(lines);
        result.rows += rows;
        ++result.measures;
    }
    if (!result.stopped)
        file.close(); // else the temporary file is removed with the object
    return result;
}

} // namespace vanto
