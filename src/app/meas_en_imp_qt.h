#pragma once

#include "ops/meas_en_imp_run.h"

#include <QObject>

class QAction;

namespace vanto {

class MainWindow;
class PageHub;

// The measure energy-impact table in the main window: "Update Measure Energy Impact table" of the
// Tools menu (operator level) and "Download MeasEnImp records for Filtered List" of the measure
// list's download menu, each run over the measure list with its progress in the status bar and
// Escape stopping it between measures.
class MeasEnImpCommands : public QObject {
    Q_OBJECT
public:
    MeasEnImpCommands(MainWindow& window, PageHub& pages, QAction* updateAction);

    void menCreateMeasEnImpClick();
    void DownloadMeasEnImptableforMeasureList1Click();
    // The download is offered on the official database only.
    void databaseSelected(bool preliminary);

private:
    bool listSizeAccepted();
    MeasEnImpSettings runSettings();
    // The run over the measure list; its loads show in the impacts tab as they come.
    MeasEnImpRun run();
    void showMeasuresTab();

    MainWindow& m_window;
    PageHub& m_pages;
    QAction* m_download = nullptr;
};

} // namespace vanto
