/*
 * Turns a request for the catalog, measures or costs table into a page name, a caption, column
 * filters and the message for a miss. ApplyNavigationFilters in the header asks columnFilters for
 * the wanted values and finds each through listedValue before it changes a column, so a single
 * miss leaves the columns as they were.
 */
#include "model/navigation.h"

namespace vanto {

QString TargetPageName(NavTarget target) {
    switch (target) {
    case NavTarget::Catalog:
        return QStringLiteral("TabMeasImp");
    case NavTarget::Measures:
        return QStringLiteral("TabMeasures");
    // Costs leaves the switch for the final return, so the function still has a value for a number
    // outside the enum.
    case NavTarget::Costs:
        break;
    }
    return QStringLiteral("TabCosts");
}

QString TargetPageCaption(NavTarget target) {
    switch (target) {
    case NavTarget::Catalog:
        return QStringLiteral("Measure Catalog");
    case NavTarget::Measures:
        return QStringLiteral("   Measures   ");
    case NavTarget::Costs:
        break;
    }
    return QStringLiteral("Technology Costs");
}

std::vector<std::pair<QString, QString>> NavigationRequest::columnFilters() const {
    const std::pair<QString, const QString*> columns[] = {
        {QStringLiteral("UseCategory"), &useCategory},
        {QStringLiteral("UseSubCategory"), &useSubCategory},
        {QStringLiteral("TechGroup"), &techGroup},
        {QStringLiteral("TechType"), &techType},
    };
    std::vector<std::pair<QString, QString>> filters;
    for (const auto& [field, value] : columns) {
        // The comparison is case-sensitive: "any" would count as a real filter value.
        if (*value != kAnyClass)
            filters.emplace_back(field, *value);
    }
    return filters;
}

QString NavigationMissMessage(NavTarget target) {
    if (target == NavTarget::Measures)
        return QStringLiteral("With the existing Status Options, no records meet the criteria.");
    return QStringLiteral("With the existing Date & Status Options, no records meet the criteria.");
}

namespace navigation_detail {
std::optional<QString> listedValue(const QStringList& pickList, const QString& value) {
    for (const QString& listed : pickList) {
        // The listed spelling is returned because it becomes the column's new pick list: "hvac"
        // finds "HVAC".
        if (listed.compare(value, Qt::CaseInsensitive) == 0)
            return listed;
    }
    return std::nullopt;
}
} // namespace navigation_detail

} // namespace vanto
