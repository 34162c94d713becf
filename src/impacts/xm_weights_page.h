#pragma once

#include "impacts/cross_measure_tables.h"
#include "session/page_services.h"
#include "widgets/tab_page.h"

#include <QWidget>

class QCheckBox;
class QLabel;

namespace vanto {

class DataGridView;

// The content of the tab "Cross-Measure Wts" (TabXMWeights): the cross-measure definitions and the
// weights of the current definition's set, the weights edited in place and written at once.
class XMWeightsPage : public QWidget, public TabPage {
    Q_OBJECT
public:
    XMWeightsPage(BrowseServices services, QWidget* parent = nullptr);

    CrossMeasureTablesTab& tables() { return m_tab; }
    DataGridView* definitionsGrid() const { return m_definitionsGrid; }
    DataGridView* weightsGrid() const { return m_weightsGrid; }

    // TabPage.
    void showPage() override { openTables(); }
    void closeData() override;
    // Opening the tab: the closed tables opened. Errors shown; false when the tables stay closed.
    bool openTables();
    // "Link to Definition" ticked, as a cross-measure run wants it.
    void linkToDefinition();

private:
    void showCount();

    BrowseServices m_services;
    CrossMeasureTablesTab m_tab;
    DataGridView* m_definitionsGrid = nullptr;
    DataGridView* m_weightsGrid = nullptr;
    QCheckBox* m_link = nullptr;
    QLabel* m_count = nullptr;
};

} // namespace vanto
