/*
 * Converts a cost-effectiveness row between its record, its grid cells, its insert values and its
 * CSV line. Two parallel tables drive this: makeColumns gives titles and stored names, and
 * dataBindings gives the record members behind grid columns 10 to 65. cevDataValues, cevRowCells
 * and cevRecordFromCells walk the bindings in order, while cevTableColumns takes its names from
 * the grid, so a column added, moved or removed in one table needs the same change in the other.
 * DownLoadTable writes cells as they come, whether made by cevRowCells or by cevCellsOf.
 */
#include "costeff/cev_table.h"

#include "db/dataset.h"
#include "export/csv_file.h"
#include "model/selection_options.h"

#include <QLocale>

namespace vanto {

namespace {

// The 65 entries come in three groups of 24, 35 and 6. From the tenth on, their order must be that
// of dataBindings, since the two are matched by position alone; a swap here would store values
// under the wrong column.
std::vector<CevGridColumn> makeColumns() {
    std::vector<CevGridColumn> c = {
        {"StartDate", 90, "StartDate"},
        {"ExpiryDate", 90, "ExpiryDate"},
        {"PA", 60, "PA"},
        {"Bldg Type", 70, "BldgType"},
        {"Bldg Vint", 70, "BldgVint"},
        {"Location", 70, "BldgLoc"},
        {"HVAC Type", 70, "BldgHVAC"},
        {"Cost Qual", 70, "CostQualifier"},
        {"", 20, ""},
        {"Pre kWh/unit", 70, "APreWBkWh"},
        {"Pre kW/unit", 70, "APreWBkW"},
        {"Pre therm/unit", 70, "APreWBtherm"},
        {"Std kWh/unit", 70, "AStdWBkWh"},
        {"Std kW/unit", 70, "AStdWBkW"},
        {"Std therm/unit", 70, "AStdWBtherm"},
        {"Elec Imp Profile", 100, "ElecImpactProfileID"},
        {"Gas Imp Profile", 70, "GasImpactProfileID"},
        {"NTGR_kWh", 70, "NTGR_kWh"},
        {"NTGR_therm", 70, "NTGR_therm"},
        {"GSIA", 70, "GSIAValue"},
        {"Msr EUL", 70, "Msr_EUL_Yrs"},
        {"Pre RUL", 70, "Pre_RUL_Yrs"},
        {"Msr Cost Type", 70, "Msr_CostType"},
        {"Msr Gen Cost", 70, "Msr_GenCost"},
    };
    // Despite its name this group also covers the Std, norm unit and first-period columns and the
    // first second-period one; what they share is the width of 100.
    const char* msr[][2] = {{"Msr Labor Cost", "Msr_LaborCost"},
                            {"Msr Mat'l Cost", "Msr_MatlCost"},
                            {"Msr Install Hrs", "Msr_InstallHrs"},
                            {"Msr Labor Rate", "Msr_LaborRate"},
                            {"Msr Labor Const", "Msr_LaborCostConst"},
                            {"Msr Mat'l Const", "Msr_MatlCostConst"},
                            {"Msr Cost Adjust", "Msr_LocCostAdj"},
                            {"Msr LabRate $", "Msr_BaseLaborRate"},
                            {"Msr Matl Adj", "Msr_MatlMult"},
                            {"Msr Labor Adj", "Msr_LaborMult"},
                            {"Msr $ /Unit", "Msr_UnitCost"},
                            {"Msr $ /Install", "Msr_InstCost"},
                            {"Std Cost Type", "Std_CostType"},
                            {"Std Gen Cost", "Std_GenCost"},
                            {"Std Labor Cost", "Std_LaborCost"},
                            {"Std Mat'l Cost", "Std_MatlCost"},
                            {"Std Install Hrs", "Std_InstallHrs"},
                            {"Std Labor Rate", "Std_LaborRate"},
                            {"Std Labor Const", "Std_LaborCostConst"},
                            {"Std Mat'l Const", "Std_MatlCostConst"},
                            {"Std Cost Adjust", "Std_LocCostAdj"},
                            {"Std LabRate $", "Std_BaseLaborRate"},
                            {"Std Matl Adj", "Std_MatlMult"},
                            {"Std Labor Adj", "Std_LaborMult"},
                            {"Std $ /Unit", "Std_UnitCost"},
                            {"Std $ /Intall", "Std_InstCost"},
                            {"Energy Norm Unit", "EnergyNormUnit"},
                            {"Cost Norm Unit", "CostNormUnit"},
                            {"E3 1stPer kWh/unit", "E31stkWh"},
                            {"E3 1stPer kW/unit", "E31stkW"},
                            {"E3 1stPer therm/unit", "E31sttherm"},
                            {"E3 1stPer years", "E31stYrs"},
                            {"E3 1stPer MsrUnitCost", "E31stMsrUnitCost"},
                            {"E3 1stPer MsrInstCost", "E31stMsrInstCost"},
                            {"E3 2ndPer kWh/unit", "E32ndkWh"}};
    for (const auto& [title, column] : msr)
        c.push_back({title, 100, column});
    // The last six columns, wider at 120 pixels, complete the 65.
    const char* e3[][2] = {{"E3 2ndPer kW/unit", "E32ndkW"},
                           {"E3 2ndPer therm/unit", "E32ndtherm"},
                           {"E3 2ndPer MsrUnitCost", "E32ndMsrUnitCost"},
                           {"E3 2ndPer MsrInstCost", "E32ndMsrInstCost"},
                           {"E3 Target Sector", "E3TargetSect"},
                           {"E3 Impact Profile", "E3ImpactProfile"}};
    for (const auto& [title, column] : e3)
        c.push_back({title, 120, column});
    return c;
}

// Gives the fewest digits that read back as the same double, without an exponent: 0.1 gives "0.1"
// and 1e-7 gives "0.0000001". cellNumber can therefore restore the exact value.
QString numberText(double value) {
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString dateText(const QDate& date) {
    return date.isValid() ? formatShortDate(date) : QString();
}

double cellNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

// The numeric fields of columns 10 to 65 in grid order; texts are marked by a null pointer.
struct CellBinding {
    // Exactly one of the two pointers is set in each binding; the users test number first and
    // otherwise follow text without a further check.
    double CEVrec::*number = nullptr;
    QString CEVrec::*text = nullptr;
};

const std::vector<CellBinding>& dataBindings() {
    using R = CEVrec;
    // Entry 0 belongs to grid column 10, so entry n belongs to column n + 10. Member and stored
    // names can differ: the 23rd entry, Msr_LaborRatVal, is grid column 32 and is stored as
    // "Msr_BaseLaborRate"; the Std pair differs likewise.
    static const std::vector<CellBinding> b = {
        {&R::APreWBkWh},
        {&R::APreWBkW},
        {&R::APreWBtherm},
        {&R::AStdWBkWh},
        {&R::AStdWBkW},
        {&R::AStdWBtherm},
        {nullptr, &R::ElecImpactProfileID},
        {nullptr, &R::GasImpactProfileID},
        {&R::NTGR_kWh},
        {&R::NTGR_therm},
        {&R::GSIAValue},
        {&R::Msr_EUL_Yrs},
        {&R::Pre_RUL_Yrs},
        {nullptr, &R::Msr_CostType},
        {&R::Msr_GenCost},
        {&R::Msr_LaborCost},
        {&R::Msr_MatlCost},
        {&R::Msr_InstallHrs},
        {nullptr, &R::Msr_LaborRate},
        {&R::Msr_LaborCostConst},
        {&R::Msr_MatlCostConst},
        {nullptr, &R::Msr_LocCostAdj},
        {&R::Msr_LaborRatVal},
        {&R::Msr_MatlMult},
        {&R::Msr_LaborMult},
        {&R::Msr_UnitCost},
        {&R::Msr_InstCost},
        {nullptr, &R::Std_CostType},
        {&R::Std_GenCost},
        {&R::Std_LaborCost},
        {&R::Std_MatlCost},
        {&R::Std_InstallHrs},
        {nullptr, &R::Std_LaborRate},
        {&R::Std_LaborCostConst},
        {&R::Std_MatlCostConst},
        {nullptr, &R::Std_LocCostAdj},
        {&R::Std_LaborRatVal},
        {&R::Std_MatlMult},
        {&R::Std_LaborMult},
        {&R::Std_UnitCost},
        {&R::Std_InstCost},
        {nullptr, &R::EnergyNormUnit},
        {nullptr, &R::CostNormUnit},
        {&R::E31stkWh},
        {&R::E31stkW},
        {&R::E31sttherm},
        {&R::E31stYrs},
        {&R::E31stMsrUnitCost},
        {&R::E31stMsrInstCost},
        {&R::E32ndkWh},
        {&R::E32ndkW},
        {&R::E32ndtherm},
        {&R::E32ndMsrUnitCost},
        {&R::E32ndMsrInstCost},
        {nullptr, &R::E3TargetSect},
        {nullptr, &R::E3ImpactProfile},
    };
    return b;
}

} // namespace

const std::vector<CevGridColumn>& cevGridColumns() {
    // Built at the first call and kept for the rest of the program, so callers may hold the
    // reference.
    static const std::vector<CevGridColumn> columns = makeColumns();
    return columns;
}

const QStringList& cevTableColumns() {
    static const QStringList columns = [] {
        // These 11 names are written out because the table holds three columns the grid lacks
        // (ImplementationID, DelivType, MeasAppType) and puts PA after them. insertParams lists
        // its first values in this same order.
        QStringList list{"ImplementationID", "StartDate", "ExpiryDate", "DelivType", "MeasAppType",  "PA",
                         "BldgType",         "BldgVint",  "BldgLoc",    "BldgHVAC",  "CostQualifier"};
        const auto& grid = cevGridColumns();
        // The constant counts from 1 but is used here as an index from 0, so 9 is the tenth
        // column, the first one after the separator. That adds 56 names to the 11, and imp_id
        // makes 68.
        for (std::size_t i = kCevSeparatorColumn; i < grid.size(); ++i)
            list << grid[i].tableColumn;
        list << QStringLiteral("imp_id");
        return list;
    }();
    return columns;
}

// The variant type matters to the caller: insertStatement casts a double to double precision and
// treats the rest as text.
QVariantList cevDataValues(const CEVrec& cev) {
    QVariantList values;
    for (const CellBinding& b : dataBindings())
        values << (b.number ? QVariant(cev.*b.number) : QVariant(cev.*b.text));
    return values;
}

// The first nine cells are set by hand, the ninth being the empty separator; the bindings then add
// 56 for a total of 65. Leaving out the separator would shift each number one column to the left.
QStringList cevRowCells(const CEVrec& cev) {
    QStringList cells{dateText(cev.StartDate),
                      dateText(cev.ExpiryDate),
                      cev.PA,
                      cev.BldgType,
                      cev.BldgVint,
                      cev.BldgLoc,
                      cev.BldgHVAC,
                      cev.CostQualifier,
                      QString()};
    cells.reserve(kCevGridColumns);
    for (const CellBinding& b : dataBindings())
        cells << (b.number ? numberText(cev.*b.number) : cev.*b.text);
    return cells;
}

// The inverse of cevRowCells. PA is read from the cells, not from the catalog record's ImpPA,
// while the ID, delivery type, application type and key, which have no cell, come from imp.
CEVrec cevRecordFromCells(const QStringList& cells, const IMPdata& imp) {
    CEVrec cev;
    // A row with too few cells is accepted: a missing cell reads as empty text, which ends up as
    // an open date, a 0 or an empty string.
    auto cell = [&](int i) { return i < cells.size() ? cells[i].trimmed() : QString(); };
    cev.ImplementationID = imp.ImpID;
    cev.DelivType = imp.DelivType;
    cev.MeasAppType = imp.MeasAppType;
    // A key that is not a whole number gives 0.
    cev.imp_id = imp.ImpKey.toLongLong();
    cev.StartDate = parseShortDate(cell(0));
    cev.ExpiryDate = parseShortDate(cell(1));
    cev.PA = cell(2);
    cev.BldgType = cell(3);
    cev.BldgVint = cell(4);
    cev.BldgLoc = cell(5);
    cev.BldgHVAC = cell(6);
    cev.CostQualifier = cell(7);
    // Index 8, the separator, is skipped: the fixed cells end at 7 and the bound ones start at 9.
    int i = kCevSeparatorColumn;
    for (const CellBinding& b : dataBindings()) {
        if (b.number)
            cev.*b.number = cellNumber(cell(i));
        else
            cev.*b.text = cell(i);
        ++i;
    }
    return cev;
}

std::vector<QStringList> cevCellsOf(const DataSet& stored) {
    std::vector<int> fields;
    // Field positions are looked up once for all rows; -1 marks the separator, which has no stored
    // column.
    for (const CevGridColumn& column : cevGridColumns())
        fields.push_back(column.tableColumn.isEmpty() ? -1 : stored.fieldIndex(column.tableColumn));
    std::vector<QStringList> rows;
    for (int row = 0; row < stored.recordCount(); ++row) {
        const int r = stored.recordAt(row);
        QStringList cells;
        for (int f : fields) {
            // The index is tested before isNull, so the separator's -1 is not passed on to the
            // data set. A null number shows as an empty cell here, not as 0.
            if (f < 0 || stored.isNull(r, f))
                cells << QString();
            else if (stored.fields()[f].type == FieldType::Date)
                cells << dateText(stored.asDate(r, f));
            else if (stored.fields()[f].type == FieldType::Text)
                cells << stored.asString(r, f);
            else
                cells << numberText(stored.asFloat(r, f));
        }
        rows.push_back(cells);
    }
    return rows;
}

QString cevCsvField(const QString& value) {
    QString field = value;
    // Decided on the original value, before the quotes are doubled. For example, 5" pipe becomes
    // "5"" pipe", while a plain value is returned unchanged.
    const bool quote = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'));
    field.replace(QLatin1String("\""), QLatin1String("\"\""));
    return quote ? QLatin1Char('"') + field + QLatin1Char('"') : field;
}

QStringList cevDownloadHeaderLines(const CevDownloadHeader& header, const QString& implementationId,
                                   bool append) {
    const QString& db = header.info.databaseName;
    QStringList lines;
    lines << (append ? db + QStringLiteral(" Implementation Cost Effectiveness Values")
                     : db + QStringLiteral(" Implementation Cost Effectiveness Values for: ") +
                           implementationId);
    // This line and the next are quoted just when they hold a comma or a quote, unlike the caption
    // in DownloadCevTableForList, which is quoted in each case.
    lines << cevCsvField(QStringLiteral("This file created on ") + csvTimestampText(header.info.createdAt) +
                         QStringLiteral(" while connected to ") + header.server + QStringLiteral(" as ") +
                         header.info.userName + QLatin1Char('.'));
    lines << cevCsvField(QStringLiteral("Program/Database Description: ") + header.info.programCaption);
    lines << QString();
    // The separator's empty title still gets its comma, so the title line has 66 fields like the
    // data lines. The titles go in without cevCsvField because none of them holds a comma or a
    // quote.
    QString titles = QStringLiteral("ImplementationID");
    for (const CevGridColumn& column : cevGridColumns())
        titles += QLatin1Char(',') + column.title;
    lines << titles;
    return lines;
}

// The ID comes before the cells because the grid has no column for it; 65 cells give 66 fields.
QString cevDownloadRow(const QString& implementationId, const QStringList& cells) {
    QString line = cevCsvField(implementationId);
    for (const QString& cell : cells)
        line += QLatin1Char(',') + cevCsvField(cell);
    return line;
}

void DownLoadTable(const QString& fileName, bool append, bool headers, const CevDownloadHeader& header,
                   const QString& implementationId, const std::vector<QStringList>& rows) {
    CsvOutputFile file(fileName, append);
    // Appending to an existing file skips the block, which would otherwise land among the data
    // lines when several records are collected in one file.
    if (file.created() && (headers || append))
        for (const QString& line : cevDownloadHeaderLines(header, implementationId, append))
            file.writeLine(line.toStdString());
    for (const QStringList& cells : rows)
        file.writeLine(cevDownloadRow(implementationId, cells).toStdString());
    file.close();
}

QString tooManyCatalogRowsMessage(int limit) {
    return QStringLiteral("Too many Measure Catalog rows to create a single CEV table. Filter table to ") +
           QString::number(limit) + QStringLiteral(" or less rows");
}

// A "/" in the short date would act as a folder separator in the proposed name, hence the
// replacement. No extension is added here.
QString cevTableFileName(const QDate& today) {
    return QStringLiteral("CEV-Table_") + formatShortDate(today).replace(QLatin1Char('/'), QLatin1Char('-'));
}

} // namespace vanto
