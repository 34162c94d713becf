/*
 * Prepares the catalog grid's columns at three moments: when they are built from the data set,
 * after a load, and when a navigation request narrows the list. The functions work on the caller's
 * GridColumns and keep no state of their own. A navigation is tried on copies of the filter state,
 * which are written back only once the whole request has been accepted.
 */
#include "browse/catalog_columns.h"

#include <algorithm>

namespace vanto {

GridColumns CatalogGridColumns(const DataSet& catalog) {
    GridColumns columns = ColumnsForFields(catalog);
    for (GridColumn& column : columns)
        if (column.field == QLatin1String("Description"))
            column.title = kCatalogDescriptionTitle;
    return columns;
}

void ApplyReviewColumns(GridColumns& columns, bool reviewDatabase, const MessageSink& report) {
    const std::pair<const char*, int> caps[] = {
        {"Status", 90}, {"ReviewStatus", 140}, {"ReviewComment", 340}};
    for (const auto& [field, cap] : caps) {
        const int i = ColIndexByName(columns, QString::fromLatin1(field), report);
        if (i < 0)
            continue;
        // Set in both directions, so columns shown for the review database are hidden again after
        // a switch to another one.
        columns[i].visible = reviewDatabase;
        // The cap only narrows: a Status column 60 wide stays at 60, one 200 wide becomes 90.
        if (reviewDatabase)
            columns[i].width = std::min(columns[i].width, cap);
    }
}

void SetUpCatalogColumns(GridColumns& columns, int clientWidth, bool reviewDatabase,
                         unsigned classificationColor, const MessageSink& report) {
    SetClassificationColumnColor(columns, classificationColor);
    ApplyLoadedWidths(columns, kCatalogFirstColumnWidth);
    ApplyReviewColumns(columns, reviewDatabase, report);
    // Stretched last: the width rules would otherwise set a stretch wider than 640 back to 120.
    StretchColumnToFit(columns, clientWidth, kCatalogDescriptionTitle, kDescriptionMinimumWidth);
}

std::optional<QString> ApplyNavigationToColumns(const NavigationRequest& request, GridColumns& columns) {
    std::map<QString, NavigationColumn> states;
    // A requested field without a column gets no entry, and lookup then returns null for it.
    for (const auto& [field, value] : request.columnFilters()) {
        const int i = FindColumnByField(columns, field);
        if (i >= 0)
            states[field] = {columns[i].pickList, columns[i].titleState == TitleState::Filtered};
    }
    const auto lookup = [&](const QString& field) -> NavigationColumn* {
        const auto it = states.find(field);
        return it == states.end() ? nullptr : &it->second;
    };
    if (auto miss = ApplyNavigationFilters(request, lookup))
        return miss;
    // Reached only without a miss, so a refused request leaves the columns as they were.
    for (const auto& [field, state] : states) {
        // The index needs no check, as states holds only fields found in the first loop.
        GridColumn& column = columns[FindColumnByField(columns, field)];
        column.pickList = state.pickList;
        column.titleState = TitleState::Filtered;
    }
    return std::nullopt;
}

} // namespace vanto
