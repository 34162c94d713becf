/*
 * Makes weighted-average energy impact rows out of the rows already in the impact data set and can
 * store them in the database. The weight tables are first copied into plain structures.
 * applyWeights then goes through the chosen groups, resets filter and order, and builds a fresh
 * ImpactWeighting, which indexes the rows in view. From there control runs from group to
 * definition to key combination, and each combination with usable input updates a row or appends
 * one. Made rows enter the shared indexes, so later definitions can find them. Saving deletes
 * stored duplicates and applies the pending changes in one transaction.
 */
#include "impacts/impact_weighting.h"

#include "db/connection.h"
#include "db/dataset_guards.h"
#include "grid/grid_columns.h"
#include "impacts/impact_grid.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <stdexcept>

namespace vanto {

namespace {

// A weight whose AppFld is this word has no input row, but its value still counts in the divisor
// of the average.
const QString kSkip = QStringLiteral("SKIP");
// Ends each part of a joined key, so that "AB" with "C" and "A" with "BC" give different keys.
const QChar kKeySeparator(0x1f);

// The numeric columns that are averaged. The sums in weighCombination are held in this order, and
// writeRow writes them back by the same positions.
const QStringList& summedColumns() {
    static const QStringList columns{
        QStringLiteral("NumUnit"),  QStringLiteral("MeasArea"),    QStringLiteral("APreEUkWh"),
        QStringLiteral("APreEUkW"), QStringLiteral("APreEUtherm"), QStringLiteral("APreWBkWh"),
        QStringLiteral("APreWBkW"), QStringLiteral("APreWBtherm"), QStringLiteral("AStdEUkWh"),
        QStringLiteral("AStdEUkW"), QStringLiteral("AStdEUtherm"), QStringLiteral("AStdWBkWh"),
        QStringLiteral("AStdWBkW"), QStringLiteral("AStdWBtherm")};
    return columns;
}

// Taken from the first input row found for a combination.
const QStringList& keptColumns() {
    static const QStringList columns{
        QStringLiteral("EnergyImpactID"),    QStringLiteral("Version"),
        QStringLiteral("VersionSource"),     QStringLiteral("NormUnit"),
        QStringLiteral("ScaleBasis"),        QStringLiteral("ElecImpactProfileID"),
        QStringLiteral("GasImpactProfileID")};
    return columns;
}

// The present values of those candidates (in the order of the present values).
QStringList presentOf(const QStringList& present, std::initializer_list<const char*> candidates) {
    // The result keeps the order and the spelling found in the data, because the row look-ups that
    // follow compare exact text while this match ignores case.
    QStringList found;
    for (const QString& value : present)
        for (const char* candidate : candidates)
            if (value.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
                found.append(value);
    return found;
}

// Turns a missing column into an exception at once, so that no negative index reaches the value
// accessors later on.
int requiredField(const DataSet& dataSet, const QString& name) {
    const int index = dataSet.fieldIndex(name);
    if (index < 0)
        throw std::invalid_argument("impact rows lack the field " + name.toStdString());
    return index;
}

// Every record of the data set in view order with its filter off; the filter comes back after.
template <typename Visit> void forEveryRow(DataSet& dataSet, Visit&& visit) {
    if (!dataSet.isOpen())
        return;
    // The guards end in reverse order: the filter is back in place before the controls are enabled
    // again. The visitor gets a record number, not a view row.
    const ControlsDisabled disabled(dataSet);
    const FilterOff unfiltered(dataSet);
    for (int row = 0; row < dataSet.recordCount(); ++row)
        visit(dataSet.recordAt(row));
}

// A locate finds the first row in view order: later rows of the same key do not replace it.
void keepFirst(QHash<QString, int>& index, const QString& key, int record) {
    if (!index.contains(key))
        index.insert(key, record);
}

} // namespace

// The order is a contract: position 0 is the PA, 2 the vintage and 4 the HVAC type in
// averagedPosition, expandKeyValue and weighCombination. The stored columns list HVAC before
// location, so the two orders must not be mixed.
const std::array<QString, kImpactKeyCount>& impactKeyFields() {
    static const std::array<QString, kImpactKeyCount> fields{
        QStringLiteral("PA"), QStringLiteral("BldgType"), QStringLiteral("BldgVint"),
        QStringLiteral("BldgLoc"), QStringLiteral("BldgHVAC")};
    return fields;
}

// Serves twice: the ImpactWeighting constructor demands each of these columns in the data set, and
// saveWeightedImpacts names them as the columns to write. A name added here therefore has to exist
// in both the loaded rows and the table.
const QStringList& storedImpactColumns() {
    static const QStringList columns{QStringLiteral("EnergyImpactID"),
                                     QStringLiteral("Version"),
                                     QStringLiteral("VersionSource"),
                                     QStringLiteral("LastMod"),
                                     QStringLiteral("PA"),
                                     QStringLiteral("BldgType"),
                                     QStringLiteral("BldgVint"),
                                     QStringLiteral("BldgHVAC"),
                                     QStringLiteral("BldgLoc"),
                                     QStringLiteral("NormUnit"),
                                     QStringLiteral("NumUnit"),
                                     QStringLiteral("MeasArea"),
                                     QStringLiteral("ScaleBasis"),
                                     QStringLiteral("APreEUkWh"),
                                     QStringLiteral("APreEUkW"),
                                     QStringLiteral("APreEUtherm"),
                                     QStringLiteral("APreWBkWh"),
                                     QStringLiteral("APreWBkW"),
                                     QStringLiteral("APreWBtherm"),
                                     QStringLiteral("AStdEUkWh"),
                                     QStringLiteral("AStdEUkW"),
                                     QStringLiteral("AStdEUtherm"),
                                     QStringLiteral("AStdWBkWh"),
                                     QStringLiteral("AStdWBkW"),
                                     QStringLiteral("AStdWBtherm"),
                                     QStringLiteral("ElecImpactProfileID"),
                                     QStringLiteral("GasImpactProfileID"),
                                     QStringLiteral("Flag")};
    return columns;
}

// --- Weight tables

const WeightGroup* WeightTables::group(const QString& name) const {
    // The result points into the groups vector, so it holds only as long as that vector is not
    // changed. With duplicate names the first one wins.
    for (const WeightGroup& g : groups)
        if (g.name == name)
            return &g;
    return nullptr;
}

// Copies the matches in table order. That order matters, since a row made by one definition can be
// input for a later one.
std::vector<WeightDefinition> WeightTables::definitionsOf(const QString& group) const {
    std::vector<WeightDefinition> found;
    for (const WeightDefinition& d : definitions)
        if (d.wtGroup == group)
            found.push_back(d);
    return found;
}

// Keeps the table order as well: the first weight that finds a usable row decides which ID and
// texts the weighted row gets.
std::vector<Weight> WeightTables::weightsOf(const QString& wtSet) const {
    std::vector<Weight> found;
    for (const Weight& w : weights)
        if (w.wtSet == wtSet)
            found.push_back(w);
    return found;
}

// Copies the three tables into plain structures, so the weighting no longer needs the data sets.
// Filters on them are ignored, and a data set that is not open contributes no rows.
WeightTables readWeightTables(DataSet& groups, DataSet& definitions, DataSet& weights) {
    WeightTables tables;
    forEveryRow(groups, [&](int r) {
        tables.groups.push_back({groups.field(QStringLiteral("WtGroup")).asString(r),
                                 groups.field(QStringLiteral("WtField")).asString(r)});
    });
    forEveryRow(definitions, [&](int r) {
        const auto text = [&](const char* name) {
            return definitions.field(QLatin1String(name)).asString(r);
        };
        WeightDefinition d;
        d.wtGroup = text("WtGroup");
        d.wtSet = text("WtSet");
        d.fldCode = text("FldCode");
        d.newPA = text("NewPA");
        // The keys are filled in impactKeyFields() order, so that a position means the same here
        // as in the expansion and the row index.
        for (int k = 0; k < kImpactKeyCount; ++k)
            d.keys[static_cast<std::size_t>(k)] =
                definitions.field(impactKeyFields()[static_cast<std::size_t>(k)]).asString(r);
        tables.definitions.push_back(d);
    });
    forEveryRow(weights, [&](int r) {
        tables.weights.push_back({weights.field(QStringLiteral("WtSet")).asString(r),
                                  weights.field(QStringLiteral("AppFld")).asString(r),
                                  weights.field(QStringLiteral("WtVal")).asFloat(r)});
    });
    return tables;
}

void setUpWeightTables(TableDataSet& groups, TableDataSet& definitions, TableDataSet& weights) {
    groups.setTableName(QStringLiteral("meas.\"InterMeasWtGroup\""));
    groups.setOrderFields(QStringLiteral("Index"));
    // The definitions table has no primary key: a row is identified by all its fields.
    definitions.setTableName(QStringLiteral("meas.\"InterMeasWtDef\""));
    definitions.setKeyFields(
        QStringLiteral("WtGroup;WtSet;FldCode;PA;NewPA;BldgType;BldgVint;BldgLoc;BldgHVAC"));
    weights.setTableName(QStringLiteral("meas.\"InterMeasWts\""));
}

// The data sets live only for this call; the returned tables hold copies of their values.
WeightTables loadWeightTables(Connection& connection) {
    TableDataSet groups(&connection), definitions(&connection), weights(&connection);
    setUpWeightTables(groups, definitions, weights);
    groups.open();
    definitions.open();
    weights.open();
    return readWeightTables(groups, definitions, weights);
}

QStringList weightGroupNames(const WeightTables& tables) {
    QStringList names;
    for (const WeightGroup& g : tables.groups)
        names.append(g.name);
    return names;
}

// Position of the key field that the weights run over, matched by exact case. "IOU" stands for
// position 0, "BldgLoc" gives 3, and the name "PA" itself gives nothing because the loop starts at
// 1.
std::optional<int> averagedPosition(const QString& wtField) {
    if (wtField == QLatin1String("IOU"))
        return 0;
    for (int k = 1; k < kImpactKeyCount; ++k)
        if (wtField == impactKeyFields()[static_cast<std::size_t>(k)])
            return k;
    return std::nullopt;
}

// Turns one key of a definition into the values to loop over. The group words are matched without
// regard to case and work only at their own position; elsewhere they are taken literally. An empty
// result means that the definition makes no combination.
QStringList expandKeyValue(const QString& value, int position, const QStringList& present) {
    const auto is = [&value](const char* word) {
        return value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    if (is("ANY"))
        return present;
    // With "Ex", "New" and "v07" present, only "v07" is left: the general vintages are not
    // specific ones.
    if (position == 2 && is("ANYEX")) {
        QStringList specific;
        for (const QString& v : present)
            if (v.compare(QLatin1String("NEW"), Qt::CaseInsensitive) != 0 &&
                v.compare(QLatin1String("EX"), Qt::CaseInsensitive) != 0)
                specific.append(v);
        return specific;
    }
    if (position == 4 && is("HEATCOOL"))
        return presentOf(present, {"rDXGF", "rDXHP", "rDXOH"});
    if (position == 4 && is("HEATONLY"))
        return presentOf(present, {"rNCGF", "rNCEH", "rNCOH"});
    // A plain value is passed on even when no row has it; the look-up in weighCombination then
    // simply finds nothing.
    return {value};
}

// --- The weighting

struct ImpactWeighting::Kept {
    QVariantList values; // keptColumns()
};

// Takes a snapshot of the view, so filter and sort order have to be set before construction.
// Column positions are looked up once, and a missing column throws before any row is touched.
ImpactWeighting::ImpactWeighting(DataSet& impacts, WeightingHooks hooks)
    : m_impacts(impacts), m_hooks(std::move(hooks)) {
    for (int k = 0; k < kImpactKeyCount; ++k)
        m_keyColumns[static_cast<std::size_t>(k)] =
            requiredField(m_impacts, impactKeyFields()[static_cast<std::size_t>(k)]);
    for (const QString& name : summedColumns())
        m_sumColumns.push_back(requiredField(m_impacts, name));
    for (const QString& name : storedImpactColumns())
        requiredField(m_impacts, name);
    // This list is not extended when rows are added: "ANY" in a later definition covers the values
    // present at the start, while a definition that names a new code outright can still find its
    // row through the index.
    collectPresentValues();
    indexRows();
}

void ImpactWeighting::say(const QString& text) const {
    if (m_hooks.message)
        m_hooks.message(text);
}

// The distinct values of each key field, as the impact grid's pick lists hold them.
void ImpactWeighting::collectPresentValues() {
    GridColumns columns;
    for (const QString& field : impactKeyFields())
        columns.push_back(GridColumn{field, field});
    FillColumnPickLists(columns, m_impacts, 0, true);
    for (int k = 0; k < kImpactKeyCount; ++k)
        m_present[static_cast<std::size_t>(k)] = columns[static_cast<std::size_t>(k)].pickList;
}

QString ImpactWeighting::inputKey(const KeyVector& keys) const {
    QString key;
    for (const QString& value : keys)
        key += value + kKeySeparator;
    return key;
}

// Puts the impact ID in front of the input key, because rows with the same five keys may belong to
// different impacts and only the one with the same ID may be overwritten.
QString ImpactWeighting::outputKey(const QString& id, const KeyVector& keys) const {
    return id + kKeySeparator + inputKey(keys);
}

// The look-ups of the weighting find the first visible row of a key, as a locate would.
void ImpactWeighting::indexRows() {
    // Only rows in view are indexed, by record number. The first index finds the input of an
    // average, the second finds the row that a result replaces.
    const int id = m_impacts.fieldIndex(QStringLiteral("EnergyImpactID"));
    for (int row = 0; row < m_impacts.recordCount(); ++row) {
        const int record = m_impacts.recordAt(row);
        KeyVector keys;
        for (int k = 0; k < kImpactKeyCount; ++k)
            keys[static_cast<std::size_t>(k)] =
                m_impacts.asString(record, m_keyColumns[static_cast<std::size_t>(k)]);
        keepFirst(m_firstByKey, inputKey(keys), record);
        keepFirst(m_firstByIdAndKey, outputKey(m_impacts.asString(record, id), keys), record);
    }
}

// Runs the definitions of one group in table order and adds up their counts. An empty name returns
// before anything is logged; an unknown group or one without definitions is reported by message
// and outcome, not by an exception.
ImpactWeighting::Result ImpactWeighting::ApplyWeightGroup(const QString& G, const WeightTables& tables,
                                                          const QString& measureID, const QDateTime& now) {
    Result result;
    if (G.isEmpty())
        return result;
    if (m_hooks.logLine)
        m_hooks.logLine(QStringLiteral("\rWeighting records: "));
    const WeightGroup* group = tables.group(G);
    if (!group) {
        say(QStringLiteral("Weight Group: ") + G + QStringLiteral(" Not Found"));
        result.outcome = Outcome::GroupNotFound;
        return result;
    }
    const std::vector<WeightDefinition> definitions = tables.definitionsOf(G);
    if (definitions.empty()) {
        say(QStringLiteral("Weight Definition not found for Weight ID: \"") + G + QLatin1Char('"'));
        result.outcome = Outcome::NoDefinitions;
        return result;
    }
    result.outcome = Outcome::Applied;
    if (m_hooks.start)
        m_hooks.start(G, static_cast<int>(definitions.size()), G + QStringLiteral(" for ") + measureID);
    QElapsedTimer timer;
    timer.start();
    // A weight field that is no key position does not stop the group: the message is given for
    // each definition, the progress hook still runs, and the outcome stays Applied with zero
    // counts.
    const std::optional<int> averaged = averagedPosition(group->wtField);
    {
        // The controls stay disabled for the whole loop, and the block ends before the report is
        // logged.
        const ControlsDisabled disabled(m_impacts);
        for (const WeightDefinition& definition : definitions) {
            if (!averaged) {
                say(QStringLiteral("Weight field not in list of possible codes"));
            } else {
                const WeightingCounts c =
                    applyDefinition(definition, *averaged, tables.weightsOf(definition.wtSet), now);
                result.counts.made += c.made;
                result.counts.added += c.added;
                result.counts.updated += c.updated;
            }
            if (m_hooks.definitionDone)
                m_hooks.definitionDone();
        }
    }
    if (m_hooks.logLine)
        for (const QString& line : weightingReport(result.counts, measureID, G, timer.elapsed()))
            m_hooks.logLine(line);
    return result;
}

// Expands the five keys and weighs each combination of their values. With 1, 2, 1, 3 and 1 values
// there are 6 combinations.
WeightingCounts ImpactWeighting::applyDefinition(const WeightDefinition& definition, int averaged,
                                                 const std::vector<Weight>& weights, const QDateTime& now) {
    WeightingCounts counts;
    if (weights.empty())
        return counts;
    std::array<QStringList, kImpactKeyCount> expanded;
    for (int k = 0; k < kImpactKeyCount; ++k)
        expanded[static_cast<std::size_t>(k)] = expandKeyValue(definition.keys[static_cast<std::size_t>(k)],
                                                               k, m_present[static_cast<std::size_t>(k)]);
    // PA outermost, BldgHVAC innermost.
    KeyVector keys;
    // The nesting order decides the order in which rows are made, and so which rows exist when a
    // later combination looks for its input.
    const std::function<void(int)> nest = [&](int level) {
        if (level == kImpactKeyCount) {
            weighCombination(definition, averaged, weights, keys, now, counts);
            return;
        }
        for (const QString& value : expanded[static_cast<std::size_t>(level)]) {
            keys[static_cast<std::size_t>(level)] = value;
            nest(level + 1);
        }
    };
    nest(0);
    return counts;
}

// Averages the input rows of one key combination and writes the result. The keys come by value
// because the averaged position is replaced for each weight and the output codes are put in
// afterwards, while the caller's loop goes on with its own copy.
void ImpactWeighting::weighCombination(const WeightDefinition& definition, int averaged,
                                       const std::vector<Weight>& weights, KeyVector keys,
                                       const QDateTime& now, WeightingCounts& counts) {
    const int flag = m_impacts.fieldIndex(QStringLiteral("Flag"));
    std::vector<double> sums(m_sumColumns.size(), 0.0);
    double total = 0;
    std::optional<Kept> kept;
    for (const Weight& weight : weights) {
        const double w = weight.wtVal;
        // Zero and negative weights add nothing to the sums or to the divisor.
        if (w <= 0)
            continue;
        // With weights 0.6 and 0.2 on rows of 10 and 20 plus a SKIP of 0.2, the sum is 10, the
        // divisor 1.0 and the result 10. Without the SKIP the divisor is 0.8 and the result 12.5.
        if (weight.appFld.compare(kSkip, Qt::CaseInsensitive) == 0) {
            total += w;
            continue;
        }
        keys[static_cast<std::size_t>(averaged)] = weight.appFld;
        const auto found = m_firstByKey.constFind(inputKey(keys));
        // A missing or unusable row is left out of the divisor too, so the remaining weights are
        // scaled up to make a full average.
        if (found == m_firstByKey.cend() || m_impacts.asInteger(*found, flag) == kUnusableFlag)
            continue;
        const int record = *found;
        total += w;
        // The first row used gives the ID, version and texts of the result, whatever its weight
        // is.
        if (!kept) {
            kept.emplace();
            for (const QString& name : keptColumns())
                kept->values.append(m_impacts.value(record, m_impacts.fieldIndex(name)));
        }
        for (std::size_t i = 0; i < m_sumColumns.size(); ++i)
            sums[i] += w * m_impacts.asFloat(record, m_sumColumns[i]);
    }
    // Only SKIP weights met: there is no row to take the ID and texts from, so nothing is made.
    if (total <= 0 || !kept)
        return;
    // Counted before the write, so made can be higher than added and updated together when a write
    // fails.
    ++counts.made;
    if (m_hooks.rowMade)
        m_hooks.rowMade(counts.made);
    for (double& sum : sums)
        sum /= total;
    // The order matters when the PA is the averaged field: both lines then set position 0 and
    // NewPA wins. For a location average, position 3 gets FldCode and position 0 gets NewPA.
    keys[static_cast<std::size_t>(averaged)] = definition.fldCode;
    keys[0] = definition.newPA;
    const QString id = kept->values[0].toString();
    // The sums are complete by now, so the target may itself have been one of the input rows. Its
    // ID and keys stay the same, which keeps both index entries valid.
    const auto target = m_firstByIdAndKey.constFind(outputKey(id, keys));
    if (target != m_firstByIdAndKey.cend()) {
        // A failed write is reported and the run goes on with the next combination.
        try {
            writeRow(*target, *kept, keys, sums, now);
            ++counts.updated;
        } catch (const std::exception&) {
            say(QStringLiteral("SetFields failed"));
        }
        return;
    }
    try {
        const int record = m_impacts.appendRecord();
        writeRow(record, *kept, keys, sums, now);
        ++counts.added;
        // Indexed only after the row is fully written. A later combination with the same ID and
        // keys then updates this row instead of adding a second one.
        keepFirst(m_firstByKey, inputKey(keys), record);
        keepFirst(m_firstByIdAndKey, outputKey(id, keys), record);
    } catch (const std::exception&) {
        say(QStringLiteral("InsertRecord failed"));
    }
}

// Fills both new and existing rows, so the two cannot differ in what they hold. The kept values
// are matched to keptColumns() by position, and the flag marks the row as a weighted one.
void ImpactWeighting::writeRow(int record, const Kept& kept, const KeyVector& keys,
                               const std::vector<double>& sums, const QDateTime& now) {
    const auto set = [&](const QString& name, const QVariant& value) {
        m_impacts.setValue(record, m_impacts.fieldIndex(name), value);
    };
    for (qsizetype i = 0; i < keptColumns().size(); ++i)
        set(keptColumns()[i], kept.values[i]);
    set(QStringLiteral("LastMod"), now);
    for (int k = 0; k < kImpactKeyCount; ++k)
        set(impactKeyFields()[static_cast<std::size_t>(k)], keys[static_cast<std::size_t>(k)]);
    for (std::size_t i = 0; i < m_sumColumns.size(); ++i)
        m_impacts.setValue(record, m_sumColumns[i], sums[i]);
    set(QStringLiteral("Flag"), kWeightedFlag);
}

// QTime covers a single day, so the time wraps after 24 hours: 90061001 ms, a little over 25
// hours, shows as 01:01:01:001. The remainder also fits an int.
QString elapsedText(qint64 ms) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % (24 * 3600 * 1000)))
        .toString(QStringLiteral("hh:mm:ss:zzz"));
}

// When nothing was made there is one line and no elapsed time. When rows were made but none could
// be written, only the elapsed time is left.
QStringList weightingReport(const WeightingCounts& counts, const QString& measureID, const QString& group,
                            qint64 elapsedMs) {
    if (counts.made == 0)
        return {QStringLiteral("no matching energy impact records found for MeasureID: ") + measureID +
                QStringLiteral(" and Weight ID: \"") + group + QLatin1Char('"')};
    QStringList lines;
    const QString tail =
        QStringLiteral(" for MeasureID: ") + measureID + QStringLiteral(" based on WeightID: ") + group;
    if (counts.added > 0)
        lines.append(QString::number(counts.added) + QStringLiteral(" records added") + tail);
    if (counts.updated > 0)
        lines.append(QString::number(counts.updated) + QStringLiteral(" records updated") + tail);
    lines.append(QStringLiteral("Elapsed time (hr:min:sec:mil) ") + elapsedText(elapsedMs));
    return lines;
}

namespace {

// Identifies a stored row, both for the update target and for the delete below. The names are
// repeated in the SQL text of the delete, so a change here has to be made there as well.
const QStringList& storedKeyFields() {
    static const QStringList fields{"EnergyImpactID", "Version",  "PA",     "BldgType",
                                    "BldgVint",       "BldgHVAC", "BldgLoc"};
    return fields;
}

// The stored rows that weighted rows new to the data set replace: a weighted row stored by an
// earlier run that the load did not show (its PA or location is none the options list) is
// overwritten as one the load showed, so that a second run stores the same rows again.
void deleteRowsReplacedByInserts(Connection& connection, const DataSet& impacts) {
    QJsonArray keys;
    for (int row = 0; row < impacts.recordCount(); ++row) {
        const int record = impacts.recordAt(row);
        // Modified rows are left out: they came with the load, and applyUpdates writes them over
        // their stored row by key.
        if (impacts.updateStatus(record) != UpdateStatus::Inserted)
            continue;
        QJsonObject key;
        for (const QString& field : storedKeyFields())
            key.insert(field, impacts.asString(record, impacts.fieldIndex(field)));
        keys.append(key);
    }
    // Without inserted rows no statement is sent.
    if (keys.isEmpty())
        return;
    // All keys travel as one JSON parameter, so a single statement handles any number of rows and
    // no value becomes part of the SQL text.
    connection.exec(
        QStringLiteral(
            "DELETE FROM exante.\"EnergyImpact\" e\n"
            "USING jsonb_to_recordset($1::jsonb) AS k(\"EnergyImpactID\" text, \"Version\" text, "
            "\"PA\" text, \"BldgType\" text, \"BldgVint\" text, \"BldgHVAC\" text, \"BldgLoc\" text)\n"
            "WHERE (e.\"EnergyImpactID\", e.\"Version\", e.\"PA\", e.\"BldgType\", e.\"BldgVint\", "
            "e.\"BldgHVAC\", e.\"BldgLoc\") = (k.\"EnergyImpactID\", k.\"Version\", k.\"PA\", "
            "k.\"BldgType\", k.\"BldgVint\", k.\"BldgHVAC\", k.\"BldgLoc\")"),
        {QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact))});
}

} // namespace

// Writes the pending rows to the database. With nothing pending it returns before asking for a
// connection; otherwise a data set without one is a logic error.
void saveWeightedImpacts(DataSet& impacts) {
    if (!impacts.hasPendingUpdates())
        return;
    Connection* connection = impacts.connection();
    if (!connection)
        throw std::logic_error("the impacts have no connection");
    impacts.setUpdateTarget(QStringLiteral("exante.\"EnergyImpact\""),
                            storedKeyFields().join(QLatin1Char(';')), storedImpactColumns());
    Transaction transaction(*connection);
    // The delete has to come before the inserts, or it would remove the rows just written. Sharing
    // a transaction keeps stored rows from vanishing without their replacements.
    deleteRowsReplacedByInserts(*connection, impacts);
    impacts.applyUpdates();
    transaction.commit();
}

bool weightsApplyTo(const QString& enImpCalcType) {
    return enImpCalcType == QLatin1String("Standard") || enImpCalcType == QLatin1String("CrossMeasWtd");
}

// Applies the groups in the given order on the same data set, so a group can use rows made by the
// ones before it. For another calculation type or a closed data set it returns with applied still
// false and leaves the rows alone.
ApplyWeightsResult applyWeights(DataSet& impacts, const QString& enImpCalcType, const QStringList& groups,
                                const WeightTables& tables, const QString& measureID, bool store,
                                const WeightingHooks& hooks) {
    ApplyWeightsResult result;
    if (!weightsApplyTo(enImpCalcType) || !impacts.isOpen())
        return result;
    result.applied = true;
    for (const QString& group : groups) {
        // Look-ups take the first row in view order, so each group has to start from the same
        // filter state and sort order; the hook, when set, takes over that reset.
        if (hooks.resetFilters) {
            hooks.resetFilters();
        } else {
            impacts.setFiltered(false);
            impacts.setIndexFieldNames(kImpactResetSortOrder);
        }
        // Built anew for each group, so that its index and value lists include the rows added by
        // earlier groups.
        const ImpactWeighting::Result r =
            ImpactWeighting(impacts, hooks).ApplyWeightGroup(group, tables, measureID);
        if (r.outcome == ImpactWeighting::Outcome::GroupNotFound)
            ++result.groupsNotFound;
        result.counts.made += r.counts.made;
        result.counts.added += r.counts.added;
        result.counts.updated += r.counts.updated;
        // Saves whatever is pending, which includes changes made before this call. groupsStored
        // counts the groups that were followed by a save.
        if (store && impacts.hasPendingUpdates()) {
            saveWeightedImpacts(impacts);
            ++result.groupsStored;
        }
    }
    return result;
}

// Copies the inserted and modified rows in view into a separate data set with the same field names
// and types. It is made without a connection, and later changes to the source do not reach it.
std::unique_ptr<DataSet> pendingRows(const DataSet& dataSet) {
    QList<QVariantList> rows;
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        const int record = dataSet.recordAt(row);
        const UpdateStatus status = dataSet.updateStatus(record);
        if (status != UpdateStatus::Inserted && status != UpdateStatus::Modified)
            continue;
        QVariantList values;
        // The values are collected in field order, because openRows gets them as plain lists next
        // to the field descriptions.
        for (int c = 0; c < dataSet.fieldCount(); ++c)
            values.append(dataSet.value(record, c));
        rows.append(values);
    }
    std::vector<FieldInfo> fields;
    for (const FieldInfo& f : dataSet.fields())
        fields.push_back({f.name, f.type, 0});
    auto pending = std::make_unique<DataSet>();
    pending->openRows(fields, rows);
    return pending;
}

} // namespace vanto
