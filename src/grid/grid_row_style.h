#pragma once

#include <QStringList>
#include <functional>

namespace vanto {

class DataSet;

// The colours a grid row is drawn with, 0xAARRGGBB; 0 keeps the grid's own colour.
struct RowStyle {
    unsigned background = 0;
    unsigned text = 0;
    bool operator==(const RowStyle&) const = default;
};

// Decides a row's colours from its record; called only for rows being painted.
using RowStyler = std::function<RowStyle(const DataSet&, int record)>;

inline constexpr unsigned kSilverText = 0xFFC0C0C0;
inline constexpr unsigned kMediumGreyText = 0xFFA0A0A4;
inline constexpr unsigned kGreyText = 0xFF808080;
inline constexpr unsigned kBlueText = 0xFF0000FF;

// Catalog: Proposed records on the review-record colour, NotAvailable ones in silver.
RowStyler CatalogRowStyler(unsigned reviewRecordsColor);
// Measures: Proposed records on the review-record colour, NotAvailable ones in medium grey.
RowStyler MeasureRowStyler(unsigned reviewRecordsColor);
// Technology groups and types, use sub-categories, building types: State Proposed grey, Legacy blue.
RowStyler ClassificationRowStyler();
// Technologies: the three technologies chosen in the new-measure wizard in blue.
RowStyler TechnologyRowStyler(const QStringList& chosenTechIds);

} // namespace vanto
