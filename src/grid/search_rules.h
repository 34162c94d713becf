#pragma once

#include "grid/filter_expression.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vanto {

// Upper-cases the letters a-z only; every other character, accented letters included, is kept.
QString UpperCaseAsciiLetters(QString text);

// A search box's text, upper-cased and split once: at its first " AND " when it has one (both
// parts must occur), else at its first " OR " (either part). The left part is right-trimmed, the
// right part trimmed; an unsplit text is used as it is. So 'x and y or z' needs X and 'Y OR Z'.
struct SearchTerms {
    enum class Join { Single, All, Any };
    Join join = Join::Single;
    QString first;
    QString second;

    // No text: the search takes no part in the row test.
    bool isEmpty() const { return join == Join::Single && first.isEmpty(); }
};

SearchTerms ParseSearchText(const QString& text);

// Plain substring tests of the terms in a haystack built by BuildHaystack.
bool SearchMatches(const SearchTerms& terms, QStringView haystack);

// The text a row is searched in: its searched fields joined by "|", letters a-z upper-cased.
QString BuildHaystack(const QStringList& fields);
QString BuildHaystack(const FieldAccess& row, const std::vector<int>& columns);

// The tables with a field chooser beside their search box.
enum class SearchTable { Catalog, Measures, Costs };

// The items of the table's field chooser.
QStringList SearchChoices(SearchTable table);
// The fields searched for a chooser item; -1 (nothing chosen) is the first item, an index
// outside the list gives no fields and so an empty haystack.
QStringList SearchFields(SearchTable table, int choice);
// The technology search by its box's label: IDs or descriptions.
QStringList TechnologySearchFields(const QString& searchLabel);
QStringList CommentSearchFields();
// The support tables: EUL by name, any other table by its first three fields and the fourth
// when the grid shows more than two columns.
QStringList SupportSearchFields(const QString& table, const QStringList& rowFields, int gridColumnCount);

// A grid column as the pick-list test sees it.
struct ColumnFilter {
    int column = -1; // the data set column of the grid column's field
    bool visible = true;
    bool filtered = false; // its title is bold and blue: the pick list is the accepted set
    QStringList pickList;
};

// The pick-list test: for every visible filtered column the row's value must be one of the
// pick list's values, letter case ignored; an empty value accepts empty and null fields.
// Hidden columns take no part.
class PickListTest {
public:
    PickListTest() = default;
    explicit PickListTest(const std::vector<ColumnFilter>& columns);

    bool isEmpty() const { return m_tests.empty(); }
    // Stops at the first failing column.
    bool accepts(const FieldAccess& row) const;

private:
    struct Accepted {
        int column;
        QSet<QString> values; // case-folded
    };
    std::vector<Accepted> m_tests;
};

// The record test of the searchable grids: the search (when given and not empty) over the
// haystack of the search columns, then, for rows still accepted, the pick lists.
class RecordFilter {
public:
    RecordFilter(std::optional<SearchTerms> search, std::vector<int> searchColumns,
                 PickListTest pickLists = {});

    bool accepts(const FieldAccess& row) const;

private:
    std::optional<SearchTerms> m_search;
    std::vector<int> m_searchColumns;
    PickListTest m_pickLists;
};

} // namespace vanto
