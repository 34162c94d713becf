#pragma once

#include "db/dataset.h"
#include "grid/grid_columns.h"
#include "grid/search_rules.h"
#include "model/folded_text.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vanto {

// The data sets with a search definition; Other has none.
enum class FilterTable { Catalog, Measures, Costs, Technologies, SupportTables, Comments, Other };

// What decides the searched fields besides the table.
struct SearchContext {
    int fieldChoice = -1;      // catalog, measures, costs: the field chooser's item (-1: none chosen)
    QString techSearchLabel{}; // technologies: the search box's label
    QString supportTable{};    // support tables: the table shown
    int supportGridColumns = 0;
};

inline const QString kSearchNotSupported = QStringLiteral("Search function not supported.");
inline const QString kSearchFellBack =
    QStringLiteral("Search did not find any qualifying records. Original filters replaced.");

// The fields a search reads, in haystack order; nothing for a table without a search.
std::optional<QStringList> SearchedFields(FilterTable table, const SearchContext& context,
                                          const DataSet& dataSet);

// The FilterGrid record test, prepared once per filtering so that the per-record work is one
// UTF-8 haystack built in a reused buffer, upper-cased (a-z only) and plain substring tests, then
// the pick lists of the visible blue columns as sets of case-folded texts.
class RecordTest {
public:
    RecordTest(FilterTable table, const SearchContext& context, const DataSet& dataSet,
               const GridColumns& columns, const QString& searchText, bool pickComply, bool search);

    // A search was asked for on a table without a search definition: every record passes.
    bool searchUnsupported() const { return m_unsupported; }
    bool accepts(const DataSet& dataSet, int record) const;

private:
    struct PickTest {
        int field;
        std::unordered_set<std::string> accepted; // case-folded
    };

    bool searchMatches(const DataSet& dataSet, int record) const;
    bool pickListsAccept(const DataSet& dataSet, int record) const;

    bool m_search = false;
    bool m_unsupported = false;
    SearchTerms::Join m_join = SearchTerms::Join::Single;
    SubstringFinder m_first;
    SubstringFinder m_second;
    std::vector<int> m_searchFields; // -1 for a field the data set lacks: an empty part
    std::vector<PickTest> m_pickTests;
    mutable std::string m_haystack; // reused: one allocation per filtering, not per record
    mutable std::string m_cell;
};

// Whether a record passes the search of s (upper-cased, see ParseSearchText) when `search` is
// set, then, with pickComply, the pick lists of the visible filtered columns. A search on a
// table without a search definition reports kSearchNotSupported and accepts the record.
bool FilterGrid(const DataSet& dataSet, int record, const GridColumns& columns, FilterTable table,
                const SearchContext& context, const QString& s, bool pickComply, bool search,
                const MessageSink& report = {});

// The record-filter handlers of the tables.
enum class RecordFilterHandler {
    ImplementSearch,
    ImplementPickList,
    MeasDefnSearch,
    MeasDefnPickList,
    CostSearch,
    CostPickList,
    TechnologyFilterRecord,
    CommentFilterRecord,
    SupportFilterRecord,
};

struct HandlerRule {
    FilterTable table;
    bool search;
    bool pickComply;
};
HandlerRule RuleOf(RecordFilterHandler handler);

// The data set's filter-record callback for a handler: FilterGrid with the search box's text
// upper-cased, over the grid's pick lists as they are now. An unsupported search is reported
// once, here, not once per record.
DataSet::FilterRecordCallback MakeRecordFilter(RecordFilterHandler handler, const DataSet& dataSet,
                                               const GridColumns& columns, const SearchContext& context,
                                               const QString& searchBoxText, const MessageSink& report = {});

// A grid with a search box and field chooser: catalog, measures or costs.
struct SearchGrid {
    DataSet* dataSet = nullptr;
    GridColumns* columns = nullptr;
    SearchTable table = SearchTable::Catalog;
    SearchContext context;
};

RecordFilterHandler SearchHandlerOf(SearchTable table);
RecordFilterHandler PickListHandlerOf(SearchTable table);

// Applies the search box's text (nothing happens for an empty box): the search filter replaces
// record filter and filter expression; when no row passes, the pick-list filter takes its place
// and kSearchFellBack is reported. Then the visible columns' pick lists are rebuilt and sorted.
// Returns the row count for the count label, nothing for an empty box.
std::optional<int> ApplySearch(const SearchGrid& grid, const QString& searchBoxText,
                               const MessageSink& report);

// After a column filter changed: the pick-list filter replaces record filter and filter
// expression (the search text is not applied), the pick lists are rebuilt and sorted. Returns
// the row count.
int ApplyFilterChange(const SearchGrid& grid);

// Sets one handler as the only record filter and switches filtering on (the comments', the
// technologies' and the support tables' searches). Returns the row count.
int ApplyRecordFilter(DataSet& dataSet, const GridColumns& columns, RecordFilterHandler handler,
                      const SearchContext& context, const QString& searchBoxText,
                      const MessageSink& report = {});

// The expression of the blue columns first..last (last -1: the last column) whose field the data
// set has; see ColumnFiltersExpression.
QString ColumnFilterText(const DataSet& dataSet, const GridColumns& columns, int first = 0, int last = -1,
                         bool firstValueOnly = false);
// Makes that expression the data set's filter and switches filtering on; the record filter,
// if any, stays. False when the text does not compile (nothing then changes).
bool ApplyColumnFilters(DataSet& dataSet, const GridColumns& columns, int first = 0, int last = -1,
                        bool firstValueOnly = false);
// Makes a filter expression the data set's filter and switches filtering on; the record filter,
// if any, stays. False when the text does not compile (nothing then changes).
bool ApplyFilterText(DataSet& dataSet, const QString& text);
// The title click of the costs, comments and support grids: the expression over every column,
// then every visible column's pick list rebuilt and sorted. Returns the row count.
int ApplyExpressionFilterChange(DataSet& dataSet, GridColumns& columns);

// Removes record filter and filter expression, switches filtering off, rebuilds and sorts the
// visible columns' pick lists and returns every title to normal. Returns the row count.
int ResetFilters(DataSet& dataSet, GridColumns& columns);

} // namespace vanto
