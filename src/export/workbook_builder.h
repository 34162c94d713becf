#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace vanto {

// A workbook that could not be made or saved; what() says why.
class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most rows a worksheet holds (the format's limit).
inline constexpr int kSheetRowLimit = 1048576;
// The most characters a cell holds; longer texts are cut there.
inline constexpr int kCellTextLimit = 32767;

// A sheet name the format accepts: the characters []:*?/\ become "_", leading and trailing
// apostrophes go, at most 31 characters, never empty, and different (ignoring letter case) from
// every name in `taken` by a " (2)", " (3)" ... suffix within the 31 characters.
QString workbookSheetName(const QString& wanted, const QSet<QString>& takenLowerCase);

// How a cell looks. Every combination used becomes one format of the workbook.
struct CellStyle {
    bool bold = false;
    bool titleRule = false;  // a continuous medium bottom border
    bool thinBottom = false; // a thin bottom border
    bool grey = false;       // font colour 8421504
    bool left = false;       // aligned left
    // Whether the cell counts when its column is fitted to its contents.
    bool fits = true;

    unsigned key() const;
};

class WorkbookBuilder;

// One worksheet. Cells are addressed from 1, as in the spreadsheet. Rows must be written in
// order (the workbook keeps only the current row in memory); a cell of an earlier row throws.
class WorkbookSheet {
public:
    const QString& name() const { return m_name; }

    void writeText(int row, int column, const QString& text, const CellStyle& style = {});
    void writeText(int row, int column, std::string_view utf8, const CellStyle& style = {});
    void writeNumber(int row, int column, double value, const CellStyle& style = {});
    void writeBoolean(int row, int column, bool value, const CellStyle& style = {});
    void writeDate(int row, int column, QDate date, const CellStyle& style = {});
    void writeDateTime(int row, int column, const QDateTime& when, const CellStyle& style = {});
    // A formula ("=VLOOKUP(...)") with the result shown until the spreadsheet recalculates.
    void writeFormula(int row, int column, const QString& formula, const QString& result,
                      const CellStyle& style = {});
    // A cell that holds only a style (a border across an empty cell).
    void writeBlank(int row, int column, const CellStyle& style);

    // The columns set to the width of their widest fitting cell (as a spreadsheet's AutoFit does);
    // applied when the workbook is saved, so later cells count too.
    void fitColumns(int firstColumn, int lastColumn);
    // Rows above `row` and columns left of `column` stay in view.
    void freezePanes(int row, int column);
    // Made the sheet shown when the workbook opens.
    void select();

    // The last row written so far, 0 before any.
    int lastRow() const { return m_lastRow; }

private:
    friend class WorkbookBuilder;
    WorkbookSheet(WorkbookBuilder& book, lxw_worksheet* sheet, QString name);

    void check(int row, int column);
    void noteWidth(int column, double width, const CellStyle& style);
    void applyWidths();

    WorkbookBuilder& m_book;
    lxw_worksheet* m_sheet;
    QString m_name;
    int m_lastRow = 0;
    std::vector<double> m_widths; // per column from 1, in characters
    std::vector<std::pair<int, int>> m_fitted;
};

// Writes one .xlsx file directly, in constant memory: the operations the workbook exports use
// (sheets, names, cells, styles, fitted columns, frozen panes, the sheet shown first, save). The
// file is written under a temporary name beside the target and renamed when complete, so a
// failed export never leaves a half-written workbook nor replaces an existing one.
class WorkbookBuilder {
public:
    // Throws WorkbookError when the temporary file cannot be made.
    explicit WorkbookBuilder(const QString& fileName);
    // Discards a workbook not saved.
    ~WorkbookBuilder();
    WorkbookBuilder(const WorkbookBuilder&) = delete;
    WorkbookBuilder& operator=(const WorkbookBuilder&) = delete;

    const QString& fileName() const { return m_fileName; }

    // A new sheet after the last one, named as workbookSheetName makes the wanted name.
    WorkbookSheet& addSheet(const QString& wantedName);
    const std::vector<std::unique_ptr<WorkbookSheet>>& sheets() const { return m_sheets; }
    WorkbookSheet* sheet(const QString& name) const;

    // Writes the file and renames it to its name; the builder is done then. Throws WorkbookError.
    void save();

private:
    friend class WorkbookSheet;
    lxw_format* format(const CellStyle& style, int numberFormat = 0);
    void discard();

    QString m_fileName;
    QString m_tempName;
    std::string m_tempNameUtf8;
    lxw_workbook* m_book = nullptr;
    std::vector<std::unique_ptr<WorkbookSheet>> m_sheets;
    QSet<QString> m_takenNames;
    std::map<unsigned, lxw_format*> m_formats;
};

} // namespace vanto
