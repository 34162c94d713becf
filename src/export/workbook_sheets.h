#pragma once

#include "db/connection.h"
#include "db/dataset.h"
#include "export/csv_writer.h"
#include "export/workbook_builder.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

// The sheet layout the workbook exports share: header cells in the first rows, the field names in
// a title row with a medium bottom rule, one row per record below it, the columns fitted.
namespace vanto {

// "This file created on " + date and time + " while connected to AmazonWS-RDS as " + user + ".".
QString workbookCreatedLine(const CsvHeaderInfo& info);
// "Program/Database Description: " + the main window's caption.
QString workbookDescriptionLine(const CsvHeaderInfo& info);

struct HeaderCell {
    int row = 1;
    int column = 1;
    QString text;
    bool bold = false;
};

// A table with more rows than a sheet holds below its title row.
class SheetTooLargeError : public WorkbookError {
public:
    SheetTooLargeError(const QString& sheet, qint64 rows);
    const QString& sheet() const { return m_sheet; }
    qint64 rows() const { return m_rows; }

private:
    QString m_sheet;
    qint64 m_rows;
};

// The records a sheet with its title in `titleRow` can hold.
qint64 sheetRecordLimit(int titleRow);
// "The <sheet> table has N rows, more than a workbook sheet holds (1048576 rows)."
QString tooManyRowsMessage(const QString& sheet, qint64 rows);

struct SheetLayout {
    std::vector<HeaderCell> header; // in row order
    int titleRow = 7;
    // Float fields rounded to three significant digits (the energy impacts).
    bool roundFloats = false;
    // A last column named "HTMLtext" (any case) is left out (the support tables).
    bool dropLastHtmlText = false;
    // Title cells in bold; empty: none.
    std::function<bool(int column)> boldTitle;
    // Text columns whose values that read as numbers are written as number cells; empty: none.
    std::function<bool(int column)> numbersInText;
};

// A text that reads whole as a decimal number ("14", "-0.5", ".5", "1.5E3"; blanks around it, as
// fixed-length text pads, ignored). A code with a leading zero ("007", "01.5") or with more
// digits than a number cell keeps (15) is no number: it stays text.
std::optional<double> numberInText(std::string_view text);

// Rows 1 to 5 of a source-table sheet: A1 "Ex Ante Source Tables Export" (bold), A3 the title
// (bold), A4 the created line, A5 the description line; title row 7.
SheetLayout sourceTableLayout(const QString& title, const CsvHeaderInfo& info);

// How a column's values become cells: numbers as numbers, Booleans as Booleans, dates as date
// cells, everything else as text.
enum class CellKind { Text, Number, RoundedNumber, Boolean, Date, DateTime, TimestampTz };
CellKind cellKindFor(FieldType type, bool roundFloats);
CellKind cellKindForTypeOid(unsigned oid, bool roundFloats);

// The columns written of a table with these names: all, or all but a last "HTMLtext".
int writtenColumnCount(const QStringList& names, const SheetLayout& layout);

// Writes the header cells and the title row, then the data set's visible rows in view order,
// and fits the title row's columns. Returns the records written. Throws SheetTooLargeError
// before writing anything when the rows would not fit, WorkbookError.
qint64 writeDataSetSheet(WorkbookSheet& sheet, const SheetLayout& layout, const DataSet& dataSet);

// A value of a streamed row that a caller collects (for example the keys of the next sheet).
struct ColumnWatch {
    QString field;
    std::function<void(const QString& value)> take;
};

// The streaming form: the statement's rows go from the server straight into the sheet, never all
// held in memory. With limitRows the rows are counted on the server first, and a result too large
// for the sheet throws SheetTooLargeError before anything is written. Throws DbError,
// WorkbookError.
qint64 writeQuerySheet(WorkbookSheet& sheet, const SheetLayout& layout, Connection& connection,
                       const QString& sql, const std::vector<ColumnWatch>& watches = {},
                       bool limitRows = true);

// The header cells and title row of a sheet whose rows are left out, and A8 holding the note.
void writeSheetWithoutRows(WorkbookSheet& sheet, const SheetLayout& layout, const QStringList& titles,
                           const QString& note);

// The field names a statement returns, without its rows. Throws DbError.
QStringList statementFieldNames(Connection& connection, const QString& sql);

// CreateExcelWBfromGrid: the data set as a one-sheet workbook named sheetName, laid out as a
// source-table sheet with tableName in A3, saved as fileName. Throws WorkbookError.
void CreateExcelWBfromGrid(const DataSet& dataSet, const QString& tableName, const QString& sheetName,
                           const QString& fileName, const CsvHeaderInfo& info);

} // namespace vanto
