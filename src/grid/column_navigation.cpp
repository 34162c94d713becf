/*
 * Works in two passes: the first resolves each requested value and leaves at the first miss, so
 * the second starts changing columns only once the whole request is known to fit.
 */
#include "grid/column_navigation.h"

namespace vanto {

std::optional<QString> ApplyNavigationFilters(const NavigationRequest& request, GridColumns& columns) {
    std::vector<std::pair<int, QString>> narrowed;
    for (const auto& [field, value] : request.columnFilters()) {
        const int column = FindColumnByField(columns, field);
        // A missing column has a negative index, which must not reach columns[column].
        const std::optional<QString> listed =
            column >= 0 ? navigation_detail::listedValue(columns[column].pickList, value) : std::nullopt;
        if (!listed)
            return NavigationMissMessage(request.target);
        narrowed.emplace_back(column, *listed);
    }
    for (const auto& [column, value] : narrowed) {
        columns[column].pickList = QStringList{value};
        columns[column].titleState = TitleState::Filtered;
    }
    return std::nullopt;
}

} // namespace vanto
