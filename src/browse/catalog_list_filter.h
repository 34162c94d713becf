#pragma once

#include <QString>
#include <QStringList>

namespace vanto {

class DataSet;

inline const QString kCatalogListFilteredMessage = QStringLiteral(
    "Measure and Technology Cost tables are now filtered based on the current Measure Catalog records");

// "Filter Measure and Cost tables for the current list": the values the measure grid's
// MeasureID column and the cost grid's MeasCostID column accept.
struct CatalogListFilter {
    QStringList measureIds;
    QStringList costIds;

    bool operator==(const CatalogListFilter&) const = default;
};

// Walks the catalog's visible rows in their current filter and order (without moving the
// current row): each row's MeasureID, and its measure and standard cost IDs -- the catalog
// record's own, else its measure's when the record's is empty. Empty IDs and the standard cost
// "None" (no standard cost) are left out; each value is listed once, letter case ignored.
CatalogListFilter CatalogListIds(const DataSet& catalog);

} // namespace vanto
