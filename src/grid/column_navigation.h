#pragma once

#include "grid/grid_columns.h"
#include "model/navigation.h"

#include <QString>
#include <optional>

namespace vanto {

// Applies a request to a target grid's columns (found by field, letter case ignored; a missing
// column counts as a miss). Every requested value must be among its column's pick-list values
// (letter case ignored); then each such column's pick list becomes that one value and its title
// turns filtered (blue), and the result is empty: the page then applies its column filters. On a
// miss no column is changed and the miss message is returned.
std::optional<QString> ApplyNavigationFilters(const NavigationRequest& request, GridColumns& columns);

} // namespace vanto
