/*
 * Runs the technology-cost grid without its window: it turns the selected options into a
 * statement, opens the data set, prepares the columns and narrows the rows on the client. load
 * builds the statement and reload reuses it; both end in run, which resets boxes, filters and
 * title states. Filter changes go through applyFilters, which remembers a record routine and a
 * column expression and joins the latter with the used-costs rule. Pick lists are rebuilt after a
 * filter action, and row counts are those after filtering. Navigation and look-ups call ensureOpen
 * first, so they may trigger a load.
 */
#include "browse/cost_list.h"

#include "browse/catalog_columns.h"
#include "db/dataset_guards.h"
#include "grid/dataset_row.h"
#include "grid/filter_expression.h"
#include "model/selection_options.h"

#include <memory>

namespace vanto {

namespace {

const QString kCostIdField = QStringLiteral("MeasCostID");

// Parses the text once and resolves its field names to indexes up front, so testing a record needs
// no name search. The shared pointer keeps the expression alive as long as some copy of the
// returned predicate. Empty text gives an empty predicate, which lets run clear the filters while
// the data set is still closed.
DataSet::RecordPredicate compiledFilter(const DataSet& data, const QString& text) {
    if (text.isEmpty())
        return {};
    auto expression = std::make_shared<FilterExpression>(FilterExpression::parse(text));
    expression->bind([&data](const QString& field) -> std::optional<int> {
        const int index = data.fieldIndex(field);
        return index < 0 ? std::nullopt : std::optional<int>(index);
    });
    return [expression](const DataSet& filtered, int record) {
        return expression->evaluate(DataSetRow(filtered, record));
    };
}

QString combinedFilter(bool usedOnly, const QString& columnExpression) {
    if (!usedOnly)
        return columnExpression;
    if (columnExpression.isEmpty())
        return kUsedCostsFilter;
    // kUsedCostsFilter contains an OR, so both sides need brackets: AND normally binds tighter,
    // and the column expression would then restrict the TARN half alone.
    return "(" + kUsedCostsFilter + ") AND (" + columnExpression + ")";
}

void showColumns(GridColumns& columns, const QStringList& fields, bool visible, unsigned color,
                 const MessageSink& report) {
    for (const QString& field : fields) {
        // A field without a column is skipped, so the remaining fields of the group are still
        // updated.
        const int i = ColIndexByName(columns, field, report);
        if (i < 0)
            continue;
        columns[i].visible = visible;
        columns[i].color = color;
    }
}

} // namespace

const QStringList& CostClassificationFields() {
    static const QStringList fields{"UseCategory", "UseSubCategory", "TechGroup", "TechType"};
    return fields;
}

const QStringList& CostApplicabilityFields() {
    static const QStringList fields{"BldgType", "BldgVint", "BldgLoc", "CostQualifier"};
    return fields;
}

void SetUpCostColumns(GridColumns& columns, bool reviewDatabase, const MessageSink& report) {
    ApplyLoadedWidths(columns, kCostFirstColumnWidth);
    ApplyReviewColumns(columns, reviewDatabase, report);
}

// Reads the current row, so the caller must have located the record first; costId is shown as
// passed in.
QString CostFoundQuestion(const DataSet& costs, const QString& costId) {
    const RowReader row(costs);
    return QStringList{"For MeasCostID: " + costId, "Cost Type: " + row.text("CostType"),
                       "Nominal Cost: $" + row.text("NomCostValue") + " per " + row.text("NormUnit"),
                       QStringLiteral("(first occurence of CostID, unadjusted for location)"),
                       QStringLiteral("Go to Cost table for details?")}
        .join(QLatin1Char('\n'));
}

// m_data takes the connection from m_services because the parameter has been moved from by then.
// This relies on m_services being declared before m_data.
CostList::CostList(BrowseServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_data(m_services.connection) {}

bool CostList::load() {
    if (!m_services.connected())
        return false;
    // The validity label and the statement come from the same options object, so the label
    // describes the period that the query uses.
    const SelectionOptions options = m_services.selection();
    m_validityLabel = validityPeriodText(options);
    const StatementText statement = measCostStatement(options);
    m_data.close();
    m_data.setSql(statement.sql());
    m_data.setParams(statement.paramValues());
    // Logged before it runs, so a statement that fails on opening is in the log too.
    if (m_services.sqlLog)
        m_services.sqlLog->logStatement(statement.logHeader, statement.loggedSql());
    return run();
}

bool CostList::reload() {
    // Without SQL there has been no load yet. Otherwise the stored statement and parameters run
    // again, so options changed since then take effect at the next load, not here.
    if (m_data.sql().isEmpty())
        return load();
    if (!m_services.connected())
        return false;
    m_data.close();
    return run();
}

bool CostList::run() {
    {
        // The inner block ends this guard before notBusy and loaded, so slots connected to loaded
        // run with the guard already released.
        ControlsDisabled disabled(m_data);
        fillCaches();
        // Must precede applyFilters, which reads m_showAll: with the box ticked and no expression
        // the filter text is empty, and no predicate bound to the previous result's field indexes
        // survives the open.
        m_showAll = m_classificationFields = m_applicabilityFields = true;
        applyFilters(RecordFilter::None, {});
        m_data.open();
        // Columns are created on the first run and reused later, which is why title states left
        // from earlier filters have to be cleared below.
        if (m_columns.empty())
            m_columns = ColumnsForFields(m_data);
        // The reloaded rows are unfiltered, so no title may stay blue.
        ClearTitleStates(m_columns);
        SetUpCostColumns(m_columns, m_services.reviewDatabase(), m_services.report);
        // Needs the open data set, since the pick lists are filled from it.
        applyColumnBoxes();
        m_data.first();
    }
    m_services.notBusy();
    Q_EMIT loaded();
    return true;
}

void CostList::closeData() {
    m_data.close();
    // Empty caches make the next run read them again. The SQL text and the columns are kept.
    m_caches = CostCaches();
}

bool CostList::ensureOpen() {
    return m_data.isOpen() || load();
}

void CostList::fillCaches() {
    if (!m_services.connection)
        return;
    for (const QString& message : FillCostCaches(*m_services.connection, m_caches))
        m_services.tell(message);
}

// Builds the routine for m_recordFilter, so applyFilters must store the new kind first. None gives
// an empty callback, which applyFilters reads as no record filter.
DataSet::FilterRecordCallback CostList::recordFilterRoutine() const {
    SearchContext context;
    context.fieldChoice = fieldChoice;
    switch (m_recordFilter) {
    case RecordFilter::Search:
        return MakeRecordFilter(RecordFilterHandler::CostSearch, m_data, m_columns, context, searchText,
                                m_services.report);
    case RecordFilter::PickList:
        return MakeRecordFilter(RecordFilterHandler::CostPickList, m_data, m_columns, context, {});
    case RecordFilter::None:
        break;
    }
    return {};
}

void CostList::applyFilters(RecordFilter recordFilter, const QString& columnExpression) {
    m_recordFilter = recordFilter;
    m_columnExpression = columnExpression;
    DataSet::FilterRecordCallback routine = recordFilterRoutine();
    const QString text = combinedFilter(!m_showAll, m_columnExpression);
    // Worked out before the routine is moved into the data set, as a moved-from callback can no
    // longer be tested.
    const bool filtered = routine || !text.isEmpty();
    // Filtering is off while routine and text are swapped, so no half-changed pair is applied.
    m_data.setFiltered(false);
    m_data.setOnFilterRecord(std::move(routine));
    m_data.setFilter(text, compiledFilter(m_data, text));
    m_data.setFiltered(filtered);
}

// Passes the stored filter kind and expression back in, so they stay in force beside the new rule.
// On a closed data set the choice is just remembered, and the next run ticks the box again.
int CostList::setShowAllCostRecords(bool showAll) {
    m_showAll = showAll;
    if (m_data.isOpen())
        applyFilters(m_recordFilter, m_columnExpression);
    return rowCount();
}

void CostList::setColumnBoxes(bool classificationFields, bool applicabilityFields) {
    m_classificationFields = classificationFields;
    m_applicabilityFields = applicabilityFields;
    applyColumnBoxes();
}

void CostList::applyColumnBoxes() {
    const unsigned applicabilityColor = m_services.colors ? m_services.colors->applicabilityFields : 0;
    showColumns(m_columns, CostClassificationFields(), m_classificationFields,
                m_services.classificationColor(), m_services.report);
    showColumns(m_columns, CostApplicabilityFields(), m_applicabilityFields, applicabilityColor,
                m_services.report);
    if (m_data.isOpen())
        FillColumnPickLists(m_columns, m_data, 0, false);
}

// Drops the routine and the expression but keeps the "Show All" rule: with that box unticked,
// unused costs stay hidden.
int CostList::removeFilters() {
    if (!m_data.isOpen())
        return 0;
    applyFilters(RecordFilter::None, {});
    m_data.setIndexFieldNames(kCostIdField);
    ClearTitleStates(m_columns);
    RefillAllPickLists(m_columns, m_data);
    return rowCount();
}

std::optional<int> CostList::applySearch() {
    if (!m_data.isOpen() || searchText.isEmpty())
        return std::nullopt;
    // A search replaces the column expression. If it leaves no rows, the pick lists take over, and
    // the returned count is theirs.
    applyFilters(RecordFilter::Search, {});
    if (m_data.isEmpty()) {
        applyFilters(RecordFilter::PickList, {});
        m_services.tell(kSearchFellBack);
    }
    RefillAllPickLists(m_columns, m_data);
    return rowCount();
}

int CostList::filterChange() {
    if (!m_data.isOpen())
        return 0;
    applyFilters(RecordFilter::PickList, {});
    RefillAllPickLists(m_columns, m_data);
    return rowCount();
}

int CostList::columnFilterChange() {
    if (!m_data.isOpen())
        return 0;
    // Keeps the record filter and replaces the expression alone, so a column filter narrows a
    // search result further; filterChange, by contrast, drops both the search and the expression.
    applyFilters(m_recordFilter, ColumnFilterText(m_data, m_columns));
    RefillAllPickLists(m_columns, m_data);
    return rowCount();
}

int CostList::applyCatalogList(const QStringList& costIds) {
    // Both branches leave normal titles, so MeasCostID becomes the one filtered column. They
    // differ in the box: load ticks it, while removeFilters leaves it as it is.
    if (m_data.isOpen())
        removeFilters();
    else if (!load())
        return 0;
    const int i = FindColumnByField(m_columns, kCostIdField);
    if (i < 0)
        return rowCount();
    m_columns[i].pickList = costIds;
    // The list and the filtered title must both be set before filterChange, which tests the pick
    // lists of filtered columns.
    m_columns[i].titleState = TitleState::Filtered;
    return filterChange();
}

// An empty result means that the class was applied or that the costs could not be opened.
std::optional<QString> CostList::applyNavigation(const NavigationRequest& request) {
    if (!ensureOpen())
        return std::nullopt;
    // Hidden columns take no part in the pick-list test, so the class columns must show.
    if (!m_classificationFields)
        setColumnBoxes(true, m_applicabilityFields);
    removeFilters();
    auto miss = ApplyNavigationToColumns(request, m_columns);
    if (!miss)
        filterChange();
    return miss;
}

// Three outcomes: an empty message when the costs could not be opened, the not-found text, or the
// question with the located row left current.
CostLookupOutcome CostList::findMsrCostRecord(const QString& costId) {
    if (!ensureOpen())
        return {};
    if (!m_data.locate(kCostIdField, costId))
        return {false, kCostRecordNotFound};
    return {true, CostFoundQuestion(m_data, costId)};
}

CostLookupOutcome CostList::findImpCostRecord(const QString& costId, const QString& delivType) {
    if (!ensureOpen())
        return {};
    const QString keys = QStringLiteral("MeasCostID;DelivType");
    // The exact delivery type is tried first, and "Any" is tried when that fails, so a specific
    // record wins over a general one.
    if (!m_data.locate(keys, {costId, delivType}) && !m_data.locate(keys, {costId, QStringLiteral("Any")}))
        return {false, kNoCostForDeliveryType};
    return {true, CostFoundQuestion(m_data, costId)};
}

QString CostList::referencedTechnology() const {
    return m_data.isOpen() ? RowReader(m_data).text("TechID") : QString();
}

QString CostList::currentCostId() const {
    return m_data.isOpen() ? RowReader(m_data).text("MeasCostID") : QString();
}

// Tests NumUses alone, so a TARN record that the unticked box still shows can be reported as
// unused.
bool CostList::currentCostUsed() const {
    return m_data.isOpen() && RowReader(m_data).number("NumUses") > 0;
}

} // namespace vanto
