#pragma once

#include "app/csv_downloads.h"

#include <QObject>

class QAction;
class QMenu;

namespace vanto {

class DataGridView;
class MainWindow;
class PageHub;

// The CSV downloads of the main window's tabs: their menu entries and buttons, the save dialog
// starting in the remembered download folder, and the export of the energy impacts of every
// measure in the list with its progress in the status bar.
class CsvDownloads : public QObject {
    Q_OBJECT
public:
    CsvDownloads(MainWindow& window, PageHub& pages);

    void popMsrCatDownloadClick();
    void popDownMeasList();
    void menDownCostsClick();
    void menDownCommentsClick();
    // "Download Support table to CSV file".
    void popDLSuppGrpWBClick();
    void popDownTechClick();
    // "Download Table as CSV" of the impact grid and "Save Energy Impacts for Current Measure".
    void popDownEnImpacts();
    void popDLTechTypeCSVClick();
    // "Download Table as CSV" of the sector grids.
    void popDownloadClick(ClassGrid grid);
    // "Download Table as CSV" of the inter-measure and cross-measure weight grids.
    void popDownloadClick(DataGridView* view);
    // "Download EnergyImpact table for Filtered List": arms the list download.
    void menDownLoadGroupClick();
    // "Save Energy Impacts for All Selected Measures": ExportImpactsForMeasureList, then disarmed.
    void btnDownGroupImpClick();

    // The save dialog with the remembered download folder, for downloads of other commands.
    CsvDownloader& downloader() { return m_downloader; }

private:
    void addEntries();
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption, void (CsvDownloads::*handler)());
    CsvDownloadHooks hooks();
    CsvHeaderInfo header() const;
    bool oneTypeOrSubCategory() const;
    bool listSizeAccepted();
    void exportImpactList();
    void showMeasuresTab();

    MainWindow& m_window;
    PageHub& m_pages;
    CsvDownloader m_downloader;
};

} // namespace vanto
