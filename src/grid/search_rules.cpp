/*
 * Turns a search box's text and a grid's pick lists into a yes or no for a row. ParseSearchText
 * upper-cases and splits the text, BuildHaystack joins the row's searched fields in the same
 * letter case, and SearchMatches looks for the terms in it, so both sides must go through the same
 * a-z conversion. RecordFilter runs that search first and hands the surviving rows to
 * PickListTest, which compares case-folded values instead. The searched fields depend on the table
 * and, for some tables, on the chooser's item.
 */
#include "grid/search_rules.h"

#include <utility>

namespace vanto {

namespace {

struct SearchChoice {
    const char* caption;
    QStringList fields;
};

// The position in a list is the chooser's index: SearchChoices returns the captions in this order
// and SearchFields looks the fields up by the same index, so reordering entries changes what an
// index selects. The lists are static, which keeps the returned references valid.
const std::vector<SearchChoice>& ChoicesOf(SearchTable table) {
    static const std::vector<SearchChoice> catalog = {
        {"Catalog ID", {"ImplementationID"}},
        {"Catalog Description", {"Description"}},
        {"Source Description", {"SourceDesc"}},
        {"Measure ID", {"MeasureID"}},
        {"Cost Fields", {"ImpMsrCostID", "ImpStdCostID", "MeasMsrCostID", "MeasStdCostID"}},
        {"Comment Fields", {"Comment", "ReviewComment", "CEVComment"}},
        {"Review Status", {"ReviewStatus"}},
        {"Desc + ID", {"ImplementationID", "Description", "SourceDesc", "MsrDesc"}},
    };
    static const std::vector<SearchChoice> measures = {
        {"Measure ID", {"MeasureID"}},
        {"Measure Description", {"Description"}},
        {"Technology IDs", {"PreTechID", "StdTechID", "MeasTechID"}},
        {"Tech Descriptions", {"PreDesc", "StdDesc", "MeasDesc"}},
        {"Measure Tech ID", {"MeasTechID"}},
        {"Code/Std Tech ID", {"StdTechID"}},
        {"Pre-Existing Tech ID", {"PreTechID"}},
        {"Source Description", {"SourceDesc"}},
        {"Comment", {"Comment"}},
        {"Review Status", {"ReviewStatus"}},
        {"Desc Fields + ID", {"PreDesc", "StdDesc", "MeasDesc", "Description", "MeasureID"}},
    };
    static const std::vector<SearchChoice> costs = {
        {"MeasCost ID", {"MeasCostID"}},        {"Description", {"Description"}},
        {"Source Description", {"SourceDesc"}}, {"Comment", {"Comment"}},
        {"Review Status", {"ReviewStatus"}},    {"Desc + ID", {"MeasCostID", "Description", "SourceDesc"}},
    };
    switch (table) {
    case SearchTable::Catalog:
        return catalog;
    case SearchTable::Measures:
        return measures;
    case SearchTable::Costs:
        return costs;
    }
    // Reached only by a value outside the enumeration.
    return costs;
}

// Splits at the first occurrence of the separator, trimming as the search rule wants.
std::pair<QString, QString> SplitAt(const QString& text, qsizetype at, qsizetype separatorLength) {
    // Leading space stays in the left term. For example, "  ab and  c " becomes "  AB" and "C".
    QString left = text.left(at);
    while (!left.isEmpty() && left.back().isSpace()) {
        left.chop(1);
    }
    return {left, text.mid(at + separatorLength).trimmed()};
}

QChar UpperCaseAsciiLetter(QChar c) {
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

void AppendUpperCased(QString& haystack, QStringView field) {
    for (QChar c : field) {
        haystack += UpperCaseAsciiLetter(c);
    }
}

} // namespace

QString UpperCaseAsciiLetters(QString text) {
    for (QChar& c : text) {
        c = UpperCaseAsciiLetter(c);
    }
    return text;
}

SearchTerms ParseSearchText(const QString& text) {
    const QString upper = UpperCaseAsciiLetters(text);
    // The order of the pairs decides mixed texts: "a or b and c" splits at AND into "A OR B" and
    // "C", and the OR inside the first term is then searched as plain text.
    for (const auto& [separator, join] : {std::pair{QStringLiteral(" AND "), SearchTerms::Join::All},
                                          std::pair{QStringLiteral(" OR "), SearchTerms::Join::Any}}) {
        const qsizetype at = upper.indexOf(separator);
        if (at >= 0) {
            auto [first, second] = SplitAt(upper, at, separator.size());
            return {join, first, second};
        }
    }
    return {SearchTerms::Join::Single, upper, {}};
}

bool SearchMatches(const SearchTerms& terms, QStringView haystack) {
    switch (terms.join) {
    case SearchTerms::Join::All:
        // An empty term is contained in every haystack, so "x and " asks for X alone, while "x or
        // " matches every row.
        return haystack.contains(terms.first) && haystack.contains(terms.second);
    case SearchTerms::Join::Any:
        return haystack.contains(terms.first) || haystack.contains(terms.second);
    case SearchTerms::Join::Single:
        return haystack.contains(terms.first);
    }
    return false;
}

QString BuildHaystack(const QStringList& fields) {
    return UpperCaseAsciiLetters(fields.join(u'|'));
}

QString BuildHaystack(const FieldAccess& row, const std::vector<int>& columns) {
    QString haystack;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            // The separator keeps a term from matching across two fields: "AB" and "CD" give
            // "AB|CD", in which "BC" is not found.
            haystack += u'|';
        }
        AppendUpperCased(haystack, row.text(columns[i]));
    }
    return haystack;
}

QStringList SearchChoices(SearchTable table) {
    QStringList captions;
    for (const SearchChoice& choice : ChoicesOf(table)) {
        captions.append(QString::fromLatin1(choice.caption));
    }
    return captions;
}

QStringList SearchFields(SearchTable table, int choice) {
    const std::vector<SearchChoice>& choices = ChoicesOf(table);
    const int index = choice < 0 ? 0 : choice;
    return index < static_cast<int>(choices.size()) ? choices[index].fields : QStringList();
}

QStringList TechnologySearchFields(const QString& searchLabel) {
    return {searchLabel == QLatin1StringView("Search for TechIDs with:") ? QStringLiteral("TechID")
                                                                         : QStringLiteral("Tech Desc")};
}

QStringList CommentSearchFields() {
    return {QStringLiteral("comment"), QStringLiteral("fn1val")};
}

QStringList SupportSearchFields(const QString& table, const QStringList& rowFields, int gridColumnCount) {
    if (table == QLatin1StringView("EUL")) {
        return {QStringLiteral("EUL_ID"), QStringLiteral("Description"), QStringLiteral("Comment")};
    }
    // mid clips at the end of the list, so a table with fewer fields yields those it has.
    return rowFields.mid(0, gridColumnCount > 2 ? 4 : 3);
}

PickListTest::PickListTest(const std::vector<ColumnFilter>& columns) {
    for (const ColumnFilter& column : columns) {
        if (!column.visible || !column.filtered) {
            continue;
        }
        Accepted accepted{column.column, {}};
        // A filtered column with an empty pick list still gets a test, with an empty set, and
        // accepts then rejects every row.
        for (const QString& value : column.pickList) {
            accepted.values.insert(value.toCaseFolded());
        }
        m_tests.push_back(std::move(accepted));
    }
}

bool PickListTest::accepts(const FieldAccess& row) const {
    for (const Accepted& test : m_tests) {
        // The row's text is folded like the stored values; without the same folding on both sides
        // "ex" would miss "EX".
        if (!test.values.contains(row.text(test.column).toCaseFolded())) {
            return false;
        }
    }
    return true;
}

RecordFilter::RecordFilter(std::optional<SearchTerms> search, std::vector<int> searchColumns,
                           PickListTest pickLists)
    : m_search(std::move(search)), m_searchColumns(std::move(searchColumns)),
      m_pickLists(std::move(pickLists)) {}

bool RecordFilter::accepts(const FieldAccess& row) const {
    // An empty search would match every row anyway; checking for it first spares building the
    // haystack.
    if (m_search && !m_search->isEmpty() && !SearchMatches(*m_search, BuildHaystack(row, m_searchColumns))) {
        return false;
    }
    return m_pickLists.accepts(row);
}

} // namespace vanto
