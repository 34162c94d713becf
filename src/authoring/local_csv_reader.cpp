/*
 * Turns a CSV file of local data into records of a DataSet. ImportLocalCSV decodes the bytes,
 * SplitLocalRecords cuts the text into records, and ImportLocalLines passes over short and comment
 * lines and lets one LocalLineReader turn the rest into a value per target field. A
 * LocalLineLayout says which fields a position in the line fills. RecordScanner and ReadLocalField
 * have to follow the same quoting rules, or records would be cut in the wrong place. One
 * LocalImportSummary travels through the calls; its stopped flag, set by the user's answer, ends
 * the import, and rows appended by then stay.
 */
#include "authoring/local_csv_reader.h"

#include "export/csv_format.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <stdexcept>

namespace vanto {

namespace {

// Compared with the trimmed upper-case text, so " yes " is true. A text in neither list, an empty
// one included, leads to the question in convert.
const QStringList kTrueTexts{"T", "1", "Y", "TRUE", "YES"};
const QStringList kFalseTexts{"F", "0", "N", "FALSE", "NO"};
const QChar kQuote = QLatin1Char('"');

qsizetype skipBlanks(QStringView line, qsizetype position) {
    while (position < line.size() && line[position] == QLatin1Char(' '))
        ++position;
    return position;
}

// A date format that also takes one-digit days and months ("d" for "dd", "M" for "MM") and a
// year of four digits or, with `twoDigitYear`, of two.
QString lenientDateFormat(QString format, bool twoDigitYear) {
    // Only the numeric two-letter fields: "MMM" (a month's name) and "ddd" (a day's) stay.
    static const QRegularExpression twoDigitDay(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression twoDigitMonth(QStringLiteral("(?<!M)MM(?!M)"));
    format.replace(twoDigitDay, QStringLiteral("d")).replace(twoDigitMonth, QStringLiteral("M"));
    // Both year widths are first brought to "yy", since widening a "yyyy" directly would double
    // it. "dd.MM.yyyy" thus becomes "d.M.yy", and then "d.M.yyyy" unless a two-digit year is
    // wanted.
    format.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    if (!twoDigitYear)
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

// The user's short format, then month/day/year, then ISO; in each a two-digit year lands in
// 1950 to 2049 (a wizard of an earlier version wrote "1/4/27" for 2027).
QDate readDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The order settles ambiguous dates: where the short format puts the day first with slashes,
    // "3/4/2027" is 3 April, while "3/14/2027" fails there and is read as 14 March by the second
    // format.
    for (const QString& format : {QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("M/d/yyyy"),
                                  QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QLocale::c().toDate(trimmed, lenientDateFormat(format, false));
        if (date.isValid())
            return date;
        const QDate shortYear = QLocale::c().toDate(trimmed, lenientDateFormat(format, true));
        // Qt places "yy" in the 1900s. A 27 comes out as 1927, lies before 1950 and becomes 2027;
        // an 85 stays 1985.
        if (shortYear.isValid())
            return shortYear.year() < 1950 ? shortYear.addYears(100) : shortYear;
    }
    return {};
}

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

qsizetype lineEnd(QStringView text, qsizetype position) {
    while (position < text.size() && !isLineEnd(text[position]))
        ++position;
    return position;
}

// The first character after blanks and double quotes is "!", "$" or ";".
bool startsAsComment(QStringView line) {
    for (const QChar c : line) {
        if (c == QLatin1Char(' ') || c == kQuote)
            continue;
        return c == QLatin1Char('!') || c == QLatin1Char('$') || c == QLatin1Char(';');
    }
    return false;
}

// Finds the ends of the records of a file's text, field by field as ReadLocalField reads them.
class RecordScanner {
public:
    explicit RecordScanner(QStringView text) : m_text(text), m_lastQuote(text.lastIndexOf(kQuote)) {}

    // The end of the record that starts at `start`: its line's end, unless a quoted field open at
    // the line's end is closed on a later line as a writer closes one (the closing quote followed
    // by a comma or a line end), which keeps a line break the CSV writer quoted.
    qsizetype recordEnd(qsizetype start) const {
        const qsizetype end = lineEnd(m_text, start);
        // A comment line ends with its own line, so a lone quote in it can't draw the next lines
        // into the record.
        if (startsAsComment(m_text.mid(start, end - start)))
            return end;
        qsizetype position = start;
        for (;;) {
            if (position < m_text.size() && m_text[position] == QLatin1Char(','))
                ++position;
            position = skipBlanks(m_text, position);
            if (position >= m_text.size() || isLineEnd(m_text[position]))
                return position;
            if (m_text[position] != kQuote) {
                while (position < m_text.size() && m_text[position] != QLatin1Char(',') &&
                       !isLineEnd(m_text[position]))
                    ++position;
                continue;
            }
            const qsizetype closed = quotedFieldEnd(position);
            // An unclosed field gives up on later lines: the record ends with this line, and
            // ReadLocalField then takes the rest of it as the field.
            if (closed < 0)
                return lineEnd(m_text, position);
            position = skipBlanks(m_text, closed);
        }
    }

private:
    // Past the closing quote of the quoted field opened at `open`; -1 when it is not closed, or
    // closed on a later line by a quote that something other than a comma or a line end follows.
    qsizetype quotedFieldEnd(qsizetype open) const {
        bool crossed = false;
        for (qsizetype i = open + 1; i < m_text.size(); ++i) {
            if (isLineEnd(m_text[i])) {
                crossed = true;
                if (i > m_lastQuote)
                    return -1;
                continue;
            }
            if (m_text[i] != kQuote)
                continue;
            if (i + 1 < m_text.size() && m_text[i + 1] == kQuote) {
                ++i;
                continue;
            }
            if (!crossed)
                return i + 1;
            // With "ab" and "cd" on two lines in one pair of quotes, a following `,5` joins the
            // lines into one record; a following `x` gives -1, and the first line stands alone.
            const qsizetype next = skipBlanks(m_text, i + 1);
            const bool writerClosed =
                next == m_text.size() || m_text[next] == QLatin1Char(',') || isLineEnd(m_text[next]);
            return writerClosed ? i + 1 : -1;
        }
        return -1;
    }

    QStringView m_text;
    qsizetype m_lastQuote;
};

// Windows-1252's characters for the bytes 0x80 to 0x9F (0 where the code page has none; the
// other bytes are Latin-1's). Qt knows the code page only when built with ICU.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

bool SkipsLocalLine(QStringView line) {
    return line.size() < kShortestLocalLine || startsAsComment(line);
}

QString DecodeLocalText(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end of the bytes an error instead of something
    // kept for a next call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    // The choice covers the whole file: one invalid UTF-8 sequence and all of it is read byte by
    // byte.
    if (!utf8.hasError())
        return text;
    QString decoded(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A 0 from the table or a byte outside it falls back to the byte's own value, so the
        // result has one character per byte and the size set above fits.
        const char16_t high = byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : 0;
        decoded[i] = QChar(high != 0 ? high : char16_t(byte));
    }
    return decoded;
}

// Reads one field and leaves `position` at the comma behind it or at the line's end; the next call
// passes that comma. `a, "b,c" ,d` gives a, then b,c, then d. Past the end it returns a null
// string, so short lines can be read for as many fields as the layout has.
QString ReadLocalField(QStringView line, qsizetype& position) {
    if (position < line.size() && line[position] == QLatin1Char(','))
        ++position;
    position = skipBlanks(line, position);
    if (position >= line.size())
        return {};
    if (line[position] != kQuote) {
        qsizetype end = line.indexOf(QLatin1Char(','), position);
        if (end < 0)
            end = line.size();
        const QString field = line.mid(position, end - position).toString();
        position = end;
        return field;
    }
    QString field;
    ++position;
    while (position < line.size()) {
        if (line[position] == kQuote) {
            if (position + 1 < line.size() && line[position + 1] == kQuote) {
                field += kQuote;
                position += 2;
                continue;
            }
            position = skipBlanks(line, position + 1);
            return field;
        }
        field += line[position++];
    }
    return field; // no closing quote: the field runs to the end of the line
}

QString BooleanDefaultQuestion(int column) {
    return QStringLiteral("This file may not contain properly formatted boolean data. The boolean value in "
                          "column %1 is defaulted to FALSE. Stop the Import process?")
        .arg(column);
}

QString DateDefaultQuestion(int column) {
    return QStringLiteral(
               "This file may not contain properly formatted date data. The date value in column %1 "
               "is defaulted to today. Stop the Import process?")
        .arg(column);
}

QString LineNotTranslatedMessage(const QString& line) {
    return QStringLiteral("Line: \"") + line + QStringLiteral("\" did not translate");
}

// A record the target refused, or the one the import stopped at, counts as read but not as added,
// so the two figures can differ.
QString LocalImportSummaryText(const LocalImportSummary& summary) {
    QString text =
        QStringLiteral("Local data import: %1 lines read, %2 lines skipped, %3 fields defaulted, %4 rows "
                       "added")
            .arg(summary.linesRead)
            .arg(summary.linesSkipped)
            .arg(summary.fieldsDefaulted)
            .arg(summary.rowsAdded);
    if (summary.stopped)
        text += QStringLiteral(" (stopped)");
    return text + QLatin1Char('.');
}

// Position i of the line fills field i. With 5 values stored and 3 fields there are 3 targets;
// with 3 and 5, the last two fields stay null.
LocalLineLayout PositionalLayout(const std::vector<FieldInfo>& fields, int valuesStored) {
    LocalLineLayout layout;
    const int stored = std::min(valuesStored, static_cast<int>(fields.size()));
    for (int i = 0; i < stored; ++i)
        layout.targets.push_back({i});
    return layout;
}

// The order is the file's format: a name's place in the list is its position in the line. An empty
// name holds the place of a value that is read and dropped, so removing one would shift all the
// names after it.
const QStringList& LocalMeasurePositionFields() {
    // Positions 1 to 39 of the line the new-measure wizard writes.
    static const QStringList names{
        "Index",
        "MeasureID",
        "Description",
        "Version",
        "VersionSource",
        "",
        "SourceDesc",
        "",
        "",
        "",
        "",
        "SupportedAppType",
        "EnergyImpactID",
        "MeasType",
        "EnImpCalcType",
        "ImpScaleBasis",
        "StdScaleVal",
        "PreScaleVal",
        "",
        "WeightGroupID",
        "",
        "IETableName",
        "TechBased",
        "",
        "PA",
        "UseCategory",
        "UseSubCategory",
        "TechGroup",
        "TechType",
        "MeasCostID",
        "StdCostID",
        "EUL_ID",
        "RUL_ID",
        "PreDesc",
        "StdDesc",
        "MeasDesc",
        "PreTechID",
        "StdTechID",
        "MeasTechID",
    };
    return names;
}

LocalLineLayout LocalMeasureLayout(const std::vector<FieldInfo>& fields) {
    const auto indexOf = [&fields](const QString& name) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == name)
                return static_cast<int>(i);
        return -1;
    };
    LocalLineLayout layout;
    for (const QString& name : LocalMeasurePositionFields()) {
        // One position can fill two fields: the value for PreTechID also goes to BaseTechID, where
        // the target has it.
        QStringList filled{name};
        if (name == QLatin1String("PreTechID"))
            filled << QStringLiteral("BaseTechID");
        std::vector<int> targets;
        for (const QString& field : filled)
            if (!field.isEmpty() && indexOf(field) >= 0)
                targets.push_back(indexOf(field));
        // Added even when empty, since read counts the line's positions by the entries here.
        layout.targets.push_back(targets);
    }
    if (const int status = indexOf(QStringLiteral("Status")); status >= 0)
        layout.fixed.emplace_back(status, QStringLiteral("LocalMeasure"));
    return layout;
}

LocalLineReader::LocalLineReader(const std::vector<FieldInfo>& fields, int valuesStored,
                                 LocalImportQuestions questions, QDate today)
    : LocalLineReader(fields, PositionalLayout(fields, valuesStored), std::move(questions), today) {}

LocalLineReader::LocalLineReader(const std::vector<FieldInfo>& fields, LocalLineLayout layout,
                                 LocalImportQuestions questions, QDate today)
    : m_fields(fields), m_layout(std::move(layout)), m_questions(std::move(questions)), m_today(today) {}

// Counts the default whether or not a question handler is set; without one the import goes on. A
// true answer sets `stopped`, which isn't cleared again.
bool LocalLineReader::ask(const QString& question, LocalImportSummary& summary) {
    ++summary.fieldsDefaulted;
    if (m_questions.stop && m_questions.stop(question))
        summary.stopped = true;
    return summary.stopped;
}

// An unreadable number becomes 0 and is just counted; a boolean or date becomes false or today and
// asks whether to stop.
QVariant LocalLineReader::convert(const FieldInfo& field, int column, const QString& text,
                                  LocalImportSummary& summary) {
    bool ok = false;
    switch (field.type) {
    case FieldType::Text:
        return text.isEmpty() ? QVariant() : QVariant(text);
    case FieldType::Integer: {
        // The user's locale decides what the separators mean. An empty field fails as well and
        // gives 0; `!ok` then adds 1 to the count.
        const qlonglong value = QLocale().toLongLong(text.trimmed(), &ok);
        summary.fieldsDefaulted += !ok;
        return ok ? value : 0LL;
    }
    case FieldType::Float:
    case FieldType::Numeric: {
        const double value = QLocale().toDouble(text.trimmed(), &ok);
        summary.fieldsDefaulted += !ok;
        return ok ? value : 0.0;
    }
    case FieldType::Boolean: {
        const QString upper = text.trimmed().toUpper();
        if (kTrueTexts.contains(upper))
            return true;
        if (!kFalseTexts.contains(upper))
            ask(BooleanDefaultQuestion(column), summary);
        return false;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDate date = readDate(text);
        if (date.isValid())
            return field.type == FieldType::Date ? QVariant(date) : QVariant(date.startOfDay());
        // A value is returned even after the user chose to stop; ImportLocalLines drops that row.
        ask(DateDefaultQuestion(column), summary);
        return field.type == FieldType::Date ? QVariant(m_today) : QVariant(m_today.startOfDay());
    }
    }
    return {};
}

// Gives one value per field in the target's order, null where no position points. After a stop the
// list may be only partly filled and must be discarded.
QVariantList LocalLineReader::read(QStringView line, LocalImportSummary& summary) {
    QVariantList values;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        values << QVariant();
    qsizetype position = 0;
    for (const std::vector<int>& targets : m_layout.targets) {
        if (summary.stopped)
            break;
        // Files written by the program mark formula-like texts for spreadsheets; the data keep none.
        const QString text = withoutFormulaMark(ReadLocalField(line, position));
        // Comes after the read: an unused value must still move `position` on.
        if (targets.empty())
            continue;
        // Converted once, by the type and column of the first target, and stored in the others
        // unchanged, so targets sharing a position need the same type.
        const QVariant value =
            convert(m_fields[static_cast<std::size_t>(targets.front())], targets.front() + 1, text, summary);
        for (const int target : targets)
            values[target] = value;
    }
    // Last, so a fixed value wins over one from the line.
    for (const auto& [field, value] : m_layout.fixed)
        values[field] = value;
    return values;
}

// Line breaks inside a properly closed quoted field stay in the record. A line end at the end of
// the text adds no empty record, as the loop stops at text.size().
QStringList SplitLocalRecords(QStringView text) {
    QStringList records;
    const RecordScanner scanner(text);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = scanner.recordEnd(start);
        records << text.mid(start, end - start).toString();
        start = end + 1; // past the line end: CR LF, LF or CR
        // In "a\r\nb" the record ends at 1 and start becomes 2; the LF there belongs to the same
        // line end, so start moves to 3.
        if (end < text.size() && text[end] == QLatin1Char('\r') && start < text.size() &&
            text[start] == QLatin1Char('\n'))
            ++start;
    }
    return records;
}

LocalImportSummary ImportLocalLines(const QStringList& lines, DataSet& target, int valuesStored,
                                    const LocalImportQuestions& questions,
                                    const std::function<void(const QString&)>& report, QDate today) {
    return ImportLocalLines(lines, target, PositionalLayout(target.fields(), valuesStored), questions, report,
                            today);
}

LocalImportSummary ImportLocalLines(const QStringList& lines, DataSet& target, const LocalLineLayout& layout,
                                    const LocalImportQuestions& questions,
                                    const std::function<void(const QString&)>& report, QDate today) {
    LocalImportSummary summary;
    LocalLineReader reader(target.fields(), layout, questions, today);
    for (const QString& line : lines) {
        if (SkipsLocalLine(line)) {
            ++summary.linesSkipped;
            continue;
        }
        ++summary.linesRead;
        const QVariantList values = reader.read(line, summary);
        if (summary.stopped)
            break;
        // A record the target rejects is reported, if a handler is given, and the import goes on;
        // another kind of exception ends it.
        try {
            target.appendRecord(values);
            ++summary.rowsAdded;
        } catch (const std::invalid_argument&) {
            if (report)
                report(LineNotTranslatedMessage(line));
        }
    }
    return summary;
}

LocalImportSummary ImportLocalCSV(const QString& fileName, DataSet& target, int valuesStored,
                                  const LocalImportQuestions& questions,
                                  const std::function<void(const QString&)>& report) {
    return ImportLocalCSV(fileName, target, PositionalLayout(target.fields(), valuesStored), questions,
                          report);
}

LocalImportSummary ImportLocalCSV(const QString& fileName, DataSet& target, const LocalLineLayout& layout,
                                  const LocalImportQuestions& questions,
                                  const std::function<void(const QString&)>& report) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw LocalFileError{QStringLiteral("Cannot read the file ") + fileName + QStringLiteral(": ") +
                             file.errorString()};
    const QString text = DecodeLocalText(file.readAll());
    // readAll returns what it got before an error, so the error is tested here, before a partial
    // text could be imported.
    if (file.error() != QFileDevice::NoError)
        throw LocalFileError{QStringLiteral("Cannot read the file ") + fileName + QStringLiteral(": ") +
                             file.errorString()};
    return ImportLocalLines(SplitLocalRecords(text), target, layout, questions, report);
}

} // namespace vanto
