/*
 * Writes xlsx files through libxlsxwriter, with exceptions for the library's error codes and a
 * fixed set of cell styles. WorkbookBuilder owns the library's workbook, the sheets, a cache of
 * formats and a temporary file beside the target; WorkbookSheet writes cells by row and column
 * counted from 1 and notes how wide their contents are. Rows must be written from the top down,
 * since the library keeps just the current row in memory. save() sets the column widths, closes
 * the workbook and renames the temporary file over the target. A builder destroyed without save()
 * removes that file and leaves the target as it was.
 */
#include "export/workbook_builder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <xlsxwriter.h>

namespace vanto {

namespace {

constexpr int kSheetNameLimit = LXW_SHEETNAME_MAX;
constexpr lxw_color_t kGreyFont = 0x808080; // 8421504
// Excel's built-in short date and date-time formats, shown in the reader's own date order.
constexpr int kShortDateFormat = 14;
constexpr int kShortDateTimeFormat = 22;
// The widest column Excel accepts; noteWidth caps at this value so that setting the width cannot
// fail on a long text.
constexpr double kMaxColumnWidth = 255;
// Digits a spreadsheet shows of a number in a column of general format.
constexpr int kShownNumberDigits = 11;

// Turns a library error code into a WorkbookError. The sheet's member of the same name checks
// positions instead, which is why the calls there say vanto::check.
void check(lxw_error error, const char* what) {
    if (error != LXW_NO_ERROR)
        throw WorkbookError(std::string(what) + ": " + lxw_strerror(error));
}

// Code points of the longest line: what a fitted column must show.
int longestLine(std::string_view utf8) {
    int longest = 0;
    int current = 0;
    for (const char c : utf8) {
        if (c == '\n') {
            longest = std::max(longest, current);
            // The count restarts at a line break, and the last line, which has none after it, is
            // compared on return: "ab\ncdef" gives 4.
            current = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a letter stored
            // in two bytes counts once.
            ++current;
        }
    }
    return std::max(longest, current);
}

int numberLength(double value) {
    char text[32];
    // Gives the shortest text that reads back as the same value, which always fits in 32
    // characters. 0.5 counts 3; one third would take 18 and is capped at 11.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::min(static_cast<int>(result.ptr - text), kShownNumberDigits);
}

// The text cut at the cell limit, never inside a UTF-8 sequence.
std::string_view cellText(std::string_view utf8) {
    std::size_t cut = 0;
    int characters = 0;
    while (cut < utf8.size() && characters < kCellTextLimit) {
        ++cut;
        // Takes the continuation bytes along with their first byte, so the cut always falls
        // between two characters and the limit counts characters, not bytes.
        while (cut < utf8.size() && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
            ++cut;
        ++characters;
    }
    return utf8.substr(0, cut);
}

lxw_datetime toLxw(const QDate& date, const QTime& time = QTime(0, 0)) {
    lxw_datetime value{};
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
    value.hour = time.hour();
    value.min = time.minute();
    // The library takes fractional seconds: 30 s and 250 ms become 30.25.
    value.sec = time.second() + time.msec() / 1000.0;
    return value;
}

} // namespace

// Makes a name Excel accepts: no forbidden characters, no apostrophe at either end, not blank,
// within the length limit and unique in the book. The caller must add the result to the taken
// names in lower case, because Excel treats names that differ only in letter case as equal.
QString workbookSheetName(const QString& wanted, const QSet<QString>& takenLowerCase) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString name;
    for (const QChar c : wanted)
        name += forbidden.contains(c) ? QLatin1Char('_') : c;
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Sheet");
    name.truncate(kSheetNameLimit);
    QString unique = name;
    for (int n = 2; takenLowerCase.contains(unique.toLower()); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The base is shortened to make room for the suffix: with a limit of 31, " (2)" leaves 27
        // characters of the name. The number rises until the name is free.
        unique = name.left(kSheetNameLimit - suffix.size()) + suffix;
    }
    return unique;
}

// One bit for each flag that affects the format, so bold and grey give 1 + 8 = 9. The flag fits is
// left out because it concerns the width alone. A new flag must stay below bit 8, where
// WorkbookBuilder::format puts the number format.
unsigned CellStyle::key() const {
    return unsigned(bold) | unsigned(titleRule) << 1 | unsigned(thinBottom) << 2 | unsigned(grey) << 3 |
           unsigned(left) << 4;
}

// --- WorkbookSheet

WorkbookSheet::WorkbookSheet(WorkbookBuilder& book, lxw_worksheet* sheet, QString name)
    : m_book(book), m_sheet(sheet), m_name(std::move(name)) {}

void WorkbookSheet::check(int row, int column) {
    if (row < 1 || row > kSheetRowLimit || column < 1 || column > LXW_COL_MAX)
        throw WorkbookError("cell outside the sheet: row " + std::to_string(row) + ", column " +
                            std::to_string(column));
    // A finished row has already left memory and can no longer be changed. Cells of the same row
    // may come in any order.
    if (row < m_lastRow)
        throw WorkbookError("rows must be written in order");
    m_lastRow = row;
}

void WorkbookSheet::noteWidth(int column, double characters, const CellStyle& style) {
    if (!style.fits)
        return;
    // The vector is indexed by the sheet column itself, so slot 0 stays unused.
    if (static_cast<int>(m_widths.size()) <= column)
        m_widths.resize(static_cast<std::size_t>(column) + 1, 0.0);
    // Bold letters are wider, and the 1.5 leaves a margin: 10 bold characters give 10 * 1.1 + 1.5
    // = 12.5.
    const double width = characters * (style.bold ? 1.1 : 1.0) + 1.5;
    double& widest = m_widths[static_cast<std::size_t>(column)];
    widest = std::max(widest, std::min(width, kMaxColumnWidth));
}

void WorkbookSheet::writeText(int row, int column, const QString& text, const CellStyle& style) {
    const std::string utf8 = text.toStdString();
    writeText(row, column, std::string_view(utf8), style);
}

void WorkbookSheet::writeText(int row, int column, std::string_view utf8, const CellStyle& style) {
    check(row, column);
    // Cut before it is measured, so the width reflects what the cell will hold.
    const std::string_view shown = cellText(utf8);
    noteWidth(column, longestLine(shown), style);
    lxw_format* format = m_book.format(style);
    if (shown.empty()) {
        // An empty text with the plain style leaves no cell at all; with a style a blank one is
        // written, so that a border or rule still shows.
        if (format != nullptr)
            vanto::check(worksheet_write_blank(m_sheet, row - 1, column - 1, format), "writing a cell");
        return;
    }
    // The library wants a terminated string.
    const std::string text(shown);
    vanto::check(worksheet_write_string(m_sheet, row - 1, column - 1, text.c_str(), format),
                 "writing a cell");
}

void WorkbookSheet::writeNumber(int row, int column, double value, const CellStyle& style) {
    check(row, column);
    noteWidth(column, numberLength(value), style);
    vanto::check(worksheet_write_number(m_sheet, row - 1, column - 1, value, m_book.format(style)),
                 "writing a cell");
}

void WorkbookSheet::writeBoolean(int row, int column, bool value, const CellStyle& style) {
    check(row, column);
    noteWidth(column, value ? 4 : 5, style);
    vanto::check(worksheet_write_boolean(m_sheet, row - 1, column - 1, value ? 1 : 0, m_book.format(style)),
                 "writing a cell");
}

void WorkbookSheet::writeDate(int row, int column, QDate date, const CellStyle& style) {
    check(row, column);
    // A fixed width, because the date's final form depends on the reader's settings and cannot be
    // measured here.
    noteWidth(column, 10, style);
    lxw_datetime value = toLxw(date);
    vanto::check(worksheet_write_datetime(m_sheet, row - 1, column - 1, &value,
                                          m_book.format(style, kShortDateFormat)),
                 "writing a cell");
}

void WorkbookSheet::writeDateTime(int row, int column, const QDateTime& when, const CellStyle& style) {
    check(row, column);
    noteWidth(column, 16, style);
    lxw_datetime value = toLxw(when.date(), when.time());
    vanto::check(worksheet_write_datetime(m_sheet, row - 1, column - 1, &value,
                                          m_book.format(style, kShortDateTimeFormat)),
                 "writing a cell");
}

// The result is stored beside the formula because nothing is calculated while writing; a program
// that does not recalculate shows it as it is. The width too follows the result, not the formula's
// text.
void WorkbookSheet::writeFormula(int row, int column, const QString& formula, const QString& result,
                                 const CellStyle& style) {
    check(row, column);
    const std::string resultText = result.toStdString();
    noteWidth(column, longestLine(resultText), style);
    vanto::check(worksheet_write_formula_str(m_sheet, row - 1, column - 1, formula.toStdString().c_str(),
                                             m_book.format(style), resultText.c_str()),
                 "writing a formula");
}

void WorkbookSheet::writeBlank(int row, int column, const CellStyle& style) {
    check(row, column);
    vanto::check(worksheet_write_blank(m_sheet, row - 1, column - 1, m_book.format(style)), "writing a cell");
}

// Keeps the range for applyWidths, since the widest cell is not known until all rows are written.
// A range that ends before it starts is ignored.
void WorkbookSheet::fitColumns(int firstColumn, int lastColumn) {
    if (firstColumn <= lastColumn)
        m_fitted.emplace_back(firstColumn, lastColumn);
}

// The given cell is the first that scrolls: (4, 1) becomes (3, 0) for the library, which freezes
// three rows and no column.
void WorkbookSheet::freezePanes(int row, int column) {
    worksheet_freeze_panes(m_sheet, row - 1, column - 1);
}

void WorkbookSheet::select() {
    worksheet_activate(m_sheet);
}

void WorkbookSheet::applyWidths() {
    for (const auto& [first, last] : m_fitted)
        for (int column = first; column <= last; ++column) {
            const auto index = static_cast<std::size_t>(column);
            // A column without a measured cell keeps the default width instead of shrinking to
            // nothing.
            if (index < m_widths.size() && m_widths[index] > 0)
                vanto::check(worksheet_set_column(m_sheet, column - 1, column - 1, m_widths[index], nullptr),
                             "fitting a column");
        }
}

// --- WorkbookBuilder

WorkbookBuilder::WorkbookBuilder(const QString& fileName) : m_fileName(fileName) {
    const QFileInfo target(fileName);
    // Created as any new file is (read and write for all, less the umask), unlike a temporary
    // file, which is the owner's alone: the rename hands this mode on to the workbook.
    QFile temp;
    // NewOnly makes the open fail if the name is taken, so another file is never overwritten. A
    // failure where the file exists is a name clash and gets a new random name, up to 16 times;
    // any other, such as a missing folder, throws at once. The file lies in the target's folder so
    // that the final rename stays within one file system.
    for (int attempt = 0; !temp.isOpen(); ++attempt) {
        temp.setFileName(target.absoluteDir().filePath(
            target.completeBaseName() + QLatin1Char('.') +
            QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".part")));
        if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly) && (attempt >= 16 || !temp.exists()))
            throw WorkbookError(
                ("Cannot create the file " + fileName + ": " + temp.errorString()).toStdString());
    }
    m_tempName = temp.fileName();
    // Closed so that the library can write to it by name; the file itself remains and holds the
    // name.
    temp.close();
    m_tempNameUtf8 = QFile::encodeName(m_tempName).toStdString();
    lxw_workbook_options options{};
    // Keeps memory use flat for large tables, at the price of the row order that
    // WorkbookSheet::check enforces.
    options.constant_memory = LXW_TRUE;
    m_book = workbook_new_opt(m_tempNameUtf8.c_str(), &options);
    if (m_book == nullptr) {
        // The destructor does not run for an object whose constructor throws, so the file is
        // removed here.
        QFile::remove(m_tempName);
        throw WorkbookError(("Cannot start the workbook " + fileName).toStdString());
    }
}

WorkbookBuilder::~WorkbookBuilder() {
    discard();
}

// Does nothing once save() has cleared m_book, so a finished workbook is not touched by the
// destructor.
void WorkbookBuilder::discard() {
    if (m_book == nullptr)
        return;
    lxw_workbook_free(m_book);
    m_book = nullptr;
    QFile::remove(m_tempName);
}

// The sheet may end up with another name than the wanted one; its name() tells which. The
// reference stays valid until the builder is destroyed.
WorkbookSheet& WorkbookBuilder::addSheet(const QString& wantedName) {
    const QString name = workbookSheetName(wantedName, m_takenNames);
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, name.toStdString().c_str());
    if (sheet == nullptr)
        throw WorkbookError(("Cannot add the sheet " + name).toStdString());
    m_takenNames.insert(name.toLower());
    m_sheets.push_back(std::unique_ptr<WorkbookSheet>(new WorkbookSheet(*this, sheet, name)));
    return *m_sheets.back();
}

// Searches by the final name, with letter case: a sheet asked for as "a/b" is found as "a_b".
WorkbookSheet* WorkbookBuilder::sheet(const QString& name) const {
    for (const auto& s : m_sheets)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

// Equal styles share one library format instead of adding a new one for every cell. The number
// format sits above the style bits: a thin rule with date format 14 gives 4 + 14 * 256 = 3588. Key
// 0 is the plain style, for which the library takes a null format.
lxw_format* WorkbookBuilder::format(const CellStyle& style, int numberFormat) {
    const unsigned key = style.key() | static_cast<unsigned>(numberFormat) << 8;
    if (key == 0)
        return nullptr;
    if (const auto found = m_formats.find(key); found != m_formats.end())
        return found->second;
    lxw_format* f = workbook_add_format(m_book);
    if (style.bold)
        format_set_bold(f);
    // A cell has one bottom border, so the title rule wins if both flags are set.
    if (style.titleRule)
        format_set_bottom(f, LXW_BORDER_MEDIUM);
    else if (style.thinBottom)
        format_set_bottom(f, LXW_BORDER_THIN);
    if (style.grey)
        format_set_font_color(f, kGreyFont);
    if (style.left)
        format_set_align(f, LXW_ALIGN_LEFT);
    if (numberFormat != 0)
        format_set_num_format_index(f, static_cast<uint8_t>(numberFormat));
    m_formats.emplace(key, f);
    return f;
}

void WorkbookBuilder::save() {
    if (m_book == nullptr)
        throw WorkbookError("the workbook was saved already");
    // The widths must be set before the close, which writes the sheets out.
    for (const auto& s : m_sheets)
        s->applyWidths();
    // Successful calls do not reset errno, so an old value could otherwise be reported as the
    // cause. It is copied right after the close, before another call can change it.
    errno = 0;
    const lxw_error error = workbook_close(m_book);
    // The library names its own step ("Zip generic error ..."); the system says why it failed.
    const int systemError = errno;
    // workbook_close frees the workbook even when it fails, so the pointer is cleared on both
    // paths; otherwise discard() would free it again.
    m_book = nullptr;
    if (error != LXW_NO_ERROR) {
        QFile::remove(m_tempName);
        QString reason = QString::fromUtf8(lxw_strerror(error));
        if (systemError != 0)
            reason +=
                QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(systemError)) + QLatin1Char(')');
        throw WorkbookError(("Cannot write the file " + m_fileName + ": " + reason).toStdString());
    }
    // A workbook that replaces a file keeps that file's mode.
    if (QFileInfo::exists(m_fileName))
        QFile::setPermissions(m_tempName, QFile::permissions(m_fileName));
    std::error_code failed;
    // This form reports failure through the error code instead of throwing, which leaves room to
    // remove the temporary file first. Until the rename succeeds, an existing workbook at the
    // target keeps its contents.
    std::filesystem::rename(m_tempNameUtf8, QFile::encodeName(m_fileName).toStdString(), failed);
    if (failed) {
        QFile::remove(m_tempName);
        throw WorkbookError(
            ("Cannot write the file " + m_fileName + ": " + QString::fromStdString(failed.message()))
                .toStdString());
    }
}

} // namespace vanto
