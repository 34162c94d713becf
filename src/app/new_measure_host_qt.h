#pragma once

#include "widgets/tab_page.h"

#include <QObject>

namespace vanto {

class MainWindow;
class PageHub;
struct TechnologyPick;

// The "Add Measure" wizard in the main window: started from a scaled measure of the measures tab
// ("Create New Scaled Measure"), fed with technologies picked on the technologies tab, saved to a
// local CSV file or cancelled; its tab is shown only while it runs.
class NewMeasureHost : public QObject {
    Q_OBJECT
public:
    NewMeasureHost(MainWindow& window, PageHub& pages);

    // "Create New Scaled Measure": the wizard started from the measure the measures tab shows.
    void CreateNewMeasureClick();

private:
    void connectPages();
    void showTab(MainTab tab);
    // A technology picked for the wizard; the "Add Measure" page shown when it was taken.
    void menSelectMsrTechClick(const TechnologyPick& pick);
    void btnSaveMeasureClick();
    void btnNewMsrCancelClick();
    void EndNewMeasureWizard();

    MainWindow& m_window;
    PageHub& m_pages;
};

} // namespace vanto
