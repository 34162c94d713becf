#pragma once

#include "grid/grid_columns.h"

#include <QString>
#include <array>

namespace vanto {

class DataSet;

inline const QString kImpactGridHint =
    QStringLiteral("Click on column headers to filter the Energy Impacts list");
inline constexpr int kImpactIDColumnWidth = 220;
// The filter columns run from this index up to the BldgHVAC column.
inline constexpr int kFirstImpactFilterColumn = 1;
inline const QString kImpactResetSortOrder = QStringLiteral("Version,PA,BldgType,BldgVint,BldgLoc,BldgHVAC");
inline const QString kLoadingImpactOptions = QStringLiteral("Loading Impact Table control options ...");

// The default columns of the impact grid dbG_EnImp: keys, units, the whole-building values, the
// end-use values hidden, then source and load profiles.
GridColumns impactGridColumns();

// The BldgHVAC column, which closes the filter columns; -1 when the layout lacks it.
int lastImpactFilterColumn(const GridColumns& columns);

// The set-up of every load: the applicability columns in their colour, the first column 220 wide.
void prepareImpactColumns(GridColumns& columns, unsigned applicabilityColor);

// Decimals a column's values are shown with: NumUnit 2, kWh values 1, kW values 3, therm values 2;
// -1 for columns shown as they are.
int impactDisplayDecimals(const QString& field);
// A value in fixed notation with the user's decimal separator and no digit grouping.
QString fixedText(double value, int decimals);
// A cell of the impact grid as shown: NULL empty, the value columns in their display format,
// every other column as read.
QString impactCellText(const DataSet& impacts, int record, const QString& field);

// An impact value as the detail panels show it: three significant digits, general form.
QString impactValueText(double value);
// The per-unit note: All impacts are "per <unit>".
QString perNormText(const QString& normUnit);

// The detail panels of the impacts tab for one impact row. Values are kWh, kW, therm.
struct ImpactRowDisplay {
    QString energyImpactID;
    std::array<QString, 3> preWholeBuilding; // edCA_WB_kWh, edCA_WB_kW, edCA_WB_therm
    std::array<QString, 3> stdWholeBuilding; // edCD_WB_*
    std::array<QString, 3> preEndUse;        // edCA_EU_*
    std::array<QString, 3> stdEndUse;        // edCD_EU_*
    QString programAdmin;                    // ledEnIOU
    QString buildingType;                    // ledBldgType
    QString buildingVintage;                 // ledBldgVint
    QString location;                        // ledLoc
    QString hvacType;                        // ledHVAC, the code
    QString numberOfUnits;                   // ledNum
    QString measureArea;                     // ledArea
    QString scaleBasis;                      // ledScal
    QString normUnit;                        // ledNorm
    QString perNorm;                         // lblPerNorm

    bool operator==(const ImpactRowDisplay&) const = default;
};

// The current row of the impact data set; empty texts when there is none.
ImpactRowDisplay impactRowDisplay(const DataSet& impacts);

// The three optional detail panels of the impacts tab, in the order "Show More Info" brings them
// back: enPan2 (end-use impacts), enPan3 (applicability), enPan4 (units and scale).
struct ImpactDetailPanels {
    std::array<bool, 3> shown{true, false, false};

    // spdEnMoreClick: the first hidden panel is shown.
    void showNext();
    bool anyHidden() const { return !shown[0] || !shown[1] || !shown[2]; }
};

// The "Download Options" panel toggles between folded away and shown, at least 145 wide and as
// wide as its controls need.
inline constexpr int kDownloadPanelWidth = 145;
inline constexpr int kFoldedPanelWidth = 1;
int toggledDownloadPanelWidth(int width, int contentWidth = 0);

} // namespace vanto
