#pragma once

#include "db/connection.h"
#include "db/copy_rows.h"
#include "db/dataset.h"
#include "impacts/impact_list_export.h"
#include "model/measure_panel.h"
#include "model/measure_qualifiers.h"
#include "model/selection_options.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The measure energy-impact table meas."MeasEnImp": the whole-building impacts of every measure,
// qualifier and applicability combination with the measure's qualifier, version and dates, so
// that other systems read deemed impacts without the qualifier logic. The operator rebuilds it
// from the impact loads of the measure list; anybody may write the same rows to a CSV file.
namespace vanto {

class BatchLoads;

// The columns the program writes, in table order. The table's 20th column records who wrote
// the row and is left to the server.
const QStringList& measEnImpColumns();
// The first line of the CSV file.
QString measEnImpColumnLine();

inline const QString kMeasEnImpErrorLogName = QStringLiteral("MeasEnImp_err.txt");
inline const QString kMeasEnImpUpdateConfirmation =
    QStringLiteral("The MeasEnImp table will be updated for all selected measures. This may take awhile.");
inline const QString kMeasEnImpDownloadConfirmation =
    QStringLiteral("A CSV file with the MeasEnImp formatted energy impact data will be created for all "
                   "selected measures. Once started, you can cancel the process by pressing <Esc> "
                   "repeatedly until the process stops.");
inline const QString kNotAvailableStatus = QStringLiteral("NotAvailable");

QString measEnImpUpdateStatus(int i, int n, int errors);
QString measEnImpDownloadStatus(int i, int n);
// "MeasEnImp_" and today's date as the user writes it, "/" replaced by "-".
QString measEnImpProposedFileName(const QDate& today);

// The data-selection options of a measure's loads: "AllVintages" as kept for a measure of
// calculation type "Standard", else off (only the vintages "New", "Ex" and "Any").
SelectionOptions measEnImpOptions(const SelectionOptions& kept, const QString& calcType);

// What every row of a measure and qualifier carries from the measure panel.
struct MeasEnImpMeasure {
    QString measureID;
    QString qualifier;     // ledMsrQual
    QString qualVersion;   // ledMsrVersion
    QString versionSource; // ledVersSrc
    QString startDate;     // ledMsrStart, as shown
    QString expiryDate;    // ledMsrExpiry, as shown
};

MeasEnImpMeasure measEnImpMeasureFor(const MeasurePanel& panel);

// The rows of the loaded impacts as the table takes them: LastMod the given date as the user
// writes dates, the six whole-building values rounded to three significant digits, the panel's
// dates as dates (empty: NULL).
void appendMeasEnImpRows(CopyRows& rows, const MeasEnImpMeasure& measure, const DataSet& impacts,
                         const QDate& today);
// The same rows as CSV lines (each ended by CR LF): only VersionSource quoted, LastMod the
// impact row's own, the dates as the panel shows them, numbers with a decimal point.
void appendMeasEnImpLines(std::string& out, const MeasEnImpMeasure& measure, const DataSet& impacts);

// "MeasEnImp_err.txt": created empty at the start of an update, one line per failed measure,
// each written out at once.
class MeasEnImpErrorLog {
public:
    // Throws CsvWriteError when the file cannot be created.
    explicit MeasEnImpErrorLog(const QString& fileName);
    void add(const QString& line);
    QString fileName() const { return m_file.fileName(); }

private:
    QFile m_file;
};

struct MeasEnImpSettings {
    SelectionOptions options; // "AllVintages" as it stands when the run starts
    PreferredQualifiers preferredQualifiers;
    QDate today;
};

struct MeasEnImpCallbacks {
    // Before measure i of n (1-based) with the status-bar text; false stops the run (Escape).
    std::function<bool(int i, int n, const QString& status)> progress;
    // The status text of each step within a measure.
    std::function<void(const QString& status)> status;
    // Loads the impacts of the measure panel's item into the impact data set instead of
    // loadEnergyImpacts (the window's own load); with a batch that loads ahead, the first load only.
    std::function<ImpactLoad(const MeasurePanel& panel, const ImpactExportItem& item, const QString& prefix)>
        load;
    // The request of a load that is not the window's, as the window's load would send it.
    std::function<ImpactRequest(const MeasurePanel& panel, const ImpactRequest& request)> request;
    std::function<void(const QString& message)> notice;
    // The link broke during a measure: connect again; false (or unset) ends the run with the error.
    std::function<bool()> reconnect;
    // A failure while this answers true (Ctrl+C cancelled the statement) stops the run; the
    // measure keeps its old rows and is not counted as failed.
    std::function<bool()> stopRequested;
};

struct MeasEnImpResult {
    int measures = 0;      // measures updated or written
    int skipped = 0;       // measures left alone for their status "NotAvailable"
    std::int64_t rows = 0; // rows written
    QStringList failed;    // measures whose update failed: they keep their old rows
    bool stopped = false;  // progress or stopRequested asked to stop
};

// "Update Measure Energy Impact table" for every visible row of the measure list: a measure of
// status "NotAvailable" is left alone; any other has its rows replaced by those of the impact
// loads of all its qualifier entries (none: no rows), in one transaction with the rows sent in
// one binary COPY. A measure whose update fails keeps its old rows; the failure is logged and counted
// and the run goes on. The measure list is left on its first row. Throws DbError when a broken
// link cannot be mended. The loads run through the batch (ahead, on its extra connections) when one
// is given, else one at a time on the connection; the rows written are the same.
MeasEnImpResult updateMeasEnImp(Connection& connection, DataSet& measures, DataSet& qualifiers,
                                DataSet& impacts, const MeasEnImpSettings& settings, MeasEnImpErrorLog& log,
                                const MeasEnImpCallbacks& callbacks = {}, BatchLoads* batch = nullptr);

// "Download MeasEnImp records for Filtered List": the same rows for every visible measure (none
// skipped) as a CSV file after its column line. The file appears under its name only complete: a
// run that was stopped (by progress, or by a load the user cancelled) or failed leaves an earlier
// file as it was.
// Throws DbError and CsvWriteError. The loads run through the batch as for the update.
MeasEnImpResult downloadMeasEnImp(const QString& fileName, DataSet& measures, DataSet& qualifiers,
                                  DataSet& impacts, const MeasEnImpSettings& settings,
                                  const MeasEnImpCallbacks& callbacks = {}, BatchLoads* batch = nullptr);

} // namespace vanto
