#pragma once

#include "tech/support_tables.h"
#include "widgets/tab_page.h"

#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTextBrowser;
class QToolButton;

namespace vanto {

class DataGridView;

// The tab " Support Tables " (TabSupport): the group panels with one button per support table
// ("Select a table to display"), the chosen table in the read-only grid dbg_Support with its
// boxes, search, filters and row count, and the HTML text of its rows in NGV_Support.
class SupportPage : public QWidget, public TabPage {
    Q_OBJECT
public:
    explicit SupportPage(BrowseServices services, QWidget* parent = nullptr);

    // TabPage
    void showPage() override;
    void closeData() override { databaseChanged(); }
    QMenu* exportMenu() const override { return m_exportMenu; }

    SupportTables& tables() { return m_tables; }
    DataGridView* grid() const { return m_grid; }
    QTextBrowser* htmlView() const { return m_html; }

    // sbSupportClick and the other tabs: LoadSupportTable by label (errors shown here).
    void LoadSupportTable(const QString& label);
    // After a change of database: the buttons and the table are built again when next shown.
    void databaseChanged();
    // ShowStartupSupportTable (errors shown here).
    void ShowStartupSupportTable();
    // A confirmed look-up of another tab: its group expanded, the table shown on the row found,
    // filtered to the value when asked (errors shown here).
    void showSupportTable(const SupportTableRequest& request);

    // CategoryPanelExpand: one of the first eight panels expanded collapses the other seven.
    void expandGroup(int group);
    bool groupExpanded(int group) const;
    QWidget* groupPanel(int group) const;

    // ledSupportSearch's Enter (btnSupportSearchClick) and imgSupRemoveFiltClick.
    void search();
    void removeFilters();

private:
    struct GroupPanel {
        QWidget* panel = nullptr;
        QToolButton* header = nullptr;
        QWidget* body = nullptr;
    };

    void buildLayout();
    QWidget* buildGroupArea();
    QWidget* buildTableArea();
    QWidget* buildBoxes();
    QWidget* buildSearchStrip();
    void buildGrid();
    void buildButtons();
    void setExpanded(int group, bool expanded);
    template <typename Action> bool guarded(Action&& action);
    void afterLoad();
    void showHtmlPane();
    void showHtml();
    void showCount();

    SupportTables m_tables;
    std::vector<GroupPanel> m_groups;
    bool m_buttonsBuilt = false;

    QLineEdit* m_tableName = nullptr;
    QLineEdit* m_schema = nullptr;
    QLineEdit* m_usage = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_rows = nullptr;
    QMenu* m_exportMenu = nullptr;
    QSplitter* m_split = nullptr;
    QWidget* m_tablePanel = nullptr;
    DataGridView* m_grid = nullptr;
    QTextBrowser* m_html = nullptr;
};

} // namespace vanto
