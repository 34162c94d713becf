#pragma once

#include "browse/cost_list.h"
#include "widgets/tab_page.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

namespace vanto {

class DataGridView;
class DetailEdit;

// The tab "Technology Costs" (TabCosts): the cost grid dbg_Costs with the three detail panels of the
// current cost record above it, the search strip, the column boxes and the cost look-ups that other
// tabs open.
class CostsPage : public QWidget, public TabPage {
    Q_OBJECT
public:
    explicit CostsPage(BrowseServices services, QWidget* parent = nullptr);

    // TabPage
    void showPage() override;
    bool reloadIfOpen() override;
    void closeData() override { databaseChanged(); }
    QList<DataGridView*> layoutGrids() const override { return {m_grid}; }
    // The cost grid is read-only after every log-in.
    void applyAccess(const PageAccess& access) override;
    void prepareStartUp(bool) override { hideDescription(); }
    // "Review Comment" is ticked on the review database.
    void databaseSelected(bool preliminary) override;

    CostList& list() { return m_list; }
    DataGridView* grid() const { return m_grid; }
    // At start-up the description section is hidden.
    void hideDescription();

    // LoadMeasCosts. False when the connection check failed; throws DbError.
    bool load();
    // "Reload Table" (errors shown here).
    void reload();
    // After a change of database.
    void databaseChanged();

    // The cost look-ups of the catalog and measure fields: the record found is current and the
    // user is asked whether to go to the cost tab (activationRequested on Yes). Errors shown here.
    void FindMsrCostRecord(const QString& costId);
    void FindImpCostRecord(const QString& costId, const QString& delivType);
    // The catalog's "Filter Measure and Cost tables for the current list".
    void applyCatalogList(const QStringList& costIds);
    // A classification count: the costs filtered to the class.
    void filterBy(const NavigationRequest& request);

    // "Remove Filters and dislay all results".
    void removeFilters();
    // The search box's Enter.
    void applySearch();

    DetailEdit* field(const QString& objectName) const;

Q_SIGNALS:
    // A look-up the user confirmed: the cost tab is to be shown.
    void activationRequested();
    // The row changed (not while loading): the comments window follows with the cost ID and PA.
    void recordChanged(const QString& measCostId, const QString& pa);
    // "Find Implementations that Use this cost" for a record some catalog record uses.
    void findImplementationsRequested(const QString& measCostId);
    // "Go to referenced Technology" for a record with a TechID.
    void technologyRequested(const QString& techId);
    // "Download Table as CSV".
    void downloadRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QWidget* buildDetailArea();
    QWidget* buildKeyPanel();
    QWidget* buildValuesPanel();
    QWidget* buildDescriptionPanel();
    QWidget* buildStrip();
    QWidget* buildSearchStrip();
    void buildGrid();
    void addGridCommands();

    void showRow();
    void showComment();
    void showSections();
    // Runs a list operation that may load the costs: errors shown, the page shown afresh.
    template <typename Action> void listAction(Action&& action);
    void afterListChange();
    void fitValidityLabel();
    void usedBoxClicked();
    void columnBoxClicked();
    void goToTechnology();
    void findImplementations();
    void confirmFound(const CostLookupOutcome& outcome);

    CostList m_list;
    CostDetailSections m_sections;
    bool m_loading = false;

    QWidget* m_strip = nullptr;
    QLabel* m_validity = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_removeFilters = nullptr;
    QCheckBox* m_classification = nullptr;
    QCheckBox* m_applicability = nullptr;
    QCheckBox* m_showAll = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_searchField = nullptr;
    QScrollArea* m_detailArea = nullptr;
    QWidget* m_keyPanel = nullptr;
    QWidget* m_valuesPanel = nullptr;
    QWidget* m_descriptionPanel = nullptr;
    QToolButton* m_showMore = nullptr;
    QCheckBox* m_reviewComment = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    DataGridView* m_grid = nullptr;
};

} // namespace vanto
