#pragma once

#include "browse/catalog_list_filter.h"
#include "browse/catalog_panel.h"
#include "db/dataset.h"
#include "grid/column_navigation.h"
#include "grid/record_filter.h"
#include "session/page_services.h"

#include <QObject>
#include <QString>
#include <optional>

namespace vanto {

// The catalog field chooser's items used by the navigation into the catalog.
inline constexpr int kCatalogSearchMeasureID = 3;
inline constexpr int kCatalogSearchCostFields = 4;

// The measure catalog without its window: the catalog data set (PgQ_Implement) and the grid's
// columns, the search box's state, the load under the data-selection options and the filters.
class CatalogList : public QObject {
    Q_OBJECT
public:
    explicit CatalogList(BrowseServices services, QObject* parent = nullptr);

    DataSet& dataSet() { return m_data; }
    const DataSet& dataSet() const { return m_data; }
    GridColumns& columns() { return m_columns; }
    const GridColumns& columns() const { return m_columns; }
    const BrowseServices& services() const { return m_services; }

    // The search box and the field chooser (-1: nothing chosen).
    QString searchText;
    int fieldChoice = -1;

    // LoadMeasureCatalog: the statement from the options, logged, run, and the grid prepared
    // for a client width. False when the connection check fails (nothing is loaded). Throws
    // DbError when the statement fails.
    bool load(int clientWidth);
    // "Reload Table": the statement as it stands, run again.
    bool reload(int clientWidth);
    bool isOpen() const { return m_data.isOpen(); }
    // "valid for entire period: ..." above the panels.
    const QString& validityLabel() const { return m_validityLabel; }

    // "Remove Measure List Filters": search box emptied, filters removed, sorted by
    // ImplementationID, every pick list rebuilt, every title normal. Returns the row count.
    int removeFilters();
    // A search of the search box's text (nothing for an empty box); the row count, if run.
    std::optional<int> applySearch();
    // After a column filter changed. Returns the row count.
    int filterChange();

    // "Find Implementations for this Measure" / "... that Use this cost" once the catalog tab is
    // shown: loaded when closed, filters removed, the ID searched in the chosen fields.
    bool findById(const QString& id, int choice, int clientWidth);
    // A classification count: the catalog filtered to the class through its columns' pick lists;
    // the miss message when a value is not among them (nothing changes then).
    std::optional<QString> applyNavigation(const NavigationRequest& request, int clientWidth);

    CatalogPanel panel() const { return catalogPanelFor(m_data); }
    DetailField comment(CatalogComment choice) const { return catalogCommentFor(m_data, choice); }
    CatalogListFilter listIds() const { return CatalogListIds(m_data); }

    int rowCount() const { return m_data.recordCount(); }

Q_SIGNALS:
    // The data set was (re)opened and the columns prepared.
    void loaded();

private:
    SearchGrid searchGrid();
    bool run(int clientWidth);
    bool ensureOpen(int clientWidth);

    BrowseServices m_services;
    DataSet m_data;
    GridColumns m_columns;
    QString m_validityLabel;
};

} // namespace vanto
