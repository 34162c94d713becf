#pragma once

#include "grid/column_navigation.h"
#include "grid/grid_columns.h"

#include <QString>
#include <map>
#include <optional>

namespace vanto {

class DataSet;

inline const QString kCatalogDescriptionTitle = QStringLiteral("Measure Catalog Description");
inline constexpr int kDescriptionMinimumWidth = 200;

// The catalog grid's built-in columns: one per field of the loaded data set, the description
// titled "Measure Catalog Description".
GridColumns CatalogGridColumns(const DataSet& catalog);

// The review columns Status, ReviewStatus and ReviewComment are shown only on the preliminary
// review database, then at most 90, 140 and 340 pixels wide. A missing one is reported.
void ApplyReviewColumns(GridColumns& columns, bool reviewDatabase, const MessageSink& report);

// The grid after a catalog load, before its pick lists are rebuilt: the classification columns
// coloured, the loaded widths (first column 90), the review columns, and the description
// stretched over the rest of the client width (at least 200).
void SetUpCatalogColumns(GridColumns& columns, int clientWidth, bool reviewDatabase,
                         unsigned classificationColor, const MessageSink& report);

// A classification navigation applied to a grid's columns: every requested value must be among
// its column's pick-list values; then those columns accept just that value (title blue) and
// nothing is returned, else no column changes and the miss message is returned.
std::optional<QString> ApplyNavigationToColumns(const NavigationRequest& request, GridColumns& columns);

} // namespace vanto
