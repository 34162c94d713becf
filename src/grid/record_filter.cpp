/*
 * Filters the records of a data set, either through a record callback that tests search text and
 * pick lists or through a predicate that evaluates a parsed expression. For the callback, a
 * handler selects a rule, and the rule, columns and search text go into a RecordTest that is built
 * once and then asked about single records. The test copies the accepted values, so later changes
 * to the columns take effect only when a filter is applied again. Pick lists are both input and
 * output: they define the filter first and are then refilled from the rows that remain.
 */
#include "grid/record_filter.h"

#include "grid/dataset_row.h"
#include "grid/filter_expression.h"
#include "model/folded_text.h"

#include <memory>

namespace vanto {

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

SearchTable SearchTableOf(FilterTable table) {
    switch (table) {
    case FilterTable::Measures:
        return SearchTable::Measures;
    case FilterTable::Costs:
        return SearchTable::Costs;
    default:
        return SearchTable::Catalog;
    }
}

// Clears both kinds of filter, since an expression set by ApplyFilterText would otherwise stay
// installed beside a new callback.
void RemoveFilters(DataSet& dataSet) {
    dataSet.setFiltered(false);
    dataSet.setFilter({}, {});
    dataSet.setOnFilterRecord({});
}

// Filtering is switched off while the callback changes, so the rows are evaluated once.
void FilterBy(DataSet& dataSet, DataSet::FilterRecordCallback callback) {
    dataSet.setFiltered(false);
    dataSet.setOnFilterRecord(std::move(callback));
    dataSet.setFiltered(true);
}

// A negative or too large index means the last column. Without columns the result is -1, and the
// loop in ColumnFilterText does not run.
int LastIndex(const GridColumns& columns, int last) {
    const int count = static_cast<int>(columns.size());
    return last < 0 || last >= count ? count - 1 : last;
}

} // namespace

// Nothing, as opposed to an empty list, means the table cannot be searched, which RecordTest
// records as unsupported.
std::optional<QStringList> SearchedFields(FilterTable table, const SearchContext& context,
                                          const DataSet& dataSet) {
    switch (table) {
    case FilterTable::Catalog:
    case FilterTable::Measures:
    case FilterTable::Costs:
        return SearchFields(SearchTableOf(table), context.fieldChoice);
    case FilterTable::Technologies:
        return TechnologySearchFields(context.techSearchLabel);
    case FilterTable::SupportTables:
        return SupportSearchFields(context.supportTable, dataSet.fieldNames(), context.supportGridColumns);
    case FilterTable::Comments:
        return CommentSearchFields();
    case FilterTable::Other:
        break;
    }
    return std::nullopt;
}

// Resolves fields, search terms and folded pick lists once, so that accepts() has only cells to
// read. The stored field indexes come from this data set, so accepts() needs one with the same
// field order.
RecordTest::RecordTest(FilterTable table, const SearchContext& context, const DataSet& dataSet,
                       const GridColumns& columns, const QString& searchText, bool pickComply, bool search) {
    if (search && !searchText.isEmpty()) {
        const std::optional<QStringList> fields = SearchedFields(table, context, dataSet);
        m_unsupported = !fields;
        m_search = fields.has_value();
        if (fields) {
            const SearchTerms terms = ParseSearchText(searchText);
            m_join = terms.join;
            m_first = SubstringFinder(Utf8(terms.first));
            m_second = SubstringFinder(Utf8(terms.second));
            for (const QString& field : *fields) {
                // A missing field is kept as -1, and searchMatches then adds only its separator.
                m_searchFields.push_back(dataSet.fieldIndex(field));
            }
        }
    }
    if (!pickComply) {
        return;
    }
    for (const GridColumn& column : columns) {
        const int field = dataSet.fieldIndex(column.field);
        // A hidden column does not filter here even when its title is Filtered, unlike in
        // ColumnFilterText, which does not look at visibility.
        if (!column.visible || column.titleState != TitleState::Filtered || field < 0) {
            continue;
        }
        PickTest test{field, {}};
        for (const QString& value : column.pickList) {
            std::string key = Utf8(value);
            // Folded in the same way as the cells in pickListsAccept, so an accepted "Com" also
            // admits "COM". An empty pick list leaves an empty set, which rejects every record.
            FoldCase(key);
            test.accepted.insert(std::move(key));
        }
        m_pickTests.push_back(std::move(test));
    }
}

bool RecordTest::accepts(const DataSet& dataSet, int record) const {
    // An unsupported search accepts every record and bypasses the pick lists as well.
    if (m_unsupported) {
        return true;
    }
    if (m_search && !searchMatches(dataSet, record)) {
        return false;
    }
    return pickListsAccept(dataSet, record);
}

// Joins the searched fields into one text, so two terms under Join::All may be found in different
// fields. The method is const but writes a shared buffer, as pickListsAccept does, so one test
// must not serve two threads at once.
bool RecordTest::searchMatches(const DataSet& dataSet, int record) const {
    m_haystack.clear();
    for (std::size_t i = 0; i < m_searchFields.size(); ++i) {
        if (i > 0) {
            // The separator keeps a term from matching across two fields: "LED", a missing field
            // and "Lamp" become "LED||LAMP", in which "DL" does not occur.
            m_haystack += '|';
        }
        if (m_searchFields[i] >= 0) {
            dataSet.appendUtf8(record, m_searchFields[i], m_haystack);
        }
    }
    UpperCaseAscii(m_haystack);
    switch (m_join) {
    case SearchTerms::Join::All:
        return m_first.occursIn(m_haystack) && m_second.occursIn(m_haystack);
    case SearchTerms::Join::Any:
        return m_first.occursIn(m_haystack) || m_second.occursIn(m_haystack);
    case SearchTerms::Join::Single:
        return m_first.occursIn(m_haystack);
    }
    return false;
}

// A record must pass the test of every filtered column, and within a column one equal value is
// enough. Without tests it passes.
bool RecordTest::pickListsAccept(const DataSet& dataSet, int record) const {
    for (const PickTest& test : m_pickTests) {
        m_cell.clear();
        dataSet.appendUtf8(record, test.field, m_cell);
        FoldCase(m_cell);
        if (!test.accepted.contains(m_cell)) {
            return false;
        }
    }
    return true;
}

// Builds a whole test to check a single record and reports an unsupported search on each call;
// MakeRecordFilter builds one test for many records. The search text is used as given here,
// whereas MakeRecordFilter upper-cases its ASCII letters first.
bool FilterGrid(const DataSet& dataSet, int record, const GridColumns& columns, FilterTable table,
                const SearchContext& context, const QString& s, bool pickComply, bool search,
                const MessageSink& report) {
    const RecordTest test(table, context, dataSet, columns, s, pickComply, search);
    if (test.searchUnsupported() && report) {
        report(kSearchNotSupported);
    }
    return test.accepts(dataSet, record);
}

HandlerRule RuleOf(RecordFilterHandler handler) {
    switch (handler) {
    case RecordFilterHandler::ImplementSearch:
        return {FilterTable::Catalog, true, true};
    case RecordFilterHandler::ImplementPickList:
        return {FilterTable::Catalog, false, true};
    case RecordFilterHandler::MeasDefnSearch:
        return {FilterTable::Measures, true, true};
    case RecordFilterHandler::MeasDefnPickList:
        return {FilterTable::Measures, false, true};
    case RecordFilterHandler::CostSearch:
        return {FilterTable::Costs, true, true};
    case RecordFilterHandler::CostPickList:
        return {FilterTable::Costs, false, true};
    case RecordFilterHandler::TechnologyFilterRecord:
        return {FilterTable::Technologies, true, false};
    case RecordFilterHandler::CommentFilterRecord:
        return {FilterTable::Comments, true, false};
    case RecordFilterHandler::SupportFilterRecord:
        return {FilterTable::SupportTables, true, false};
    }
    // With both flags off, the resulting test accepts every record.
    return {FilterTable::Other, false, false};
}

DataSet::FilterRecordCallback MakeRecordFilter(RecordFilterHandler handler, const DataSet& dataSet,
                                               const GridColumns& columns, const SearchContext& context,
                                               const QString& searchBoxText, const MessageSink& report) {
    const HandlerRule rule = RuleOf(handler);
    auto test = std::make_shared<const RecordTest>(rule.table, context, dataSet, columns,
                                                   UpperCaseAsciiLetters(searchBoxText), rule.pickComply,
                                                   rule.search);
    // Reported once while the filter is being built, not for each record.
    if (test->searchUnsupported() && report) {
        report(kSearchNotSupported);
    }
    // Captures only the shared test, so the callback does not refer to the columns or the context
    // and its copies stay cheap.
    return [test](const DataSet& filtered, int record, bool& accept) {
        accept = test->accepts(filtered, record);
    };
}

RecordFilterHandler SearchHandlerOf(SearchTable table) {
    switch (table) {
    case SearchTable::Measures:
        return RecordFilterHandler::MeasDefnSearch;
    case SearchTable::Costs:
        return RecordFilterHandler::CostSearch;
    case SearchTable::Catalog:
        break;
    }
    return RecordFilterHandler::ImplementSearch;
}

RecordFilterHandler PickListHandlerOf(SearchTable table) {
    switch (table) {
    case SearchTable::Measures:
        return RecordFilterHandler::MeasDefnPickList;
    case SearchTable::Costs:
        return RecordFilterHandler::CostPickList;
    case SearchTable::Catalog:
        break;
    }
    return RecordFilterHandler::ImplementPickList;
}

std::optional<int> ApplySearch(const SearchGrid& grid, const QString& searchBoxText,
                               const MessageSink& report) {
    // Returns before any filter is touched, so an empty search box leaves the current rows as they
    // are.
    if (searchBoxText.isEmpty()) {
        return std::nullopt;
    }
    DataSet& dataSet = *grid.dataSet;
    RemoveFilters(dataSet);
    FilterBy(dataSet, MakeRecordFilter(SearchHandlerOf(grid.table), dataSet, *grid.columns, grid.context,
                                       searchBoxText, report));
    // Read while the search filter is on, so it tells whether any record passed. If the search
    // finds 0 records and the pick lists alone accept 40, those 40 are shown, the fallback is
    // reported and 40 is returned.
    if (dataSet.isEmpty()) {
        FilterBy(dataSet, MakeRecordFilter(PickListHandlerOf(grid.table), dataSet, *grid.columns,
                                           grid.context, searchBoxText, report));
        if (report) {
            report(kSearchFellBack);
        }
    }
    // Must follow the filtering, because the accepted values were read from these lists. Filtered
    // columns are refilled too: with A, B and C accepted but only A and B left in the rows, the
    // list becomes A and B.
    RefillAllPickLists(*grid.columns, dataSet);
    return dataSet.recordCount();
}

int ApplyFilterChange(const SearchGrid& grid) {
    DataSet& dataSet = *grid.dataSet;
    RemoveFilters(dataSet);
    FilterBy(dataSet,
             MakeRecordFilter(PickListHandlerOf(grid.table), dataSet, *grid.columns, grid.context, {}));
    RefillAllPickLists(*grid.columns, dataSet);
    return dataSet.recordCount();
}

// Leaves the pick lists alone, so a caller that shows them has to refill them.
int ApplyRecordFilter(DataSet& dataSet, const GridColumns& columns, RecordFilterHandler handler,
                      const SearchContext& context, const QString& searchBoxText, const MessageSink& report) {
    RemoveFilters(dataSet);
    FilterBy(dataSet, MakeRecordFilter(handler, dataSet, columns, context, searchBoxText, report));
    return dataSet.recordCount();
}

QString ColumnFilterText(const DataSet& dataSet, const GridColumns& columns, int first, int last,
                         bool firstValueOnly) {
    std::vector<ColumnFilterTerm> terms;
    for (int i = std::max(first, 0); i <= LastIndex(columns, last); ++i) {
        const GridColumn& column = columns[static_cast<std::size_t>(i)];
        // A column whose field is missing is skipped, because bind() fails on an unknown field and
        // the whole expression would then be refused.
        if (column.titleState == TitleState::Filtered && dataSet.fieldIndex(column.field) >= 0) {
            terms.push_back({column.field, column.pickList});
        }
    }
    return ColumnFiltersExpression(terms, firstValueOnly);
}

bool ApplyColumnFilters(DataSet& dataSet, const GridColumns& columns, int first, int last,
                        bool firstValueOnly) {
    return ApplyFilterText(dataSet, ColumnFilterText(dataSet, columns, first, last, firstValueOnly));
}

bool ApplyFilterText(DataSet& dataSet, const QString& text) {
    auto expression = std::make_shared<FilterExpression>(FilterExpression::parse(text));
    const bool bound = expression->bind([&dataSet](const QString& field) -> std::optional<int> {
        const int index = dataSet.fieldIndex(field);
        return index < 0 ? std::nullopt : std::optional<int>(index);
    });
    // Nothing on the data set has changed up to here, so a refused expression leaves the previous
    // filter in force.
    if (!bound) {
        return false;
    }
    DataSet::RecordPredicate predicate;
    // Blank text leaves the predicate empty, as RemoveFilters does.
    if (!expression->isEmpty()) {
        predicate = [expression](const DataSet& filtered, int record) {
            return expression->evaluate(DataSetRow(filtered, record));
        };
    }
    dataSet.setFiltered(false);
    // Replaces only the expression; a callback installed by FilterBy is not touched.
    dataSet.setFilter(text, std::move(predicate));
    dataSet.setFiltered(true);
    return true;
}

// The order matters: the expression is built from the pick lists, which the refill then
// overwrites.
int ApplyExpressionFilterChange(DataSet& dataSet, GridColumns& columns) {
    ApplyColumnFilters(dataSet, columns);
    RefillAllPickLists(columns, dataSet);
    return dataSet.recordCount();
}

// Filters go first so that the lists are refilled without them. The titles must be cleared as
// well, or the refilled lists would count as accepted values the next time a filter is built.
int ResetFilters(DataSet& dataSet, GridColumns& columns) {
    RemoveFilters(dataSet);
    ClearTitleStates(columns);
    RefillAllPickLists(columns, dataSet);
    return dataSet.recordCount();
}

} // namespace vanto
