/*
 * Converts between the typed cells of a DataSet's column store and Qt values or text. Field
 * getters take the current record, or one passed in, and forward to the DataSet getters, which
 * branch on how the column is stored. writeCell goes the other way and validates, while paramText
 * renders a cell for a statement. For locate, matchingCodes first marks the fitting dictionary
 * entries of a text column, and cellMatches then tests single records with them. Values that
 * cannot be converted end in notConvertible, which throws std::invalid_argument.
 */
#include "db/dataset.h"
#include "db/pg_text.h"

#include <cmath>
#include <stdexcept>

// Reading and writing single values of a DataSet, and comparing them for locate.
namespace vanto {

namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// PostgreSQL text cannot contain a zero byte, so such a value is refused when it is entered.
std::string utf8(const QString& text) {
    if (text.contains(QChar(0)))
        throw std::invalid_argument("text with a NUL character cannot be stored");
    return text.toStdString();
}

// Being noreturn, it can end a switch case below without a break or return.
[[noreturn]] void notConvertible(const QString& text, const char* what, const QString& field) {
    throw std::invalid_argument(QStringLiteral("'%1' is not a valid %2 value (field %3)")
                                    .arg(text, QLatin1String(what), field)
                                    .toStdString());
}

// The limit lies just under 2^63, about 9.223e18, so the cast cannot overflow; NaN and infinities
// are refused too. In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
qint64 roundedInteger(double value, const QString& text, const QString& field) {
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
        notConvertible(text, "integer", field);
    return static_cast<qint64>(std::nearbyint(value));
}

// The date and time forms a program hands over as text: ISO 8601 with "T" or a blank.
std::optional<std::int64_t> timestampFromText(const QString& text, bool utc) {
    QString iso = text.trimmed();
    iso.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (const auto micros = pgtext::parseTimestamp(iso.toStdString()))
        return micros;
    // A bare date stands for the start of that day in local time.
    if (const auto days = pgtext::parseDate(iso.toStdString()))
        return pgtext::fromQDateTime(pgtext::toQDate(*days).startOfDay(), utc);
    return std::nullopt;
}

} // namespace

// --- Field

const QString& Field::name() const {
    return m_dataSet->fields()[m_column].name;
}
FieldType Field::type() const {
    return m_dataSet->fields()[m_column].type;
}

// The getters without a record ask for the current one on each call, so a Field follows the data
// set as it moves and holds no value itself.
bool Field::isNull() const {
    return isNull(m_dataSet->currentRecord());
}
QString Field::asString() const {
    return asString(m_dataSet->currentRecord());
}
qint64 Field::asInteger() const {
    return asInteger(m_dataSet->currentRecord());
}
double Field::asFloat() const {
    return asFloat(m_dataSet->currentRecord());
}
bool Field::asBoolean() const {
    return asBoolean(m_dataSet->currentRecord());
}
QDateTime Field::asDateTime() const {
    return asDateTime(m_dataSet->currentRecord());
}
QDate Field::asDate() const {
    return asDate(m_dataSet->currentRecord());
}
QVariant Field::value() const {
    return value(m_dataSet->currentRecord());
}

// Record -1 (an empty data set has no current record) reads as NULL.
bool Field::isNull(int record) const {
    return record < 0 || m_dataSet->isNull(record, m_column);
}
QString Field::asString(int record) const {
    return record < 0 ? QString() : m_dataSet->asString(record, m_column);
}
qint64 Field::asInteger(int record) const {
    return record < 0 ? 0 : m_dataSet->asInteger(record, m_column);
}
double Field::asFloat(int record) const {
    return record < 0 ? 0 : m_dataSet->asFloat(record, m_column);
}
bool Field::asBoolean(int record) const {
    return record >= 0 && m_dataSet->asBoolean(record, m_column);
}
QDateTime Field::asDateTime(int record) const {
    return record < 0 ? QDateTime() : m_dataSet->asDateTime(record, m_column);
}
QDate Field::asDate(int record) const {
    return record < 0 ? QDate() : m_dataSet->asDate(record, m_column);
}
QVariant Field::value(int record) const {
    return record < 0 ? QVariant() : m_dataSet->value(record, m_column);
}

// --- Reads

bool DataSet::isNull(int record, int column) const {
    // Both indexes pass through their checks here. The typed getters call this first and can then
    // index m_store directly.
    return m_store[checkedColumn(column)].isNull(static_cast<std::size_t>(checkedRecord(record)));
}

// Appends nothing for NULL, so in the output a NULL and an empty text look the same. The caller's
// buffer is extended, not replaced.
void DataSet::appendUtf8(int record, int column, std::string& out) const {
    if (isNull(record, column))
        return;
    const db::Column& c = m_store[column];
    switch (c.storage()) {
    case db::Storage::Text:
        out += c.text(record);
        break;
    case db::Storage::Float:
        out += pgtext::formatFloat(c.real(record));
        break;
    case db::Storage::Bool:
        out += c.integer(record) ? "True" : "False";
        break;
    case db::Storage::Date:
        out += pgtext::formatDate(static_cast<std::int32_t>(c.integer(record)));
        break;
    case db::Storage::Timestamp:
        // A column kept in UTC goes through asDateTime and back without the UTC flag, so this text
        // is not simply the stored number formatted; paramText does that and adds "+00".
        if (utcColumn(column))
            out += pgtext::formatTimestamp(pgtext::fromQDateTime(asDateTime(record, column), false));
        else
            out += pgtext::formatTimestamp(c.integer(record));
        break;
    default:
        out += std::to_string(c.integer(record));
        break;
    }
}

QString DataSet::asString(int record, int column) const {
    // Text is converted straight from the dictionary, without the intermediate std::string. The
    // column is checked here because m_store is used before isNull runs.
    if (m_store[checkedColumn(column)].storage() == db::Storage::Text)
        return isNull(record, column) ? QString() : fromUtf8(m_store[column].text(record));
    std::string text;
    appendUtf8(record, column, text);
    return QString::fromStdString(text);
}

// NULL reads as 0, so a caller that must tell the two apart has to ask isNull.
qint64 DataSet::asInteger(int record, int column) const {
    if (isNull(record, column))
        return 0;
    const db::Column& c = m_store[column];
    switch (c.storage()) {
    case db::Storage::Text: {
        const std::string_view text = c.text(record);
        // Whole numbers are parsed as integers first, because a double is exact only up to 2^53:
        // 9007199254740993 would lose its last digit. Text such as "2.5" fails here and is rounded
        // to 2 below.
        if (const auto i = pgtext::parseInteger(text))
            return *i;
        if (const auto f = pgtext::parseFloat(text))
            return roundedInteger(*f, fromUtf8(text), m_fields[column].name);
        notConvertible(fromUtf8(text), "integer", m_fields[column].name);
    }
    case db::Storage::Float:
        return roundedInteger(c.real(record), asString(record, column), m_fields[column].name);
    case db::Storage::Date:
    case db::Storage::Timestamp:
        notConvertible(asString(record, column), "integer", m_fields[column].name);
    // Integer columns end up here, and Booleans too, as both keep their value in the integer cell.
    default:
        return c.integer(record);
    }
}

double DataSet::asFloat(int record, int column) const {
    if (isNull(record, column))
        return 0;
    const db::Column& c = m_store[column];
    switch (c.storage()) {
    case db::Storage::Text:
        if (const auto f = pgtext::parseFloat(c.text(record)))
            return *f;
        notConvertible(fromUtf8(c.text(record)), "floating point", m_fields[column].name);
    case db::Storage::Float:
        return c.real(record);
    case db::Storage::Date:
    case db::Storage::Timestamp:
        notConvertible(asString(record, column), "floating point", m_fields[column].name);
    default:
        // Integers beyond 2^53 are rounded to the nearest double here.
        return static_cast<double>(c.integer(record));
    }
}

bool DataSet::asBoolean(int record, int column) const {
    if (isNull(record, column))
        return false;
    const db::Column& c = m_store[column];
    switch (c.storage()) {
    case db::Storage::Text:
        if (const auto b = pgtext::parseBoolean(c.text(record)))
            return *b;
        notConvertible(fromUtf8(c.text(record)), "Boolean", m_fields[column].name);
    case db::Storage::Float:
        // Any nonzero number counts as true, and so does NaN, which compares unequal to 0.
        return c.real(record) != 0;
    case db::Storage::Date:
    case db::Storage::Timestamp:
        notConvertible(asString(record, column), "Boolean", m_fields[column].name);
    default:
        return c.integer(record) != 0;
    }
}

// NULL gives an invalid QDateTime. A date column yields the start of its day in local time, and
// text is accepted in the forms timestampFromText knows.
QDateTime DataSet::asDateTime(int record, int column) const {
    if (isNull(record, column))
        return {};
    const db::Column& c = m_store[column];
    switch (c.storage()) {
    case db::Storage::Date:
        return pgtext::toQDate(static_cast<std::int32_t>(c.integer(record))).startOfDay();
    case db::Storage::Timestamp:
        return pgtext::toQDateTime(c.integer(record), utcColumn(column));
    case db::Storage::Text:
        if (const auto micros = timestampFromText(fromUtf8(c.text(record)), false))
            return pgtext::toQDateTime(*micros, false);
        // Text that is no date joins the numeric and Boolean columns in the same error.
        [[fallthrough]];
    default:
        notConvertible(asString(record, column), "date and time", m_fields[column].name);
    }
}

QDate DataSet::asDate(int record, int column) const {
    return asDateTime(record, column).date();
}

QVariant DataSet::value(int record, int column) const {
    if (isNull(record, column))
        return {};
    // The declared field type decides here, not the storage. Numeric fields have no case of their
    // own and come back as text, which keeps their digits exact.
    switch (m_fields[column].type) {
    case FieldType::Integer:
        return QVariant::fromValue<qlonglong>(asInteger(record, column));
    case FieldType::Float:
        return asFloat(record, column);
    case FieldType::Boolean:
        return asBoolean(record, column);
    case FieldType::Date:
        return asDate(record, column);
    case FieldType::DateTime:
        return asDateTime(record, column);
    default:
        return asString(record, column);
    }
}

// The exact text a statement parameter needs to reproduce a stored value of the column.
std::optional<std::string> DataSet::paramText(int column, const db::Cell& cell) const {
    if (cell.null)
        return std::nullopt;
    const db::Column& c = m_store[column];
    switch (c.storage()) {
    case db::Storage::Text:
        // A text cell holds a dictionary code in its integer, so the entry must still be in the
        // column's dictionary when an original value is rendered.
        return std::string(c.dictionary().at(static_cast<std::uint32_t>(cell.integer)));
    case db::Storage::Float:
        return pgtext::formatFloat(cell.real);
    case db::Storage::Bool:
        return cell.integer ? "true" : "false";
    case db::Storage::Date:
        return pgtext::formatDate(static_cast<std::int32_t>(cell.integer));
    case db::Storage::Timestamp:
        // The stored number of such a column is UTC, and the explicit offset keeps the server from
        // reading it in the session's time zone.
        return pgtext::formatTimestamp(cell.integer) + (utcColumn(column) ? "+00" : "");
    default:
        return std::to_string(cell.integer);
    }
}

// --- Writes

void DataSet::writeCell(int record, int column, const QVariant& value) {
    db::Column& c = m_store[column];
    const QString& name = m_fields[column].name;
    if (!value.isValid() || value.isNull()) {
        c.setNull(record);
        return;
    }
    const QString text = value.toString();
    bool ok = true;
    switch (c.storage()) {
    case db::Storage::Text:
        // Numeric values are stored as text to keep them exact: "1.50" stays "1.50". The parse
        // below is only a check and its result is not used. A double is formatted by formatFloat,
        // not by the variant's own conversion.
        if (m_fields[column].type == FieldType::Numeric) {
            const QString number = value.typeId() == QMetaType::Double
                                       ? QString::fromStdString(pgtext::formatFloat(value.toDouble()))
                                       : text.trimmed();
            if (!pgtext::parseFloat(number.toStdString()))
                notConvertible(text, "numeric", name);
            c.setText(record, utf8(number));
        } else {
            c.setText(record, utf8(text));
        }
        return;
    case db::Storage::Float: {
        const double d = value.toDouble(&ok);
        if (!ok)
            notConvertible(text, "floating point", name);
        c.setReal(record, d);
        return;
    }
    case db::Storage::Bool: {
        // A real bool is taken as it is; other types are judged by their text.
        const auto b = value.typeId() == QMetaType::Bool ? std::optional<bool>(value.toBool())
                                                         : pgtext::parseBoolean(text.toStdString());
        if (!b)
            notConvertible(text, "Boolean", name);
        c.setInteger(record, *b);
        return;
    }
    case db::Storage::Date: {
        // The time of day of a QDateTime is dropped.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!d.isValid())
            notConvertible(text, "date", name);
        c.setInteger(record, pgtext::fromQDate(d));
        return;
    }
    case db::Storage::Timestamp: {
        const bool utc = utcColumn(column);
        std::optional<std::int64_t> micros;
        // Qt date values are converted directly, and anything else is parsed from its text.
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            micros = pgtext::fromQDateTime(value.toDateTime(), utc);
        else
            micros = timestampFromText(text, utc);
        if (!micros)
            notConvertible(text, "date and time", name);
        c.setInteger(record, *micros);
        return;
    }
    default: {
        const double d = value.toDouble(&ok);
        // Fractions are refused, not rounded as asInteger does when reading: 2.5 is an error. NaN
        // fails the comparison with its truncated value, and infinities fail the size limit.
        if (!ok || d != std::trunc(d) || std::fabs(d) >= 9.2e18)
            notConvertible(text, "integer", name);
        // The double above serves as a test; the stored number comes from toLongLong, which keeps
        // the digits past 2^53. A double 5.0 is accepted, but the text "5.0" is not, since
        // toLongLong cannot read it.
        const qint64 i = value.typeId() == QMetaType::Double ? static_cast<qint64>(d) : value.toLongLong(&ok);
        // For a 32-bit column 3000000000 passes the earlier test and is stopped here.
        if (!ok || (c.storage() == db::Storage::Int32 && (i < INT32_MIN || i > INT32_MAX)))
            notConvertible(text, "integer", name);
        c.setInteger(record, i);
        return;
    }
    }
}

// --- Comparison for locate

// For a text column: which dictionary entries equal the value, so rows compare by code.
std::vector<char> DataSet::matchingCodes(int column, const QVariant& value) const {
    const db::Column& c = m_store[column];
    if (c.storage() != db::Storage::Text || !value.isValid() || value.isNull())
        return {};
    const db::StringDictionary& dict = c.dictionary();
    std::vector<char> matches(dict.size(), 0);
    // A number sought in a numeric column is compared by value, so 1.5 finds both "1.5" and
    // "1.50". A string sought there must match the stored text exactly.
    const bool numeric = m_fields[column].type == FieldType::Numeric && value.typeId() != QMetaType::QString;
    if (numeric) {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        // If the value is not a number the loop does not run and nothing matches. An entry that
        // cannot be parsed gives an empty optional, which is unequal to any number.
        for (std::uint32_t id = 0; ok && id < dict.size(); ++id)
            matches[id] = pgtext::parseFloat(dict.at(id)) == wanted;
    } else if (const auto id = dict.find(value.toString().toStdString())) {
        matches[*id] = 1;
    }
    return matches;
}

// The codes must come from matchingCodes for the same column and value, or the lookup by code
// would read flags that do not belong to it.
bool DataSet::cellMatches(int record, int column, const QVariant& value,
                          const std::vector<char>& codes) const {
    const db::Column& c = m_store[column];
    // Unlike "=" in SQL, a NULL value matches NULL cells, and only those.
    if (!value.isValid() || value.isNull())
        return c.isNull(record);
    if (c.isNull(record))
        return false;
    bool ok = true;
    switch (c.storage()) {
    case db::Storage::Text:
        return codes[c.code(record)] != 0;
    case db::Storage::Float:
        return value.toDouble(&ok) == c.real(record) && ok;
    case db::Storage::Bool: {
        const auto b = value.typeId() == QMetaType::Bool
                           ? std::optional<bool>(value.toBool())
                           : pgtext::parseBoolean(value.toString().toStdString());
        return b && *b == (c.integer(record) != 0);
    }
    case db::Storage::Date:
        return asDate(record, column) == value.toDate();
    case db::Storage::Timestamp:
        return asDateTime(record, column) == value.toDateTime();
    default:
        // A failed conversion returns 0, so without the test of ok the text "abc" would match
        // cells that hold 0.
        return value.toLongLong(&ok) == c.integer(record) && ok;
    }
}

} // namespace vanto
