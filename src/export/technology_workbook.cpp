/*
 * Builds a workbook for one technology type: its technology list, the "Technology" and
 * "TechID2Param" rows queried by type index, and the type's parameters and parameter lists.
 * ExportTechTableToExcel drives it all, taking three data sets from the caller and loading the
 * assignments itself. The sheets depend on each other: formulas on "TechID2Param" point at cells
 * of "techParams", so that sheet's name, title row, column order and row count must agree with
 * what paramDescFormula is given. writeGroupedSheet writes the two sheets that need group rules or
 * a lookup column.
 */
#include "export/technology_workbook.h"

#include "export/workbook_sheets.h"

#include <QHash>
#include <functional>
#include <optional>
#include <stdexcept>

namespace vanto {

namespace {

// Shared by definitionLayout and paramDescFormula, so the formula's range moves along with the
// data, which starts one row below, at row 4.
constexpr int kDefinitionTitleRow = 3;

// Column letters have no zero digit, hence the column - 1 in both steps. Column 28 gives 27 % 26 =
// 1, "B", then 27 / 26 = 1, "A", so "AB"; column 26 gives "Z" and stops. Zero or less gives an
// empty string.
QString columnLetters(int column) {
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

SheetLayout definitionLayout(const QString& title) {
    SheetLayout layout;
    layout.header = {{1, 1, title, true}};
    layout.titleRow = kDefinitionTitleRow;
    return layout;
}

// The column after the fields that looks a description up; none on other sheets.
struct LookupColumn {
    QString title;
    // Takes the row on the sheet, because the formula names a cell; result takes the record number
    // in the data set. The two differ, so they must not be swapped.
    std::function<QString(int row)> formula; // of a sheet row
    std::function<QString(int record)> result;
};

// A definition sheet whose rows are grouped by their first column: a thin rule under the last row
// of each group, the data block left-aligned (optionally), a lookup column after the fields.
void writeGroupedSheet(WorkbookSheet& sheet, const SheetLayout& layout, const DataSet& data, bool alignLeft,
                       const std::optional<LookupColumn>& lookup) {
    const int rows = data.recordCount();
    // Tested before the first cell, so an oversized data set fails at once instead of after a long
    // write.
    if (rows > sheetRecordLimit(layout.titleRow))
        throw SheetTooLargeError(sheet.name(), rows);
    for (const HeaderCell& cell : layout.header) {
        CellStyle style;
        style.bold = cell.bold;
        // The heading texts are long and may run over the neighbouring cells; counting them would
        // make their column far too wide.
        style.fits = false;
        sheet.writeText(cell.row, cell.column, cell.text, style);
    }
    const int fields = data.fieldCount();
    // With a lookup this is also the number of the lookup column, one past the last field.
    const int columns = fields + (lookup ? 1 : 0);
    const QStringList names = data.fieldNames();
    for (int column = 1; column <= columns; ++column) {
        CellStyle style;
        style.titleRule = true;
        style.grey = column > fields;
        sheet.writeText(layout.titleRow, column, column > fields ? lookup->title : names[column - 1], style);
    }
    // This just records the range. The widths are applied when the book is saved, so the call may
    // come before the rows are written.
    sheet.fitColumns(1, columns);
    // One buffer serves all text cells, which spares an allocation for each; it is cleared before
    // every use.
    std::string text;
    for (int row = 0; row < rows; ++row) {
        const int record = data.recordAt(row);
        // The first field is compared with that of the next row, so equal values must be adjacent.
        // For A, A, B the second row gets the rule, and the final row of the sheet never does.
        const bool lastOfGroup = row + 1 < rows && fields > 0 &&
                                 data.asString(record, 0) != data.asString(data.recordAt(row + 1), 0);
        const int sheetRow = layout.titleRow + 1 + row;
        CellStyle style;
        style.left = alignLeft;
        style.thinBottom = lastOfGroup;
        for (int column = 0; column < fields; ++column) {
            if (data.isNull(record, column)) {
                // A null has nothing to show, but without a formatted blank cell the rule under
                // the group would have a gap here.
                if (style.thinBottom)
                    sheet.writeBlank(sheetRow, column + 1, style);
                continue;
            }
            switch (cellKindFor(data.fields()[static_cast<std::size_t>(column)].type, false)) {
            case CellKind::Number:
                sheet.writeNumber(sheetRow, column + 1, data.asFloat(record, column), style);
                break;
            default:
                text.clear();
                data.appendUtf8(record, column, text);
                // numbersInText may be unset, so it is tested before it is called; it takes sheet
                // columns, which count from 1. Text that does not read as a number is written as
                // text.
                if (const std::optional<double> number =
                        layout.numbersInText && layout.numbersInText(column + 1) ? numberInText(text)
                                                                                 : std::nullopt)
                    sheet.writeNumber(sheetRow, column + 1, *number, style);
                else
                    sheet.writeText(sheetRow, column + 1, std::string_view(text), style);
            }
        }
        if (lookup) {
            CellStyle grey = style;
            grey.grey = true;
            sheet.writeFormula(sheetRow, columns, lookup->formula(sheetRow), lookup->result(record), grey);
        }
    }
}

std::unique_ptr<DataSet> openSql(Connection& connection, const QString& sql) {
    auto data = std::make_unique<DataSet>(&connection);
    data->setSql(sql);
    data->open();
    return data;
}

// Throws where a missing field would otherwise become a wrong column in the lookup.
int requiredField(const DataSet& data, const QString& name) {
    const int index = data.fieldIndex(name);
    if (index < 0)
        throw std::runtime_error(("no field " + name).toStdString());
    return index;
}

} // namespace

QString techTableWorkbookName(const QString& groupCode, const QString& typeCode) {
    return QStringLiteral("TechTable-") + groupCode + QLatin1Char('-') + typeCode + QStringLiteral(".xlsx");
}

QString technologySheetSql(int typeIndex) {
    return QStringLiteral("SELECT * from tech.\"Technology\" where tech.\"Technology\".\"TypeID\" =") +
           QString::number(typeIndex);
}

// The order keeps the rows of one technology together, which writeGroupedSheet relies on when it
// compares neighbouring rows.
QString techId2ParamSheetSql(int typeIndex) {
    return QStringLiteral("SELECT * from tech.\"TechID2Param\" where \"TechName\" in (Select \"Name\" from "
                          "tech.\"Technology\" where \"TypeID\" =") +
           QString::number(typeIndex) + QStringLiteral(") ORDER BY \"TechName\",\"ParamID\"");
}

// For key cell B4, columns A to C, 10 parameter rows and offset 3 the result is
// =VLOOKUP(B4,techParams!$A$4:$C$13,3,FALSE). The $ signs pin the range when the formula is
// copied, and FALSE asks for an exact match.
QString paramDescFormula(const QString& keyCell, const QString& firstColumn, const QString& lastColumn,
                         int parameterRows, int offset) {
    // With no parameters the range is still one row, 4 to 4, instead of ending above its start.
    const int lastRow = kDefinitionTitleRow + std::max(parameterRows, 1);
    return QStringLiteral("=VLOOKUP(%1,techParams!$%2$%3:$%4$%5,%6,FALSE)")
        .arg(keyCell, firstColumn)
        .arg(kDefinitionTitleRow + 1)
        .arg(lastColumn)
        .arg(lastRow)
        .arg(offset);
}

void ExportTechTableToExcel(Connection& connection, const TechTypeWorkbook& type, const CsvHeaderInfo& header,
                            const QString& fileName) {
    // All three data sets are required, and this is settled before the builder creates a file.
    if (type.technologies == nullptr || type.parameters == nullptr || type.parameterLists == nullptr)
        throw std::invalid_argument("ExportTechTableToExcel: the type is not loaded");
    const DataSet& parameters = *type.parameters;
    WorkbookBuilder book(fileName);

    SheetLayout typeLayout;
    typeLayout.header = {
        {1, 1, QStringLiteral("Ex Ante database Technology Export"), true},
        {2, 1, QStringLiteral("Technology Group: %1 (%2)").arg(type.groupDescription, type.groupCode), false},
        {3, 1, QStringLiteral("Technology Type: %1 (%2)").arg(type.typeDescription, type.typeCode), true},
        {4, 1, workbookCreatedLine(header), false},
        {5, 1, workbookDescriptionLine(header), false}};
    // The parameter values, between the technology's ID and source and its description, are text
    // in the pivot; the ones that read as numbers become numbers.
    const int typeColumns = type.technologies->fieldCount();
    // With 8 fields this holds for columns 3 to 7.
    typeLayout.numbersInText = [typeColumns](int column) { return column > 2 && column < typeColumns; };
    WorkbookSheet& typeSheet = book.addSheet(type.typeCode);
    writeDataSetSheet(typeSheet, typeLayout, *type.technologies);

    writeQuerySheet(
        book.addSheet(QStringLiteral("Technology")),
        definitionLayout(QStringLiteral("Technology Table definitions for TechType: ") + type.typeCode),
        connection, technologySheetSql(type.typeIndex));

    // The description of each assignment's parameter, looked up on "techParams" by its ID.
    const std::unique_ptr<DataSet> assignments = openSql(connection, techId2ParamSheetSql(type.typeIndex));
    const int assignedParam = requiredField(*assignments, QStringLiteral("ParamID"));
    const int paramId = requiredField(parameters, QStringLiteral("ParamID"));
    const int paramDesc = requiredField(parameters, QStringLiteral("Display"));
    // Holds the same ID-to-description mapping as the formula, so that each cell can be stored
    // with its result without searching the parameters again for every assignment.
    QHash<QString, QString> descriptions;
    for (int row = 0; row < parameters.recordCount(); ++row) {
        const int record = parameters.recordAt(row);
        descriptions.insert(parameters.asString(record, paramId), parameters.asString(record, paramDesc));
    }
    LookupColumn lookup;
    lookup.title = QStringLiteral("ParamDesc");
    // Field indexes count from 0 and sheet columns from 1, hence the + 1 here and in the next two
    // lines.
    const QString keyColumn = columnLetters(assignedParam + 1);
    const QString firstColumn = columnLetters(paramId + 1);
    const QString lastColumn = columnLetters(paramDesc + 1);
    const int parameterRows = parameters.recordCount();
    // VLOOKUP counts columns from the first of its range: with "ParamID" at index 0 and "Display"
    // at 2 the offset is 3. It reads to the right only, so "Display" has to follow "ParamID" in
    // the field order.
    lookup.formula = [=](int row) {
        return paramDescFormula(keyColumn + QString::number(row), firstColumn, lastColumn, parameterRows,
                                paramDesc - paramId + 1);
    };
    // Captures by reference, so it may be used only while descriptions and assignments live, as
    // they do during writeGroupedSheet. An unknown ID gives "#N/A", the value VLOOKUP itself shows
    // for no match.
    lookup.result = [&](int record) {
        return descriptions.value(assignments->asString(record, assignedParam), QStringLiteral("#N/A"));
    };
    WorkbookSheet& assignmentSheet = book.addSheet(QStringLiteral("TechID2Param"));
    SheetLayout assignmentLayout = definitionLayout(
        QStringLiteral("Technology Parameter Assignment table for TechType: ") + type.typeCode);
    // If the field is missing, its negative index plus 1 is at most 0, which no sheet column
    // equals, so no text is turned into numbers.
    const int valueColumn = assignments->fieldIndex(QStringLiteral("ParamVal")) + 1;
    assignmentLayout.numbersInText = [valueColumn](int column) { return column == valueColumn; };
    writeGroupedSheet(assignmentSheet, assignmentLayout, *assignments, true, lookup);
    // Rows 1 to 3 stay in view while the data scrolls; column 1 means that no column is frozen.
    assignmentSheet.freezePanes(kDefinitionTitleRow + 1, 1);

    // The formulas refer to this sheet by name and expect the parameters from row 4 down in field
    // order, so its name and layout cannot be changed alone.
    writeDataSetSheet(
        book.addSheet(QStringLiteral("techParams")),
        definitionLayout(QStringLiteral("Technology Parameters for TechType: ") + type.typeCode), parameters);
    writeGroupedSheet(
        book.addSheet(QStringLiteral("ParamLists")),
        definitionLayout(QStringLiteral("Technology Parameter Lists utilized by TechType: ") + type.typeCode),
        *type.parameterLists, false, std::nullopt);
    typeSheet.select();
    book.save();
}

} // namespace vanto
