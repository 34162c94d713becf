/*
 * Runs the catalog statement and keeps the data set, the grid columns and the search state in
 * step. A load builds a new statement from the selection options, a reload runs the stored one
 * again, and both end in run(), which clears old filters before opening and prepares columns and
 * pick lists afterwards. Searches and column filters then work on the open data set through a
 * SearchGrid.
 */
#include "browse/catalog_list.h"

#include "browse/catalog_columns.h"
#include "browse/catalog_query.h"

namespace vanto {

namespace {

const QString kLoadingCatalog = QStringLiteral("Loading Measure Catalog data from the server");
const QString kLoadingCatalogOptions = QStringLiteral("Loading Measure Catalog List Options ... ");

void removeRecordFilter(DataSet& data) {
    data.setOnFilterRecord({});
    data.setFilter({}, {});
    data.setFiltered(false);
}

} // namespace

// m_data takes its connection from m_services, so m_services must stay declared before it.
CatalogList::CatalogList(BrowseServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_data(m_services.connection) {}

bool CatalogList::load(int clientWidth) {
    if (!m_services.connected())
        return false;
    const SelectionOptions options = m_services.selection();
    m_validityLabel = validityPeriodText(options);
    const StatementText statement = measureCatalogStatement(options);
    m_data.close();
    m_data.setSql(statement.sql());
    m_data.setParams(statement.paramValues());
    if (m_services.sqlLog)
        m_services.sqlLog->logStatement(statement.logHeader, statement.sql());
    return run(clientWidth);
}

bool CatalogList::reload(int clientWidth) {
    // No statement means no load has been done yet, so the reload becomes a first load.
    if (m_data.sql().isEmpty())
        return load(clientWidth);
    if (!m_services.connected())
        return false;
    m_data.close();
    return run(clientWidth);
}

bool CatalogList::run(int clientWidth) {
    BusyMessage busy(m_services, kLoadingCatalog);
    removeRecordFilter(m_data);
    m_data.open();
    // Built only while there are none; later loads keep the existing columns and prepare them
    // anew.
    if (m_columns.empty())
        m_columns = CatalogGridColumns(m_data);
    // The reloaded rows are unfiltered, so no title may stay blue.
    ClearTitleStates(m_columns);
    SetUpCatalogColumns(m_columns, clientWidth, m_services.reviewDatabase(), m_services.classificationColor(),
                        m_services.report);
    busy.update(kLoadingCatalogOptions);
    FillColumnPickLists(m_columns, m_data, 1);
    Q_EMIT loaded();
    return true;
}

bool CatalogList::ensureOpen(int clientWidth) {
    return m_data.isOpen() || load(clientWidth);
}

// The result points into this object and carries the field choice of the moment, so it is made
// afresh for each operation.
SearchGrid CatalogList::searchGrid() {
    SearchGrid grid;
    grid.dataSet = &m_data;
    grid.columns = &m_columns;
    grid.table = SearchTable::Catalog;
    grid.context.fieldChoice = fieldChoice;
    return grid;
}

int CatalogList::removeFilters() {
    // Emptied even while the catalog is closed; the rest needs open data.
    searchText.clear();
    if (!m_data.isOpen())
        return 0;
    m_data.setIndexFieldNames(QStringLiteral("ImplementationID"));
    return ResetFilters(m_data, m_columns);
}

std::optional<int> CatalogList::applySearch() {
    if (!m_data.isOpen())
        return std::nullopt;
    return ApplySearch(searchGrid(), searchText, m_services.report);
}

int CatalogList::filterChange() {
    return m_data.isOpen() ? ApplyFilterChange(searchGrid()) : 0;
}

bool CatalogList::findById(const QString& id, int choice, int clientWidth) {
    if (!ensureOpen(clientWidth))
        return false;
    // Must come before the ID is stored, because removeFilters() empties searchText.
    removeFilters();
    searchText = id;
    fieldChoice = choice;
    applySearch();
    return true;
}

// An empty result means that the filter was applied or that the catalog could not be loaded.
std::optional<QString> CatalogList::applyNavigation(const NavigationRequest& request, int clientWidth) {
    if (m_data.isOpen())
        removeFilters();
    else if (!load(clientWidth))
        return std::nullopt;
    auto miss = ApplyNavigationToColumns(request, m_columns);
    if (!miss)
        filterChange();
    return miss;
}

} // namespace vanto
