#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace vanto {

inline const QString kAnyClass = QStringLiteral("Any");

// The ex-ante tables a classification count leads to.
enum class NavTarget { Catalog, Measures, Costs };

// The page of PageControl1 that shows the target, and its caption.
QString TargetPageName(NavTarget target);
QString TargetPageCaption(NavTarget target);

// A request to show one ex-ante table filtered by classification codes; "Any" leaves a column
// unfiltered. The target page applies it through its columns' pick lists.
struct NavigationRequest {
    NavTarget target = NavTarget::Measures;
    QString useCategory = kAnyClass;
    QString useSubCategory = kAnyClass;
    QString techGroup = kAnyClass;
    QString techType = kAnyClass;

    // The (field, value) pairs of the four classification columns whose value is not "Any", in
    // the order UseCategory, UseSubCategory, TechGroup, TechType.
    std::vector<std::pair<QString, QString>> columnFilters() const;
    bool operator==(const NavigationRequest&) const = default;
};

// What the target page shows when a requested value is not among its column's values.
QString NavigationMissMessage(NavTarget target);

// The pick-list state of a column, for grids that keep their columns in a form of their own.
struct NavigationColumn {
    QStringList pickList;  // the distinct values shown, or the accepted ones when filtered
    bool filtered = false; // bold blue title
};

// The same rule over columns found by a lookup (a callable taking a field name and returning a
// NavigationColumn*, nullptr for a missing column).
template <typename ColumnLookup>
std::optional<QString> ApplyNavigationFilters(const NavigationRequest& request, ColumnLookup&& columnFor);

// A request for the technologies page: the technologies of one type (a count of technologies)
// or the branch command "View Technologies for this branch".
struct TechnologyRequest {
    enum class Kind { ShowType, ViewBranch };
    Kind kind = Kind::ShowType;
    QString techGroup;
    QString techType;
    int typeIndex = 0;
    bool operator==(const TechnologyRequest&) const = default;
};

// --- implementation of the template

namespace navigation_detail {
// The pick list's own spelling of the value, which it holds once whatever the letter case.
std::optional<QString> listedValue(const QStringList& pickList, const QString& value);
} // namespace navigation_detail

template <typename ColumnLookup>
std::optional<QString> ApplyNavigationFilters(const NavigationRequest& request, ColumnLookup&& columnFor) {
    std::vector<std::pair<NavigationColumn*, QString>> narrowed;
    for (const auto& [field, value] : request.columnFilters()) {
        NavigationColumn* column = columnFor(field);
        const std::optional<QString> listed =
            column ? navigation_detail::listedValue(column->pickList, value) : std::nullopt;
        if (!listed)
            return NavigationMissMessage(request.target);
        narrowed.emplace_back(column, *listed);
    }
    for (auto& [column, value] : narrowed) {
        column->pickList = QStringList{value};
        column->filtered = true;
    }
    return std::nullopt;
}

// "Measure ID:" of the catalog asks the measures tab for a measure (LoadImpMeasure); the page that
// answers fills in the outcome, and its message is shown when the measure was not found.
struct MeasureLoadRequest {
    QString measureId;
    QString qualifierId;
    bool answered = false;
    bool found = false;
    QString message;
};

} // namespace vanto

Q_DECLARE_METATYPE(vanto::NavigationRequest)
Q_DECLARE_METATYPE(vanto::TechnologyRequest)
