/*
 * Writes the energy impacts of a whole measure list to one CSV file by repeating, row by row, what
 * the measure panel does for a single measure. Each measure's qualifiers are worked out from an
 * index of the qualifier data set, each chosen qualifier becomes a request with its descriptive
 * fields, and the request is loaded into the one shared impact data set. The rows must be written
 * before the next load, because that load closes the data set and replaces its contents. The
 * measure list's current row moves during the run and is set back to the first at the end.
 */
#include "export/impact_list_export.h"

#include "browse/scale_factor.h"

namespace vanto {

namespace {

// Stands both for the group of a measure without qualifiers and for the single qualifier item
// offered for it.
const QString kNone = QStringLiteral("None");
const QString kUnknown = QStringLiteral("Unknown");
const QString kNoQualifiersHint = QStringLiteral("Measure Definition does not have Energy Impact Qualifiers");
const QString kNotApplicable = QStringLiteral("na");
// A missing expiry in the measure panel's overlap test.
const QDate kOpenExpiry(2020, 1, 1);

// A field of a record by name; empty when the data set has no such field.
class RecordFields {
public:
    // The record is an index as recordAt or currentRecord returns it, not a visible row number.
    // The data set is held by reference, so this reader must not outlive it.
    RecordFields(const DataSet& dataSet, int record) : m_dataSet(dataSet), m_record(record) {}
    QString text(const QString& name) const {
        const int column = m_dataSet.fieldIndex(name);
        return column < 0 ? QString() : m_dataSet.asString(m_record, column);
    }
    // A field the data set lacks counts as NULL.
    bool isNull(const QString& name) const {
        const int column = m_dataSet.fieldIndex(name);
        return column < 0 || m_dataSet.isNull(m_record, column);
    }
    QDate date(const QString& name) const {
        const int column = m_dataSet.fieldIndex(name);
        return column < 0 ? QDate() : m_dataSet.asDate(m_record, column);
    }
    bool boolean(const QString& name) const {
        const int column = m_dataSet.fieldIndex(name);
        return column >= 0 && m_dataSet.asBoolean(m_record, column);
    }

private:
    const DataSet& m_dataSet;
    int m_record;
};

// An empty group is turned into "None" here so that callers need just one test. That test is
// exact, so "NONE" would be treated as a real group.
QString groupOf(const RecordFields& measure) {
    const QString group = measure.text(QStringLiteral("MeasQualifierGroup"));
    return group.isEmpty() ? kNone : group;
}

QDate expiryOrOpen(const QDate& expiry) {
    return expiry.isValid() ? expiry : kOpenExpiry;
}

// Returns the first match, or null when there is none. The pointer leads into the caller's vector
// and is valid only as long as that vector is unchanged.
const QualifierRow* findQualifier(const std::vector<QualifierRow>& rows, const QString& qualifier) {
    for (const QualifierRow& row : rows)
        if (row.qualifier == qualifier)
            return &row;
    return nullptr;
}

// A technology ID the panel shows as "na": empty or the text NULL.
bool noTechnology(const RecordFields& measure, const QString& field) {
    const QString id = measure.text(field);
    return id.isEmpty() || id == QLatin1String("NULL");
}

// The technology scale values as the panel shows them ("na" where it shows no value).
MeasureScaleInputs scaleInputs(const RecordFields& measure) {
    MeasureScaleInputs in;
    in.enImpCalcType = measure.text(QStringLiteral("EnImpCalcType"));
    in.impScaleBasis = measure.text(QStringLiteral("ImpScaleBasis"));
    in.techBased = measure.boolean(QStringLiteral("TechBased"));
    in.localMeasure = measure.text(QStringLiteral("Status")) == QLatin1String("LocalMeasure");
    const bool scaled = in.enImpCalcType.contains(QLatin1String("Scale"));
    // Scale values appear only for a technology-based measure with "Scale" in its calculation type
    // that is not a "LocalMeasure". The pre-existing and standard values also need a technology ID
    // of their own.
    const bool shown = in.techBased && scaled && !in.localMeasure;
    in.msrScaleVal = shown ? measure.text(QStringLiteral("MsScaleVal")) : kNotApplicable;
    in.preScaleVal = shown && !noTechnology(measure, QStringLiteral("PreTechID"))
                         ? measure.text(QStringLiteral("ExScaleVal"))
                         : kNotApplicable;
    in.stdScaleVal = shown && !noTechnology(measure, QStringLiteral("StdTechID"))
                         ? measure.text(QStringLiteral("CdScaleVal"))
                         : kNotApplicable;
    // These two fields are passed on as stored, whether or not the values above are shown.
    in.stdScaleValField = measure.text(QStringLiteral("StdScaleVal"));
    in.preScaleValField = measure.text(QStringLiteral("PreScaleVal"));
    return in;
}

// Starts from the measure's own impact ID and version, then lets the qualifier row override them.
// A measure of group "None" keeps its own values and gets a hint as the description.
void setImpactSource(ImpactExportItem& item, const RecordFields& measure, const QualifierIndex& qualifiers,
                     const QString& qualifier) {
    item.request.energyImpactID = measure.text(QStringLiteral("EnergyImpactID"));
    item.request.version = measure.text(QStringLiteral("Version"));
    const QString group = groupOf(measure);
    if (group == kNone) {
        item.info.qualifierDesc = kNoQualifiersHint;
        return;
    }
    const QualifierRow* row = findQualifier(qualifiers.group(group), qualifier);
    if (!row) {
        // A qualifier missing from its group must not fall back to the measure's impacts, so the
        // values set above are overwritten.
        item.request.energyImpactID = item.request.version = item.info.qualifierDesc = kUnknown;
        return;
    }
    // The ID and the version are replaced independently: a row with ID "E7" and a NULL version
    // gives "E7" with the measure's version. The null flags are tested because an empty text alone
    // would not tell NULL from an empty value.
    if (!row->impactIDNull)
        item.request.energyImpactID = row->energyImpactID;
    if (!row->versionNull)
        item.request.version = row->version;
    item.info.qualifierDesc = row->description;
}

void writeImpactRows(CsvOutputFile& file, DataSet& impacts, const CsvExportRules& rules) {
    // One kind per field, in field order, to line up with the field names given to the formatter.
    std::vector<CsvRowFormatter::Kind> kinds;
    for (const FieldInfo& field : impacts.fields())
        kinds.push_back(CsvRowFormatter::kindForFieldType(field.type, rules));
    CsvRowFormatter formatter(impacts.fieldNames(), kinds, rules);
    impacts.disableControls();
    for (int row = 0; row < impacts.recordCount(); ++row) {
        formatter.appendRow(file.text(), impacts, impacts.recordAt(row));
        file.endLine();
    }
    impacts.enableControls();
}

// The titles come from the fixed column list and not from an open data set, so the line can be
// written before the first load. The kinds are left at their default, as no data row passes
// through this formatter.
void writeTitleLine(CsvOutputFile& file, const CsvExportRules& rules) {
    const QStringList& columns = impactResultColumns();
    CsvRowFormatter titles(columns, std::vector<CsvRowFormatter::Kind>(columns.size()), rules);
    titles.appendTitles(file.text());
    file.endLine();
}

// Returns the measure list to its first row on every way out.
class FirstRowOnExit {
public:
    // Copying is disabled so that a second object cannot move the list again.
    explicit FirstRowOnExit(DataSet& dataSet) : m_dataSet(dataSet) {}
    ~FirstRowOnExit() { m_dataSet.first(); }
    FirstRowOnExit(const FirstRowOnExit&) = delete;
    FirstRowOnExit& operator=(const FirstRowOnExit&) = delete;

private:
    DataSet& m_dataSet;
};

} // namespace

QualifierIndex::QualifierIndex(DataSet& qualifiers) {
    // A closed data set gives an empty index, so every group looked up in it has no rows.
    if (!qualifiers.isOpen())
        return;
    const bool filtered = qualifiers.isFiltered();
    // The filter would hide the rows of other groups. Its previous state is put back after the
    // loop.
    qualifiers.setFiltered(false);
    for (int row = 0; row < qualifiers.recordCount(); ++row) {
        const RecordFields q(qualifiers, qualifiers.recordAt(row));
        const QString group = q.text(QStringLiteral("MeasQualifierGroup"));
        // This test must come before the insertion below, because operator[] creates the group's
        // entry and the name would then never be recorded.
        if (!m_groups.contains(group))
            m_groupNames << group;
        // The values are matched to QualifierRow by position, so their order must follow the order
        // of its members.
        m_groups[group].push_back(
            {q.text(QStringLiteral("MeasQualifier")), q.text(QStringLiteral("EnergyImpactID")),
             q.text(QStringLiteral("Version")), q.text(QStringLiteral("MeasQualifierDesc")),
             q.date(QStringLiteral("StartDate")), q.date(QStringLiteral("ExpiryDate")),
             q.isNull(QStringLiteral("EnergyImpactID")), q.isNull(QStringLiteral("Version"))});
    }
    qualifiers.setFiltered(filtered);
}

const std::vector<QualifierRow>& QualifierIndex::group(const QString& name) const {
    // A lasting empty vector lets an unknown group be returned by reference like a known one.
    static const std::vector<QualifierRow> none;
    const auto found = m_groups.constFind(name);
    return found == m_groups.constEnd() ? none : *found;
}

QStringList measureQualifierItems(const DataSet& measures, int record, const QualifierIndex& qualifiers) {
    const RecordFields measure(measures, record);
    const QString group = groupOf(measure);
    if (group == kNone)
        return {kNone};
    const QDate start = measure.date(QStringLiteral("StartDate"));
    const QDate expiry = expiryOrOpen(measure.date(QStringLiteral("ExpiryDate")));
    QStringList items;
    // Both comparisons are strict, so periods that only touch do not overlap. For a measure from
    // 2018-01-01 with no expiry, a qualifier from 2019-06-01 with no expiry is kept, since
    // 2020-01-01 is after 2018-01-01 and 2019-06-01 is before 2020-01-01. One starting on
    // 2020-01-01 is left out.
    for (const QualifierRow& row : qualifiers.group(group))
        if (expiryOrOpen(row.expiry) > start && row.start < expiry)
            items << row.qualifier;
    return items;
}

QString selectedQualifier(const QStringList& items, const QStringList& preferred) {
    // Searching from the end makes later preferences win: with items A, B, C and preferences C, A,
    // X, the X is not offered and A is chosen.
    for (qsizetype i = preferred.size() - 1; i >= 0; --i)
        if (items.contains(preferred[i]))
            return preferred[i];
    return items.isEmpty() ? QString() : items.first();
}

// Fills the request and the extended info from the same record, so that both describe the same
// measure and qualifier. It only reads the measure list and loads nothing.
ImpactExportItem measureImpactItem(const DataSet& measures, int record, const QualifierIndex& qualifiers,
                                   const QString& qualifier, const SelectionOptions& options) {
    const RecordFields measure(measures, record);
    ImpactExportItem item;
    ImpactRequest& r = item.request;
    r.measureID = measure.text(QStringLiteral("MeasureID"));
    r.qualifier = qualifier;
    r.measurePA = measure.text(QStringLiteral("PA"));
    r.enImpCalcType = measure.text(QStringLiteral("EnImpCalcType"));
    r.ieTableName = r.enImpCalcType.contains(QLatin1String("DirectIE"))
                        ? measure.text(QStringLiteral("IETableName"))
                        : kNotApplicable;
    r.impScaleBasis = measure.text(QStringLiteral("ImpScaleBasis"));
    // The measure's own scale value goes into the request as the panel shows it, "na" included,
    // while the other two are used to work out the scale factors.
    const MeasureScaleInputs inputs = scaleInputs(measure);
    r.measScaleValue = inputs.msrScaleVal;
    const ScaleFactors factors = measureScaleFactors(inputs);
    r.preScale = factors.preExisting;
    r.codeScale = factors.codeStd;
    r.options = options;
    setImpactSource(item, measure, qualifiers, qualifier);

    ExtendedMeasureInfo& info = item.info;
    info.measureID = r.measureID;
    info.qualifier = qualifier;
    info.measureDesc = measure.text(QStringLiteral("Description"));
    info.measImpactType = r.enImpCalcType;
    info.measTechEULID = measure.text(QStringLiteral("EUL_ID"));
    info.measTechDesc = measure.text(QStringLiteral("MeasDesc"));
    info.stdTechDesc = measure.text(QStringLiteral("StdDesc"));
    info.baseTechDesc = measure.text(QStringLiteral("PreDesc"));
    return item;
}

ImpactLoad loadEnergyImpacts(DataSet& impacts, const ImpactExportItem& item, const QString& progressPrefix,
                             const QString& filterText, const DataSet::RecordPredicate& filter) {
    // The rows and filter of the previous load are cleared first, so that they cannot act on the
    // new statement's result.
    impacts.close();
    impacts.setFilter({}, {});
    impacts.setFiltered(false);
    const ImpactStatement statement = energyImpactStatement(item.request, progressPrefix);
    ImpactLoad load;
    if (statement.outcome == ImpactStatement::Outcome::UnknownType)
        load.notice = statement.error;
    // Any outcome but Ready leaves the data set closed and opened false. Only an unknown type also
    // carries a message.
    if (statement.outcome != ImpactStatement::Outcome::Ready)
        return load;
    // A warning does not stop the load, so a notice can come back together with opened rows.
    load.notice = statement.warning;
    impacts.setSql(statement.statement.sql());
    impacts.setParams(statement.statement.paramValues());
    impacts.open();
    // Either a filter text or a predicate is enough to switch filtering on.
    if (!filterText.isEmpty() || filter) {
        impacts.setFilter(filterText, filter);
        impacts.setFiltered(true);
    }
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
                                             const ImpactListCallbacks& callbacks) {
    ImpactListResult result;
    // Returning before the file is opened leaves an existing file untouched.
    if (!measures.isOpen())
        return result;
    const QualifierIndex index(qualifiers);
    CsvOutputFile file(fileName, settings.append);
    if (file.created())
        file.text() += impactListHeaderBlock(header);
    file.endLine();

    // Declared once the file is open, so a failure to open it does not move the list. From here on
    // a stop or an exception also returns it to the first row.
    FirstRowOnExit firstRow(measures);
    const int n = measures.recordCount();
    for (int row = 0; row < n; ++row) {
        const int m = row + 1;
        // Rows count from 0 here, while m counts from 1 for the texts and callbacks.
        measures.setRecNo(row);
        const int record = measures.currentRecord();
        const QStringList items = measureQualifierItems(measures, record, index);
        // Asked before the measure's loads, so a stop leaves earlier measures complete and writes
        // nothing for this one.
        if (callbacks.progress && !callbacks.progress(m, n, impactListStatusText(m, n))) {
            result.stopped = true;
            break;
        }
        // Written inside the loop, so a new file for an empty list, or one stopped at the first
        // measure, has no title line. The empty info only makes the titles follow the same
        // extended-info setting as the rows.
        if (m == 1 && file.created())
            writeTitleLine(file, CsvExportRules::energyImpacts(settings.extendedInfo
                                                                   ? std::optional(ExtendedMeasureInfo{})
                                                                   : std::nullopt));
        // Without the all-qualifiers setting the list has exactly one entry. It is empty when no
        // qualifier overlaps the measure's period, and the loop below then skips it.
        const QStringList chosen = settings.allQualifiers
                                       ? items
                                       : QStringList{selectedQualifier(items, settings.preferredQualifiers)};
        for (const QString& qualifier : chosen) {
            if (qualifier.isEmpty())
                continue;
            const ImpactExportItem item =
                measureImpactItem(measures, record, index, qualifier, settings.options);
            const ImpactLoad load = loadEnergyImpacts(impacts, item, impactListProgressPrefix(m, n),
                                                      settings.filterText, settings.filter);
            if (!load.notice.isEmpty() && callbacks.notice)
                callbacks.notice(load.notice);
            // An item that could not be loaded is passed over and the export goes on with the next
            // qualifier.
            if (!load.opened)
                continue;
            // The rules are rebuilt for each load because the extended info belongs to one measure
            // and qualifier.
            CsvExportRules rules = CsvExportRules::energyImpacts(
                settings.extendedInfo ? std::optional(item.info) : std::nullopt);
            rules.skipHtmlText = false;
            writeImpactRows(file, impacts, rules);
            result.rows += impacts.recordCount();
        }
        ++result.measures;
    }
    file.close();
    return result;
}

} // namespace vanto
