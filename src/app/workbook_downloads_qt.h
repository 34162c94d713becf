#pragma once

#include "export/csv_writer.h"
#include "export/exante_workbook.h"
#include "export/table_workbooks.h"

#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace vanto {

class MainWindow;
class PageHub;

// The workbook downloads of the main window's tabs: the ex-ante workbooks of the catalog and the
// measure list, the classification workbook, the technology type workbook, the support-table and
// KESTRA workbooks. Each asks for
// its file in the save dialog (starting in the remembered download folder), writes it, reports
// the outcome and opens the saved workbook with the desktop's program when a desktop runs and
// the settings allow it.
class WorkbookDownloads : public QObject {
    Q_OBJECT
public:
    WorkbookDownloads(MainWindow& window, PageHub& pages);

    enum class ExAnteEntry { CatalogRow, CatalogList, MeasureRow, MeasureList };
    // menCreateEAWBfromImpClick
    void menCreateEAWBfromImpClick(ExAnteEntry entry);
    // popDLTechTypeWBClick: the classification workbook.
    void popDLTechTypeWBClick();
    // popDownTechClick: the workbook of the technology type loaded, else its CSV file.
    void popDownTechClick();
    // popDLSuppGrpWBClick for the three workbook entries.
    void popDLSuppGrpWBClick(SupportScope scope);
    // DownloadKESTRAsupporttableworkbook1Click
    void DownloadKESTRAsupporttableworkbook1Click();

private:
    void addEntries();
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption, std::function<void()> handler);
    CsvHeaderInfo header() const;
    // The save dialog for a workbook; nothing when cancelled or not writable.
    std::optional<QString> chooseFile(const QString& proposedName);
    // Runs a workbook's writing with the busy message; false (after the message) when it failed.
    bool write(const std::function<void()>& build, const QString& failure);
    void handOver(const QString& file);
    std::optional<ExAnteRequest> exAnteRequest(ExAnteEntry entry);
    void saveLeftOutTables(const ExAnteResult& result, const QString& workbook);

    MainWindow& m_window;
    bool m_handOverFailed = false;
    PageHub& m_pages;
};

} // namespace vanto
