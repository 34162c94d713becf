/*
 * Builds the impacts of one cross-measure as the weighted average of its component measures'
 * impacts. CreateCrossMeasureImpacts fetches each component through the hooks, and
 * CrossMeasureStaging adds its rows into staging records, one per version and key combination,
 * with the weight sum in NumUnit. Once all components are in, average divides by that sum, and the
 * result may replace the stored rows in one transaction. Accumulating has to be finished before
 * averaging, and averaging before the write. A component without weights or impacts blocks the
 * write but does not end the loop.
 */
#include "impacts/cross_measures.h"

#include "db/dataset_guards.h"
#include "db/sql_quote.h"

#include <stdexcept>

namespace vanto {

namespace {

const QString kAny = QStringLiteral("Any");
// A control character between the parts keeps neighbouring values from running together: without
// it "A" followed by "BC" and "AB" followed by "C" would give the same key.
const QChar kKeySeparator(0x1f);
const QString kImpactTable = QStringLiteral("exante.\"EnergyImpact\"");
const QString kImpactKey = QStringLiteral("EnergyImpactID;Version;PA;BldgType;BldgVint;BldgHVAC;BldgLoc");

// The columns that are multiplied by the weight and later divided by the weight sum. NumUnit is
// left out on purpose, since it holds that sum and must not be divided by itself.
const QStringList& valueColumns() {
    static const QStringList columns{
        QStringLiteral("APreEUkWh"), QStringLiteral("APreEUkW"), QStringLiteral("APreEUtherm"),
        QStringLiteral("APreWBkWh"), QStringLiteral("APreWBkW"), QStringLiteral("APreWBtherm"),
        QStringLiteral("AStdEUkWh"), QStringLiteral("AStdEUkW"), QStringLiteral("AStdEUtherm"),
        QStringLiteral("AStdWBkWh"), QStringLiteral("AStdWBkW"), QStringLiteral("AStdWBtherm")};
    return columns;
}

// Taken from the component row that makes a staging row.
const QStringList& copiedColumns() {
    static const QStringList columns{QStringLiteral("VersionSource"),
                                     QStringLiteral("NormUnit"),
                                     QStringLiteral("MeasArea"),
                                     QStringLiteral("ScaleBasis"),
                                     QStringLiteral("ElecImpactProfileID"),
                                     QStringLiteral("GasImpactProfileID")};
    return columns;
}

// "NA" counts as unset in any letter case, so "na" is refused as well.
bool setAndNotNA(const QString& value) {
    return !value.isEmpty() && value.compare(QLatin1String("NA"), Qt::CaseInsensitive) != 0;
}

// Serves weight records and impact records alike, since both carry the fields named by
// impactKeyFields; the shared order of the keys is what lets passes compare them position by
// position.
KeyVector keysOf(const DataSet& impacts, int record) {
    KeyVector keys;
    for (int k = 0; k < kImpactKeyCount; ++k)
        keys[static_cast<std::size_t>(k)] =
            impacts.field(impactKeyFields()[static_cast<std::size_t>(k)]).asString(record);
    return keys;
}

// "Any" is a wildcard on the restriction side alone; an impact row whose own key reads "Any"
// matches just a restriction of "Any". Other values must be equal, including letter case.
bool passes(const KeyVector& row, const KeyVector& restriction) {
    for (int k = 0; k < kImpactKeyCount; ++k) {
        const QString& wanted = restriction[static_cast<std::size_t>(k)];
        if (wanted != kAny && row[static_cast<std::size_t>(k)] != wanted)
            return false;
    }
    return true;
}

} // namespace

// Keeps the table order, which matters to the run: the first component found can supply the
// version whose rows are replaced.
std::vector<CrossMeasureComponent> CrossMeasureTables::componentsOf(const QString& group) const {
    std::vector<CrossMeasureComponent> found;
    for (const CrossMeasureComponent& c : components)
        if (c.group == group)
            found.push_back(c);
    return found;
}

std::vector<CrossMeasureWeight> CrossMeasureTables::weightsOf(const QString& wtSetID) const {
    std::vector<CrossMeasureWeight> found;
    for (const CrossMeasureWeight& w : weights)
        if (w.wtSetID == wtSetID)
            found.push_back(w);
    return found;
}

void setUpCrossMeasureTables(TableDataSet& definitions, TableDataSet& weights) {
    definitions.setTableName(QStringLiteral("meas.\"XMeasDefn\""));
    definitions.setOrderFields(QStringLiteral("Index"));
    weights.setTableName(QStringLiteral("meas.\"XMeasWts\""));
    weights.setOrderFields(QStringLiteral("Index"));
}

// Reads every record whatever the tab shows, because a linked weights table is filtered to a
// single set and would otherwise yield the weights of one component. The guards are destroyed in
// reverse order, so the filters come back before the controls are enabled again.
CrossMeasureTables readCrossMeasureTables(DataSet& definitions, DataSet& weights) {
    CrossMeasureTables tables;
    const ControlsDisabled definitionsDisabled(definitions);
    const ControlsDisabled weightsDisabled(weights);
    const FilterOff definitionsUnfiltered(definitions);
    const FilterOff weightsUnfiltered(weights);
    for (int row = 0; row < definitions.recordCount(); ++row) {
        const int r = definitions.recordAt(row);
        const auto text = [&](const char* name) {
            return definitions.field(QLatin1String(name)).asString(r);
        };
        tables.components.push_back(
            {text("XMeasWtGroup"), text("MeasureID"), text("WtSetID"), text("EnImpVersion")});
    }
    for (int row = 0; row < weights.recordCount(); ++row) {
        const int r = weights.recordAt(row);
        CrossMeasureWeight w;
        w.wtSetID = weights.field(QStringLiteral("WtSetID")).asString(r);
        // Restrictions are stored as read, "Any" included; they are interpreted later, in passes.
        w.keys = keysOf(weights, r);
        w.weight = weights.field(QStringLiteral("Weight")).asFloat(r);
        w.msrQualifier = weights.field(QStringLiteral("MsrQualifier")).asString(r);
        tables.weights.push_back(w);
    }
    return tables;
}

CrossMeasureTables loadCrossMeasureTables(Connection& connection) {
    TableDataSet definitions(&connection), weights(&connection);
    setUpCrossMeasureTables(definitions, weights);
    definitions.open();
    weights.open();
    return readCrossMeasureTables(definitions, weights);
}

// Staging rows are marked with kCrossMeasureFlag, which is 9, so rows already written by an
// earlier run are not fetched by this query either.
StatementText crossMeasureStagingStatement() {
    StatementText s;
    s.logHeader = QStringLiteral("-- Cross-measure staging rows");
    QStringList columns;
    for (const QString& name : storedImpactColumns())
        columns.append(quoteIdentifier(name));
    s.lines << QStringLiteral("SELECT ") + columns.join(QLatin1Char(','))
            << QStringLiteral("FROM exante.\"EnergyImpact\" ") << QStringLiteral("WHERE \"Flag\" = 99;");
    return s;
}

void openCrossMeasureStaging(DataSet& staging) {
    staging.close();
    staging.setSql(crossMeasureStagingStatement().sql());
    staging.open();
    staging.setUpdateTarget(kImpactTable, kImpactKey, storedImpactColumns());
}

QString inadequateCrossMeasureMessage(const QString& measureID, const QString& impactID,
                                      const QString& group) {
    return QStringLiteral("Measure specifications not adequate for cross-measure impact "
                          "calculation:\r\rMeasureID     = ") +
           measureID + QStringLiteral("\r\rEnergyImpactID  = ") + impactID +
           QStringLiteral("\r\rWeightGroupID = ") + group;
}

// Rows of another calculation type are skipped silently; an incomplete CrossMeasWtd row is
// reported if message is set, and the scan goes on.
std::vector<CrossMeasurePair> crossMeasurePairs(DataSet& measures,
                                                const std::function<void(const QString&)>& message) {
    std::vector<CrossMeasurePair> pairs;
    for (int row = 0; row < measures.recordCount(); ++row) {
        const int r = measures.recordAt(row);
        const auto text = [&](const char* name) { return measures.field(QLatin1String(name)).asString(r); };
        if (text("EnImpCalcType") != QLatin1String("CrossMeasWtd"))
            continue;
        const CrossMeasurePair pair{text("MeasureID"), text("EnergyImpactID"), text("WeightGroupID")};
        if (setAndNotNA(pair.energyImpactID) && setAndNotNA(pair.weightGroupID))
            pairs.push_back(pair);
        else if (message)
            message(inadequateCrossMeasureMessage(pair.measureID, pair.energyImpactID, pair.weightGroupID));
    }
    return pairs;
}

// --- Staging

CrossMeasureStaging::CrossMeasureStaging(DataSet& staging, const QString& impactID, QDate today)
    : m_staging(staging), m_impactID(impactID), m_today(today) {
    // Checked up front because the later steps look fields up by name and use the index without
    // testing it for -1.
    for (const QString& name : storedImpactColumns())
        if (m_staging.fieldIndex(name) < 0)
            throw std::invalid_argument("staging rows lack the field " + name.toStdString());
    // Rows already in the data set are indexed too, so that accumulate adds to them instead of
    // making a second record with the same keys.
    for (int row = 0; row < m_staging.recordCount(); ++row) {
        const int r = m_staging.recordAt(row);
        m_rows.insert(key(m_staging.field(QStringLiteral("Version")).asString(r), keysOf(m_staging, r)), r);
    }
}

// The version is part of the key, so equal building keys under two versions stay two separate
// rows.
QString CrossMeasureStaging::key(const QString& version, const KeyVector& keys) const {
    QString k = version;
    for (const QString& value : keys)
        k += kKeySeparator + value;
    return k;
}

// Call it once per weight row. A component row that passes several weight rows is added once for
// each of them, so overlapping restrictions add up. Example: a value of 10 with weight 2 and a
// value of 20 with weight 3 under the same keys give NumUnit 5 and a total of 80, which average
// turns into 16.
void CrossMeasureStaging::accumulate(const DataSet& component, const CrossMeasureWeight& weight,
                                     const QString& version) {
    for (int row = 0; row < component.recordCount(); ++row) {
        const int r = component.recordAt(row);
        const KeyVector keys = keysOf(component, r);
        if (!passes(keys, weight.keys))
            continue;
        const auto found = m_rows.constFind(key(version, keys));
        if (found != m_rows.cend())
            addTo(*found, component, r, weight.weight);
        else
            makeRow(component, r, weight.weight, version, keys);
    }
}

// Touches the weight sum and the value columns; the descriptive columns keep what the first
// contributing row gave them.
void CrossMeasureStaging::addTo(int record, const DataSet& component, int row, double w) {
    const int numUnit = m_staging.fieldIndex(QStringLiteral("NumUnit"));
    m_staging.setValue(record, numUnit, m_staging.asFloat(record, numUnit) + w);
    for (const QString& name : valueColumns()) {
        const int c = m_staging.fieldIndex(name);
        m_staging.setValue(record, c, m_staging.asFloat(record, c) + w * component.field(name).asFloat(row));
    }
}

// Starts the sums with the first contribution instead of zero, so the row that creates a record
// must not go through addTo as well. NumUnit receives the weight, not the component's own NumUnit.
void CrossMeasureStaging::makeRow(const DataSet& component, int row, double w, const QString& version,
                                  const KeyVector& keys) {
    const int record = m_staging.appendRecord();
    const auto set = [&](const QString& name, const QVariant& value) {
        m_staging.setValue(record, m_staging.fieldIndex(name), value);
    };
    set(QStringLiteral("EnergyImpactID"), m_impactID);
    set(QStringLiteral("Version"), version);
    set(QStringLiteral("LastMod"), m_today);
    for (const QString& name : copiedColumns())
        set(name, component.field(name).value(row));
    for (int k = 0; k < kImpactKeyCount; ++k)
        set(impactKeyFields()[static_cast<std::size_t>(k)], keys[static_cast<std::size_t>(k)]);
    set(QStringLiteral("NumUnit"), w);
    for (const QString& name : valueColumns())
        set(name, w * component.field(name).asFloat(row));
    set(QStringLiteral("Flag"), kCrossMeasureFlag);
    // Registering the record sends later rows with the same version and keys to addTo.
    m_rows.insert(key(version, keys), record);
}

// Must run once, after the last accumulate: a second pass would divide the averages again, as
// NumUnit still holds the weight sum.
void CrossMeasureStaging::average() {
    const int numUnit = m_staging.fieldIndex(QStringLiteral("NumUnit"));
    std::vector<int> removed;
    for (int row = 0; row < m_staging.recordCount(); ++row) {
        const int r = m_staging.recordAt(row);
        const double sum = m_staging.asFloat(r, numUnit);
        // A sum of zero cannot be divided by, and a negative one gives no meaningful average. Such
        // rows are noted and deleted after the loop, because deleting here would change the record
        // list being walked.
        if (sum <= 0) {
            removed.push_back(r);
            continue;
        }
        for (const QString& name : valueColumns()) {
            const int c = m_staging.fieldIndex(name);
            m_staging.setValue(r, c, m_staging.asFloat(r, c) / sum);
        }
    }
    for (int r : removed)
        m_staging.deleteRecord(r);
    // The index would now lead to deleted records and to averages that must not be added to.
    m_rows.clear();
}

// --- The run

CrossMeasureResult CreateCrossMeasureImpacts(const CrossMeasureRun& run, const CrossMeasureTables& tables,
                                             DataSet& staging, bool store, const CrossMeasureHooks& hooks) {
    const auto say = [&hooks](const QString& text) {
        if (hooks.message)
            hooks.message(text);
    };
    CrossMeasureResult result;
    // With fewer than two components the result goes back with its default outcome,
    // TooFewComponents.
    const std::vector<CrossMeasureComponent> components = tables.componentsOf(run.group);
    if (components.size() < 2) {
        say(QStringLiteral("number of measures in the cross-measure definition: %1 (need at least two)")
                .arg(components.size()));
        return result;
    }
    // If the first component has no EnImpVersion this is empty, and the write then deletes every
    // version of the impact ID.
    const QString replaced =
        run.replaceFirstComponentsVersion ? components.front().enImpVersion : run.replacedVersion;
    CrossMeasureStaging rows(staging, run.impactID);
    // The first weight row decides for the whole set. The list must not be empty, which both users
    // check beforehand.
    const auto qualifierRequested = [](const std::vector<CrossMeasureWeight>& weights) {
        return !weights.front().msrQualifier.isEmpty();
    };
    // Statements are prepared per component index, and the loop below takes the rows by that same
    // index. A component without weights yields no statement, matching the loop, which skips it
    // before taking anything.
    std::optional<ItemLoadsAhead> ahead;
    if (hooks.batch && hooks.statement && hooks.openComponent)
        ahead.emplace(*hooks.batch, static_cast<int>(components.size()),
                      [&](int i) -> std::optional<BatchStatement> {
                          const CrossMeasureComponent& component = components[static_cast<std::size_t>(i)];
                          const std::vector<CrossMeasureWeight> weights = tables.weightsOf(component.wtSetID);
                          if (weights.empty())
                              return std::nullopt;
                          return hooks.statement(component, qualifierRequested(weights));
                      });
    for (std::size_t i = 0; i < components.size(); ++i) {
        const CrossMeasureComponent& component = components[i];
        // Stopping leaves the staging rows summed but not averaged, and the stored impacts
        // untouched.
        if (hooks.progress && !hooks.progress(static_cast<int>(i) + 1, static_cast<int>(components.size()))) {
            result.outcome = CrossMeasureResult::Outcome::Stopped;
            return result;
        }
        const std::vector<CrossMeasureWeight> weights = tables.weightsOf(component.wtSetID);
        // The run continues after a gap, so that the refusal can name all missing components at
        // once.
        if (weights.empty()) {
            say(QStringLiteral("No weight records associated with the WtGroup record: ") +
                component.measureID);
            result.missing << component.measureID;
            continue;
        }
        // Stays empty if neither way of loading is set up, and the component then counts as
        // missing.
        std::optional<ComponentImpacts> loaded;
        if (ahead)
            loaded =
                hooks.openComponent(component, qualifierRequested(weights), ahead->take(static_cast<int>(i)));
        else if (hooks.loadComponent)
            loaded = hooks.loadComponent(component, qualifierRequested(weights));
        if (!loaded || !loaded->impacts) {
            say(QStringLiteral(
                    "Did not find a measure definition with MeasureID as specified in the XMWtGroup: ") +
                component.measureID);
            result.missing << component.measureID;
            continue;
        }
        // Without a fixed row version each component brings its own. Components loaded as versions
        // "A" and "B" then form separate rows and are not averaged with each other.
        const QString version = run.rowVersion.isEmpty() ? loaded->version : run.rowVersion;
        for (const CrossMeasureWeight& weight : weights)
            rows.accumulate(*loaded->impacts, weight, version);
        ++result.components;
    }
    // Rows are counted after averaging because it removes those without a positive weight sum; a
    // run may end with none even though every component was loaded.
    rows.average();
    result.rows = staging.recordCount();
    // Replacing the impacts with those of some components, or with none, would lose the others.
    if (!result.missing.isEmpty() || result.rows == 0) {
        result.outcome = CrossMeasureResult::Outcome::Incomplete;
        result.refusal = crossMeasureNotReplacedMessage(run.impactID, result.missing);
        return result;
    }
    // Staged is the final outcome when store is false. Written is set after the replacement has
    // returned, so a DbError leaves the function without a result.
    result.outcome = CrossMeasureResult::Outcome::Staged;
    if (store) {
        replaceCrossMeasureImpacts(staging, run.impactID, replaced);
        result.outcome = CrossMeasureResult::Outcome::Written;
    }
    return result;
}

// Example: with no calcQualifier and a list qualifier "Q1", the answer is "Q1" if the weights
// request one and empty if not. A calcQualifier "Q2" wins in both cases, and "None" gives empty.
QString componentQualifierFor(const QString& calcQualifier, bool qualifierRequested,
                              const QString& msrQualifier) {
    if (calcQualifier.isEmpty())
        return qualifierRequested ? msrQualifier : QString();
    return calcQualifier == QLatin1String("None") ? QString() : calcQualifier;
}

// An empty missing list means that all components were found but no row remained, hence the
// different wording.
QString crossMeasureNotReplacedMessage(const QString& impactID, const QStringList& missing) {
    const QString head =
        QStringLiteral("Cross-measure impacts of ") + impactID + QStringLiteral(" not replaced: ");
    if (missing.isEmpty())
        return head + QStringLiteral("no impact row was computed from its components.");
    return head + QStringLiteral("no impacts of the component measure(s) ") +
           missing.join(QStringLiteral(", ")) + QStringLiteral(" (are they in the measure list?).");
}

void replaceCrossMeasureImpacts(DataSet& staging, const QString& impactID, const QString& version) {
    Connection* connection = staging.connection();
    if (!connection)
        throw std::logic_error("staging rows have no connection");
    // Set again here so that the write does not depend on the staging data set having been opened
    // by openCrossMeasureStaging.
    staging.setUpdateTarget(kImpactTable, kImpactKey, storedImpactColumns());
    // The rows count as saved only once the COMMIT succeeded: a failed one leaves them pending.
    Transaction transaction(*connection);
    // An empty version widens the delete to all versions of the impact ID; it does not look for
    // rows whose version is blank.
    if (version.isEmpty())
        connection->exec(QStringLiteral("DELETE FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = $1"),
                         {impactID});
    else
        connection->exec(QStringLiteral("DELETE FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = $1 "
                                        "AND \"Version\" = $2"),
                         {impactID, version});
    // The inserts have to follow the delete: the new rows carry the same impact ID, so a later
    // delete could remove them, and inserting first could collide with the keys of the old rows.
    staging.applyUpdates();
    transaction.commit();
}

} // namespace vanto
