#include "authoring/local_csv_reader.h"

#include <QFile>
#include <QLocale>
#include <stdexcept>

namespace vanto {

namespace {

const QStringList kTrueTexts{"T", "1", "Y", "TRUE", "YES"};
const QStringList kFalseTexts{"F", "0", "N", "FALSE", "NO"};
const QChar kQuote = QLatin1Char('"');

qsizetype skipBlanks(QStringView line, qsizetype position) {
    while (position < line.size() && line[position] == QLatin1Char(' '))
        ++position;
    return position;
}

QDate readDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    for (const QString& format : {QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("M/d/yyyy"),
                                  QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QLocale::c().toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    return {};
}

} // namespace

bool SkipsLocalLine(QStringView line) {
    if (line.size() < kShortestLocalLine)
        return true;
    for (const QChar c : line) {
        if (c == QLatin1Char(' ') || c == kQuote)
            continue;
        return c == QLatin1Char('!') || c == QLatin1Char('$') || c == QLatin1Char(';');
    }
    return false;
}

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

LocalLineReader::LocalLineReader(const std::vector<FieldInfo>& fields, int valuesStored,
                                 LocalImportQuestions questions, QDate today)
    : fields_(fields), valuesStored_(valuesStored), questions_(std::move(questions)), today_(today) {}

bool LocalLineReader::ask(const QString& question, LocalImportSummary& summary) {
    ++summary.fieldsDefaulted;
    if (questions_.stop && questions_.stop(question))
        summary.stopped = true;
    return summary.stopped;
}

QVariant LocalLineReader::convert(const FieldInfo& field, int column, const QString& text,
                                  LocalImportSummary& summary) {
    bool ok = false;
    switch (field.type) {
    case FieldType::Text:
        return text.isEmpty() ? QVariant() : QVariant(text);
    case FieldType::Integer: {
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
        ask(DateDefaultQuestion(column), summary);
        return field.type == FieldType::Date ? QVariant(today_) : QVariant(today_.startOfDay());
    }
    }
    return {};
}

QVariantList LocalLineReader::read(QStringView line, LocalImportSummary& summary) {
    QVariantList values;
    qsizetype position = 0;
    const int stored = std::min(valuesStored_, static_cast<int>(fields_.size()));
    for (int i = 0; i < stored && !summary.stopped; ++i) {
        const QString text = ReadLocalField(line, position);
        values << convert(fields_[static_cast<std::size_t>(i)], i + 1, text, summary);
    }
    return values;
}

QStringList SplitLocalRecords(QStringView text) {
    QStringList records;
    QString record;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == kQuote)
            quoted = !quoted; // a doubled quote toggles twice
        if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            records << record;
            record.clear();
            continue;
        }
        record += c;
    }
    if (!record.isEmpty())
        records << record;
    return records;
}

LocalImportSummary ImportLocalLines(const QStringList& lines, DataSet& target, int valuesStored,
                                    const LocalImportQuestions& questions,
                                    const std::function<void(const QString&)>& report, QDate today) {
    LocalImportSummary summary;
    LocalLineReader reader(target.fields(), valuesStored, questions, today);
    for (const QString& line : lines) {
        if (SkipsLocalLine(line)) {
            ++summary.linesSkipped;
            continue;
        }
        ++summary.linesRead;
        const QVariantList values = reader.read(line, summary);
        if (summary.stopped)
            break;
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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw LocalFileError{QStringLiteral("Cannot read the file ") + fileName + QStringLiteral(": ") +
                             file.errorString()};
    const QString text = QString::fromUtf8(file.readAll());
    if (file.error() != QFileDevice::NoError)
        throw LocalFileError{QStringLiteral("Cannot read the file ") + fileName + QStringLiteral(": ") +
                             file.errorString()};
    return ImportLocalLines(SplitLocalRecords(text), target, valuesStored, questions, report);
}

} // namespace vanto
