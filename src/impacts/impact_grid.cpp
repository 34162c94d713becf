/*
 * Defines the default columns of the impact grid and turns the values of impact rows into display
 * text. Numbers take one of two ways: grid cells get a fixed count of decimals chosen by field
 * name, while the impact values of the detail panels are rounded to three significant digits. Both
 * use a locale without digit grouping. Nothing is kept between calls; the caller passes in the
 * layout and the data set.
 */
#include "impacts/impact_grid.h"

#include "db/dataset.h"
#include "model/catalog_row.h"
#include "model/rounding.h"

#include <QLocale>
#include <algorithm>

namespace vanto {

namespace {

struct ColumnDef {
    const char* field;
    const char* title; // nullptr: the field name
    bool visible;
    int width;
};

// The order carries meaning: the filter columns are those from index 1 to BldgHVAC, so a column
// inserted between them becomes a filter column. EnergyImpactID has to stay first, because
// prepareImpactColumns sets its width on the front column.
constexpr ColumnDef kImpactColumns[] = {
    {"EnergyImpactID", nullptr, true, kImpactIDColumnWidth},
    {"Version", nullptr, true, 95},
    {"PA", nullptr, true, 45},
    {"BldgType", "Building Type", true, 90},
    {"BldgVint", "Building Vintage", true, 105},
    {"BldgLoc", "Location", true, 65},
    {"BldgHVAC", "HVAC Type", true, 75},
    {"NormUnit", nullptr, true, 75},
    {"NumUnit", nullptr, true, 65},
    {"APreWBkWh", "WB-Pre_kWh", true, 95},
    {"APreWBkW", "WB-Pre_kW", true, 95},
    {"APreWBtherm", "WB-Pre_therm", true, 95},
    {"AStdWBkWh", "WB-Std_kWh", true, 95},
    {"AStdWBkW", "WB-Std_kW", true, 95},
    {"AStdWBtherm", "WB-Std_therm", true, 95},
    {"APreEUkWh", "EU-Pre_kWh", false, 95},
    {"APreEUkW", "EU-Pre_kW", false, 95},
    {"APreEUtherm", "EU-Pre_therm", false, 95},
    {"AStdEUkWh", "EU-Std_kWh", false, 95},
    {"AStdEUkW", "EU-Std_kW", false, 95},
    {"AStdEUtherm", "EU-Std_therm", false, 95},
    {"VersionSource", "Source", true, 150},
    {"ElecImpactProfileID", nullptr, true, 130},
    {"GasImpactProfileID", nullptr, true, 130},
};

const char* const kApplicabilityFields[] = {"BldgType", "BldgVint", "BldgLoc", "BldgHVAC"};

QLocale ungroupedLocale() {
    QLocale locale;
    // Added to the locale's other number options, not put in their place.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

// Field names are the group plus a unit: "APreWB" reads APreWBkWh, APreWBkW and APreWBtherm. The
// order of the units fixes the array positions the panels rely on.
std::array<QString, 3> valueTexts(const RowReader& row, const char* group) {
    std::array<QString, 3> texts;
    const char* units[] = {"kWh", "kW", "therm"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = impactValueText(row.number((QByteArray(group) + units[i]).constData()));
    return texts;
}

} // namespace

GridColumns impactGridColumns() {
    GridColumns columns;
    for (const ColumnDef& def : kImpactColumns) {
        GridColumn column;
        column.field = QString::fromLatin1(def.field);
        column.title = def.title ? QString::fromLatin1(def.title) : column.field;
        column.visible = def.visible;
        column.width = def.width;
        columns.push_back(column);
    }
    return columns;
}

int lastImpactFilterColumn(const GridColumns& columns) {
    return FindColumnByField(columns, QStringLiteral("BldgHVAC"));
}

void prepareImpactColumns(GridColumns& columns, unsigned applicabilityColor) {
    for (const char* field : kApplicabilityFields) {
        const int index = FindColumnByField(columns, QString::fromLatin1(field));
        // A layout without this column is passed over, as the index would be -1.
        if (index >= 0)
            columns[static_cast<std::size_t>(index)].color = applicabilityColor;
    }
    if (!columns.empty())
        columns.front().width = kImpactIDColumnWidth;
}

int impactDisplayDecimals(const QString& field) {
    if (field == QLatin1String("NumUnit"))
        return 2;
    if (!field.startsWith(QLatin1String("APre")) && !field.startsWith(QLatin1String("AStd")))
        return -1;
    if (field.endsWith(QLatin1String("kWh")))
        return 1;
    // A name ending in "kWh" does not end in "kW", so the order of these tests does not matter:
    // APreWBkWh gives 1, AStdEUkW gives 3.
    if (field.endsWith(QLatin1String("kW")))
        return 3;
    if (field.endsWith(QLatin1String("therm")))
        return 2;
    return -1;
}

QString fixedText(double value, int decimals) {
    return ungroupedLocale().toString(value, 'f', decimals);
}

QString impactCellText(const DataSet& impacts, int record, const QString& field) {
    const int column = impacts.fieldIndex(field);
    // A field the data set lacks is shown like NULL, as an empty cell.
    if (column < 0 || impacts.isNull(record, column))
        return {};
    const int decimals = impactDisplayDecimals(field);
    return decimals < 0 ? impacts.asString(record, column)
                        : fixedText(impacts.asFloat(record, column), decimals);
}

QString impactValueText(double value) {
    // Rounding comes first and 15 digits are allowed in the output, so 1234.5 becomes 1230 and
    // prints as such; general form with only 3 digits would print an exponent.
    return ungroupedLocale().toString(RoundToSignificant(3, value), 'g', 15);
}

QString perNormText(const QString& normUnit) {
    return "All impacts are \"per " + normUnit + '"';
}

ImpactRowDisplay impactRowDisplay(const DataSet& impacts) {
    ImpactRowDisplay d;
    const RowReader row(impacts);
    if (!row.hasRow())
        return d;
    d.energyImpactID = row.text("EnergyImpactID");
    d.preWholeBuilding = valueTexts(row, "APreWB");
    d.stdWholeBuilding = valueTexts(row, "AStdWB");
    d.preEndUse = valueTexts(row, "APreEU");
    d.stdEndUse = valueTexts(row, "AStdEU");
    d.programAdmin = row.text("IOUname");
    d.buildingType = row.text("BldgType_desc");
    d.buildingVintage = row.text("BldgVint_desc");
    d.location = row.text("BldgLoc_desc");
    d.hvacType = row.text("BldgHVAC");
    d.numberOfUnits = fixedText(row.number("NumUnit"), 2);
    d.measureArea = fixedText(row.number("MeasArea"), 0);
    d.scaleBasis = row.text("ScaleBasis");
    d.normUnit = row.text("NormUnit");
    d.perNorm = perNormText(d.normUnit);
    return d;
}

void ImpactDetailPanels::showNext() {
    // Taken by reference, so the assignment changes the member. One call turns {true, false,
    // false} into {true, true, false}; with all three shown nothing happens.
    for (bool& panel : shown) {
        if (!panel) {
            panel = true;
            return;
        }
    }
}

int toggledDownloadPanelWidth(int width, int contentWidth) {
    // The limit of 100 lies between the folded width 1 and the smallest shown width 145. A width
    // of 145 folds to 1; from 1 the panel opens to 180 for contents of 180, but to 145 for
    // contents of 120.
    return width >= 100 ? kFoldedPanelWidth : std::max(kDownloadPanelWidth, contentWidth);
}

} // namespace vanto
