#pragma once

#include "costeff/cev_calculation.h"
#include "costeff/cev_inputs.h"
#include "costeff/cev_log.h"
#include "costeff/cev_record.h"
#include "costeff/cev_store.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vanto {

class BatchLoads;
class Connection;
class DataSet;

inline const QString kCevLogFile = QStringLiteral("CEV_Log.csv");
inline const QString kCevTimeLogFile = QStringLiteral("Log_Time.csv");

// Appends a line to a log file, creating it when missing; a log that cannot be written is skipped.
void appendLogLine(const QString& fileName, const QString& line);

// What the cost-effectiveness values of a record use of the program.
struct CevServices {
    Connection* connection = nullptr;
    int userLevel = 1;
    // Operators store a calculation's rows and the catalog status; false keeps them from it
    // (the command line without --store).
    bool storeResults = true;
    // The folder of "Log_Time.csv" and "CEV_Log.csv"; empty: no log files.
    QString logFolder;
    // The status-bar text.
    std::function<void(const QString&)> status;
    // An interactive message (OK / Ignore); unset: not shown.
    std::function<void(const QString&)> show;
};

// The values shown for one catalog record.
struct CevShown {
    IMPdata imp;
    std::vector<CEVrec> records; // one per grid row
    QString countText;
    bool fromDatabase = false;
    bool ok = false;
    QString status; // of the last calculation ("" when loaded from the table)
    QString comment;
    CevCandidates candidates; // the applicability and source lists of the last calculation
    CevStoreResult stored;

    // The grid rows, 65 cells each.
    std::vector<QStringList> cells() const;
};

// The cost-effectiveness values of catalog records, for the window, the batch commands and the
// command line: from the table when stored, else calculated and, for operators, stored.
class CevValues {
public:
    CevValues(CevServices services, CevInputs& inputs);

    // LoadCEValues: true when values are shown (loaded from the table or calculated with at
    // least one row). Throws DbError.
    bool LoadCEValues(const IMPdata& imp, bool forceUpdate, bool keepQuiet, const QString& msg = {});
    // AddToCEVTable for the rows shown (the pop-up item); nothing for non-operators. Throws DbError.
    CevStoreResult AddToCEVTable();

    const CevShown& shown() const { return m_shown; }
    CevRun& run() { return m_run; }
    const CevServices& services() const { return m_services; }
    // The level and the log folder follow the log-in and the database in use.
    void setServices(CevServices services);
    CevTables& tables() { return m_tables; }
    CevInputs& inputs() { return *m_inputs; }
    // The inputs the calculations use from now on (a batch's, loading ahead).
    void setInputs(CevInputs& inputs) { m_inputs = &inputs; }

    // The records kept once read, dropped after a change of database.
    void closeTables();

private:
    void calculate(bool quiet);
    void loadFromDatabase();
    void report(const QString& text);
    CevLogSinks sinks() const;

    CevServices m_services;
    CevInputs* m_inputs;
    CevTables m_tables;
    CevRun m_run;
    CevShown m_shown;
    QString m_statusText; // the status-bar text last reported
};

// One record of a batch run.
struct CevBatchRecord {
    QString implementationId;
    QString status; // "Success", "Partial", "Failed", or "Stored" when loaded from the table
    QString comment;
    int rows = 0;
    int notStored = 0; // rows calculated that the server refused to store
};

struct CevBatchResult {
    std::vector<CevBatchRecord> records;
    bool stopped = false;
};

// The batch commands over the catalog's visible rows in their order: "Reload Missing" (force false:
// records with stored rows are only read) and "Reload All Catalog CEV values" (force true). Before
// each record `progress(i, n)` is asked (1-based); false stops the run there. A load the user
// cancels stops it too: the records before keep what was stored for them, that record and the
// rest their old rows. With a batch that has extra connections, the next records' energy impacts
// are loaded ahead on them; every store stays on the values' connection. The catalog is left on
// the record it started on. Throws DbError.
CevBatchResult RunCevBatch(CevValues& values, DataSet& catalog, bool forceUpdate,
                           const std::function<bool(int i, int n)>& progress, BatchLoads* batch = nullptr);
// "; " + row number + " of " + (row count - 1), the status-bar suffix of a batch record.
QString cevBatchSuffix(int i, int n);

} // namespace vanto
