#pragma once

#include "impacts/chart_window.h"
#include "impacts/energy_impacts.h"
#include "model/support_lookup.h"
#include "widgets/tab_page.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace vanto {

class DataGridView;
class DetailEdit;

// The content of the tab "Energy Impacts" (TabImpacts): the header copied from the measure panel,
// the detail panels of the current impact row, the impact grid dbG_EnImp with its column filters,
// "Display Graph" with the chart window, and the "Download Options" side panel.
class ImpactsPage : public QWidget, public TabPage, private ImpactLoadView {
    Q_OBJECT
public:
    explicit ImpactsPage(BrowseServices services, QWidget* parent = nullptr);
    ~ImpactsPage() override;

    // TabPage: the impacts are loaded from the measures tab, never on a visit.
    void showPage() override {}
    // The chart goes with the impacts it draws: it would show rows and a database no longer in use.
    void closeData() override;
    QList<DataGridView*> layoutGrids() const override { return {m_grid}; }
    void prepareStartUp(bool) override { closeDownloadPanel(); }

    // The impact data set and its loads, for the chart, the exports and the batch operations.
    EnergyImpacts& impacts() { return m_impacts; }
    DataSet& impactDataSet() { return m_impacts.dataSet(); }
    DataGridView* grid() const { return m_grid; }
    // The open chart window, or nullptr.
    ChartWindow* chartWindow() const { return m_chart; }
    // Folds the "Download Options" panel, as at start-up.
    void closeDownloadPanel();
    void setDownloadPanelWidth(int width);

    // sbGetEnImpactsClick: a double-click on a measure row, "Show Energy Impacts", or (through
    // btnViewEnImpClick) the button "View Energy Impacts", the qualifier box with "Load Impacts"
    // ticked and the cost-effectiveness calculation. Only the button itself forces the impacts
    // tab while the chart window is open. Database errors are shown here.
    void sbGetEnImpactsClick(const MeasureImpactSource& source, bool senderIsViewButton);
    void btnViewEnImpClick(const MeasureImpactSource& source, bool senderIsViewButton = true) {
        sbGetEnImpactsClick(source, senderIsViewButton);
    }
    // "Include extended Measure info with Energy Impact table": the same load again, then the
    // filters reset.
    void cbExtendedInfoClick();

    void PgQ_EnImpAfterScroll();
    void ImpactFilterChange();
    void ResetImpactFilters();
    // "Reload Table" (errors shown here).
    void ReloadTable1Click();
    void spdEnMoreClick();
    void panEnFiltDblClick();
    // "Display Graph".
    void spdGraphClick();
    void spdViewMeasFromEnClick();

    // The choices of the "Download Options" panel.
    bool appendCsv() const;
    bool extendedInfo() const;
    bool allMeasureQualifiers() const;
    // "Download EnergyImpact table for Filtered List": the list download armed for that many
    // measures instead of the current measure's, the panel opened.
    void armListDownload(int measures);
    // After the list download: the panel back to the current measure, and closed.
    void disarmListDownload();

    // The optional detail panels (settings EnPanelImpacts, EnPanelApplic, EnPanelOther).
    const ImpactDetailPanels& detailPanels() const { return m_panels; }
    void setDetailPanels(const ImpactDetailPanels& panels);

Q_SIGNALS:
    // The reloads of this tab ask for the measure panel as it is now; unanswered, the last source
    // loaded is used.
    void currentSourceRequested(vanto::MeasureImpactSource* source, bool* answered);
    // TabImpacts should become the active page and be enabled.
    void impactsTabRequested();
    // A double-click on the header's measure ID or description: the measures tab locates it.
    void measureRequested(const QString& measureID);
    void supportTableRequested(const vanto::SupportTableRequest& request);
    // "Download Table as CSV" of the grid's pop-up menu and "Save Energy Impacts for Current Measure".
    void csvDownloadRequested();
    // "Save Energy Impacts for All Selected Measures".
    void listDownloadRequested();
    // "Apply Weights" (btnAddStdWts, operators only).
    void applyWeightsRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ImpactLoadView
    bool chartOpen() const override;
    void showChart() override;
    void showImpactsTab() override;
    void reloadChart(const QString& perUnitLabel) override;

    void buildLayout();
    QWidget* buildDetailArea();
    QWidget* buildHeaderPanel();
    QWidget* buildValuePanel(const char* objectName, const char* caption, const char* kind);
    QWidget* buildApplicabilityPanel();
    QWidget* buildUnitsPanel();
    QWidget* buildStrip();
    QWidget* buildDownloadPanel();
    void buildGrid();
    void wireLookups();
    void lookUp(SupportLookupField field, const QString& value);
    QWidget* optionalPanel(QWidget* panel, int index);

    MeasureImpactSource currentSource();
    void showHeader();
    void showGrid();
    void showPanels();
    DetailEdit* field(const char* objectName) const;
    void setField(const char* objectName, const QString& text);
    template <typename Action> void guarded(Action&& action);

    EnergyImpacts m_impacts;
    SupportLookup m_lookup;
    MeasureImpactSource m_lastSource;
    ImpactDetailPanels m_panels;
    QPointer<ChartWindow> m_chart;

    DataGridView* m_grid = nullptr;
    std::array<QWidget*, 3> m_optionalPanels{};
    QLabel* m_count = nullptr;
    QLabel* m_perNorm = nullptr;
    QPushButton* m_graph = nullptr;
    QToolButton* m_more = nullptr;
    QWidget* m_downloadPanel = nullptr;
    QScrollArea* m_detailArea = nullptr;
    QCheckBox* m_extendedInfo = nullptr;
    QCheckBox* m_appendCsv = nullptr;
    QCheckBox* m_allQualifiers = nullptr;
    QPushButton* m_saveCurrent = nullptr;
    QPushButton* m_saveList = nullptr;
    QLabel* m_measuresSelected = nullptr;
};

} // namespace vanto
