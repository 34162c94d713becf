#include "impacts/impact_grid.h"

#include "browse/catalog_row.h"
#include "db/dataset.h"
#include "model/rounding.h"

#include <QLocale>

namespace vanto {

namespace {

struct ColumnDef {
    const char* field;
    const char* title; // nullptr: the field name
    bool visible;
};

constexpr ColumnDef kImpactColumns[] = {
    {"EnergyImpactID", nullptr, true},
    {"Version", nullptr, true},
    {"PA", nullptr, true},
    {"BldgType", "Building Type", true},
    {"BldgVint", "Building Vintage", true},
    {"BldgLoc", "Location", true},
    {"BldgHVAC", "HVAC Type", true},
    {"NormUnit", nullptr, true},
    {"NumUnit", nullptr, true},
    {"APreWBkWh", "WB-Pre_kWh", true},
    {"APreWBkW", "WB-Pre_kW", true},
    {"APreWBtherm", "WB-Pre_therm", true},
    {"AStdWBkWh", "WB-Std_kWh", true},
    {"AStdWBkW", "WB-Std_kW", true},
    {"AStdWBtherm", "WB-Std_therm", true},
    {"APreEUkWh", "EU-Pre_kWh", false},
    {"APreEUkW", "EU-Pre_kW", false},
    {"APreEUtherm", "EU-Pre_therm", false},
    {"AStdEUkWh", "EU-Std_kWh", false},
    {"AStdEUkW", "EU-Std_kW", false},
    {"AStdEUtherm", "EU-Std_therm", false},
    {"VersionSource", "Source", true},
    {"ElecImpactProfileID", nullptr, true},
    {"GasImpactProfileID", nullptr, true},
};

const char* const kApplicabilityFields[] = {"BldgType", "BldgVint", "BldgLoc", "BldgHVAC"};

QLocale ungroupedLocale() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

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
        columns.push_back(column);
    }
    columns.front().width = kImpactIDColumnWidth;
    return columns;
}

int lastImpactFilterColumn(const GridColumns& columns) {
    return FindColumnByField(columns, QStringLiteral("BldgHVAC"));
}

void prepareImpactColumns(GridColumns& columns, unsigned applicabilityColor) {
    for (const char* field : kApplicabilityFields) {
        const int index = FindColumnByField(columns, QString::fromLatin1(field));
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
    if (column < 0 || impacts.isNull(record, column))
        return {};
    const int decimals = impactDisplayDecimals(field);
    return decimals < 0 ? impacts.asString(record, column)
                        : fixedText(impacts.asFloat(record, column), decimals);
}

QString impactValueText(double value) {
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
    for (bool& panel : shown) {
        if (!panel) {
            panel = true;
            return;
        }
    }
}

int toggledDownloadPanelWidth(int width) {
    return width >= 100 ? kFoldedPanelWidth : kDownloadPanelWidth;
}

} // namespace vanto
