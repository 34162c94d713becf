#include "authoring/local_csv_reader.h"

#include "model/selection_options.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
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
    // The writer's form first: the user's short format with a four-digit year.
    for (const QString& format : {shortDateFormat(), QLocale().dateFormat(QLocale::ShortFormat),
                                  QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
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

LocalLineLayout PositionalLayout(const std::vector<FieldInfo>& fields, int valuesStored) {
    LocalLineLayout layout;
    const int stored = std::min(valuesStored, static_cast<int>(fields.size()));
    for (int i = 0; i < stored; ++i)
        layout.targets.push_back({i});
    return layout;
}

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
        QStringList filled{name};
        if (name == QLatin1String("PreTechID"))
            filled << QStringLiteral("BaseTechID");
        std::vector<int> targets;
        for (const QString& field : filled)
            if (!field.isEmpty() && indexOf(field) >= 0)
                targets.push_back(indexOf(field));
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

bool LocalLineReader::ask(const QString& question, LocalImportSummary& summary) {
    ++summary.fieldsDefaulted;
    if (m_questions.stop && m_questions.stop(question))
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
        return field.type == FieldType::Date ? QVariant(m_today) : QVariant(m_today.startOfDay());
    }
    }
    return {};
}

QVariantList LocalLineReader::read(QStringView line, LocalImportSummary& summary) {
    QVariantList values;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        values << QVariant();
    qsizetype position = 0;
    for (const std::vector<int>& targets : m_layout.targets) {
        if (summary.stopped)
            break;
        const QString text = ReadLocalField(line, position);
        if (targets.empty())
            continue;
        const QVariant value =
            convert(m_fields[static_cast<std::size_t>(targets.front())], targets.front() + 1, text, summary);
        for (const int target : targets)
            values[target] = value;
    }
    for (const auto& [field, value] : m_layout.fixed)
        values[field] = value;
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
    const QString text = QString::fromUtf8(file.readAll());
    if (file.error() != QFileDevice::NoError)
        throw LocalFileError{QStringLiteral("Cannot read the file ") + fileName + QStringLiteral(": ") +
                             file.errorString()};
    return ImportLocalLines(SplitLocalRecords(text), target, layout, questions, report);
}

} // namespace vanto
