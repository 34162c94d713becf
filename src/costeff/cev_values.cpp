/*
 * Brings the cost-effectiveness values of a catalog record into m_shown, either from rows stored
 * in the database or by calculating them, and repeats this over a whole catalog for batch runs.
 * LoadCEValues() resets m_shown and picks the source; calculate() may also store the rows and pass
 * the status on to the catalog record. m_run carries quiet flag, logging, status and comment
 * through a calculation. RunCevBatch() drives the same CevValues object row by row and copies a
 * summary out of shown() before the next load overwrites it.
 */
#include "costeff/cev_values.h"

#include "costeff/cev_catalog_record.h"
#include "costeff/cev_loads_ahead.h"
#include "costeff/cev_table.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/dataset_guards.h"
#include "db/db_error.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace vanto {

// Opens and closes the file for each line, so no handle stays open between entries.
void appendLogLine(const QString& fileName, const QString& line) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write((line + QLatin1Char('\n')).toUtf8());
}

// sinks() reads m_services while m_run is being initialised, so m_services must stay declared
// before m_run.
CevValues::CevValues(CevServices services, CevInputs& inputs)
    : m_services(std::move(services)), m_inputs(&inputs), m_run(sinks(), false) {}

CevLogSinks CevValues::sinks() const {
    CevLogSinks s;
    if (!m_services.logFolder.isEmpty()) {
        const QString cevLog = QDir(m_services.logFolder).filePath(kCevLogFile);
        const QString timeLog = QDir(m_services.logFolder).filePath(kCevTimeLogFile);
        // The path is captured by value: a new log folder takes effect only when new sinks are
        // made, as setServices() does.
        s.appendCevLog = [cevLog](const QString& line) { appendLogLine(cevLog, line); };
        s.appendTimeLog = [timeLog](const QString& line) { appendLogLine(timeLog, line); };
    }
    s.show = m_services.show;
    return s;
}

void CevValues::setServices(CevServices services) {
    m_services = std::move(services);
    m_run.setSinks(sinks());
}

void CevValues::report(const QString& text) {
    m_statusText = text;
    if (m_services.status)
        m_services.status(text);
}

// The rows in m_shown are left alone, so they can still be displayed after the tables are closed.
void CevValues::closeTables() {
    for (DataSet* table : {&m_tables.ntg, &m_tables.gsia, &m_tables.eul, &m_tables.profiles})
        table->close();
}

bool CevValues::LoadCEValues(const IMPdata& imp, bool forceUpdate, bool keepQuiet, const QString& msg) {
    // Emptied before anything can throw, so that a failed load does not leave the previous
    // record's rows on display. imp must therefore not refer to m_shown.imp, which is cleared here
    // before it is copied.
    m_shown = CevShown{};
    m_shown.imp = imp;
    const QString which = QStringLiteral("ImplementationID:") + imp.ImpID + QStringLiteral(", PA: ") +
                          imp.ImpPA + QStringLiteral(", StartDate: ") + imp.StartDateStr + msg;
    if (forceUpdate) {
        report(QStringLiteral("Force recalc of CEV values from source tables: ") + which);
        // A forced update skips the count of stored rows. Otherwise a count of 0 leads to a
        // calculation and a higher one to reading the table.
        calculate(keepQuiet);
    } else if (storedCevRowCount(*m_services.connection, imp.ImpKey) == 0) {
        report(QStringLiteral("CEV data not in DB, load values from source tables: ") + which);
        calculate(keepQuiet);
    } else {
        report(QStringLiteral("Load data from CEV database table: ") + which);
        loadFromDatabase();
    }
    return m_shown.ok;
}

// Calculates the rows for m_shown.imp and, where storing is enabled, writes them and then the
// status. A run without rows skips the row store but still passes its status and comment on.
void CevValues::calculate(bool quiet) {
    m_run.setQuiet(quiet);
    openCevTables(*m_services.connection, m_tables);
    CevResult result = GetCEValues(m_shown.imp, *m_inputs, m_tables, m_run);
    // Taken before the moves below strip the result of its rows.
    m_shown.countText = result.countText();
    m_shown.records = std::move(result.rows);
    m_shown.candidates = std::move(result.candidates);
    m_shown.ok = !m_shown.records.empty();
    if (m_services.storeResults) {
        if (m_shown.ok) {
            // The qualifier is needed: the member function of the same name hides the free one.
            m_shown.stored = vanto::AddToCEVTable(*m_services.connection, m_services.userLevel,
                                                  m_shown.imp.ImpKey, m_shown.records, m_run);
            if (m_shown.stored.deleted > 0)
                report(m_statusText + QStringLiteral("; DEL existing data"));
            // Rows the server refused: the record is not complete, whatever the calculation said.
            if (m_shown.stored.failed > 0) {
                m_run.logMessage(CevPartialStoreMessage(m_shown.stored), true);
                // With 3 rows stored and 2 refused the status becomes partial; with 0 stored and 5
                // refused, failed. It is set before the catalog update and the copy into m_shown,
                // so both see it.
                m_run.status = m_shown.stored.stored > 0 ? kCevStatusPartial : kCevStatusFailed;
            }
        }
        UpdateImplementationWithCEV(*m_services.connection, m_services.userLevel, m_shown.imp.ImpKey,
                                    m_run.status, m_run.comment);
    }
    m_shown.status = m_run.status;
    m_shown.comment = m_run.comment;
}

// Rebuilds the records from the stored cells and the catalog data. Status and comment stay empty,
// which is why RunCevBatch() reports "Stored" for such a record.
void CevValues::loadFromDatabase() {
    m_run.logTime(QStringLiteral("LoadCEValuesFromDB Start"));
    DataSet stored;
    LoadCEValuesFromDB(*m_services.connection, m_shown.imp.ImpKey, stored);
    for (const QStringList& cells : cevCellsOf(stored))
        m_shown.records.push_back(cevRecordFromCells(cells, m_shown.imp));
    m_shown.countText = QStringLiteral("Count: %1 (loaded from db)").arg(m_shown.records.size());
    m_shown.fromDatabase = true;
    m_shown.ok = true;
    m_run.logTime(QStringLiteral("LoadCEValuesFromDB End"));
}

// Stores the rows on display without looking at storeResults and, unlike calculate(), without
// updating the status of the catalog record.
CevStoreResult CevValues::AddToCEVTable() {
    m_shown.stored = vanto::AddToCEVTable(*m_services.connection, m_services.userLevel, m_shown.imp.ImpKey,
                                          m_shown.records, m_run);
    return m_shown.stored;
}

std::vector<QStringList> CevShown::cells() const {
    std::vector<QStringList> rows;
    rows.reserve(records.size());
    for (const CEVrec& record : records)
        rows.push_back(cevRowCells(record));
    return rows;
}

// RunCevBatch() passes the row counted from 0, so three records give "; 0 of 2", "; 1 of 2" and ";
// 2 of 2".
QString cevBatchSuffix(int i, int n) {
    return QStringLiteral("; %1 of %2").arg(i).arg(n - 1);
}

namespace {

// The values calculate with the batch's inputs while it runs, however it ends.
class InputsInUse {
public:
    // m_before is bound before the body switches the inputs; it must refer to an object that
    // outlives this guard.
    InputsInUse(CevValues& values, CevInputs& inputs) : m_values(values), m_before(values.inputs()) {
        m_values.setInputs(inputs);
    }
    ~InputsInUse() { m_values.setInputs(m_before); }
    InputsInUse(const InputsInUse&) = delete;
    InputsInUse& operator=(const InputsInUse&) = delete;

private:
    CevValues& m_values;
    CevInputs& m_before;
};

} // namespace

CevBatchResult RunCevBatch(CevValues& values, DataSet& catalog, bool forceUpdate,
                           const std::function<bool(int i, int n)>& progress, BatchLoads* batch) {
    CevBatchResult result;
    const int n = catalog.recordCount();
    // The catalog shows its row again once the walk ends, however it ends.
    const ControlsDisabled disabled(catalog);
    const RowKept row(catalog);
    std::optional<CevLoadsAhead> ahead;
    // Declared after ahead, so destroyed before it: the values get their former inputs back before
    // the object they were using goes away.
    std::optional<InputsInUse> inUse;
    if (batch && batch->connections() > 0) {
        ahead.emplace(values.inputs(), catalog, *batch, *values.services().connection, !forceUpdate);
        inUse.emplace(values, *ahead);
    }
    for (int row = 0; row < n; ++row) {
        if (progress && !progress(row + 1, n)) {
            result.stopped = true;
            break;
        }
        try {
            // Comes before the load, because LoadCEValues() already draws its inputs from ahead.
            if (ahead)
                ahead->startRecord(row);
            catalog.setRecNo(row);
            const IMPdata imp = impDataFor(catalog);
            values.LoadCEValues(imp, forceUpdate, true, cevBatchSuffix(row, n));
        } catch (const DbError& error) {
            // A cancelled load ends the run with the results so far and no entry for this record.
            // Other errors reach the caller, and the collected results are lost with them.
            if (!error.cancelled())
                throw;
            result.stopped = true;
            break;
        }
        const CevShown& shown = values.shown();
        result.records.push_back({shown.imp.ImpID,
                                  shown.fromDatabase ? QStringLiteral("Stored") : shown.status, shown.comment,
                                  static_cast<int>(shown.records.size()), shown.stored.failed});
    }
    return result;
}

} // namespace vanto
