/*
 * Builds rows in PostgreSQL's binary COPY format inside one growing byte buffer that starts with
 * the format's header. Each value method opens a row if none is open, then appends a 4-byte length
 * and the value's bytes, with length -1 and no bytes for NULL. endRow() closes the row by filling
 * in its field count, and stream() returns the finished rows with the trailer added. The kinds of
 * the first row's fields are kept so that rowText() can turn a finished row back into readable
 * text.
 */
#include "db/copy_rows.h"

#include <QStringList>
#include <bit>
#include <charconv>
#include <cstring>

namespace vanto {

namespace {

// "PGCOPY\n\377\r\n\0", no flags, no header extension.
constexpr char kHeader[] = {'P',  'G', 'C', 'O', 'P', 'Y', '\n', '\377', '\r', '\n',
                            '\0', 0,   0,   0,   0,   0,   0,    0,      0};
// A field count of -1 where the next row would begin marks the end of the data.
constexpr char kTrailer[] = {'\xff', '\xff'};
// Days from 1970-01-01 (Julian day 2440588) to the server's epoch 2000-01-01.
constexpr qint64 kServerEpochJulianDay = 2451545;

template <typename T> void appendBigEndian(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    // Going through the unsigned type keeps the bit pattern of negative values: the int32 -1
    // becomes ff ff ff ff, and 258 becomes 00 00 01 02.
    auto u = static_cast<U>(value);
    char bytes[sizeof(T)];
    for (int i = int(sizeof(T)) - 1; i >= 0; --i) {
        bytes[i] = static_cast<char>(u & 0xff);
        u = static_cast<U>(u >> 8);
    }
    out.append(bytes, sizeof(T));
}

template <typename T> T readBigEndian(const char* at) {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<U>((u << 8) | static_cast<unsigned char>(at[i]));
    return static_cast<T>(u);
}

} // namespace

CopyRows::CopyRows() {
    clear();
}

void CopyRows::startField(Kind kind) {
    if (!m_rowStarted) {
        m_rowStart = m_data.size();
        // Offsets, not pointers, mark the row's start, because later appends may reallocate the
        // buffer.
        m_data.append(2, '\0'); // the field count, set when the row ends
        m_fieldCount = 0;
        m_kinds.clear();
        m_rowStarted = true;
    }
    ++m_fieldCount;
    if (m_rows == 0)
        m_kinds.push_back(kind);
}

void CopyRows::appendLength(std::int32_t length) {
    appendBigEndian(m_data, length);
}

void CopyRows::text(std::string_view utf8) {
    startField(Kind::Text);
    appendLength(static_cast<std::int32_t>(utf8.size()));
    m_data.append(utf8);
}

void CopyRows::text(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void CopyRows::textOrNull(const QString& value) {
    // An empty string becomes NULL here, whereas text() sends it as a value of length 0.
    if (value.isEmpty()) {
        startField(Kind::Text);
        appendLength(-1);
    } else {
        text(value);
    }
}

void CopyRows::text(const DataSet& dataSet, int record, int column) {
    if (dataSet.isNull(record, column)) {
        startField(Kind::Text);
        appendLength(-1);
        return;
    }
    m_scratch.clear();
    dataSet.appendUtf8(record, column, m_scratch);
    text(std::string_view(m_scratch));
}

// Appends the fields of another object's open row to this row. The fragment must not have finished
// a row yet: its kinds supply the field count, and they are recorded only during a first row.
void CopyRows::fields(const CopyRows& fragment) {
    if (!fragment.m_rowStarted)
        return;
    for (const Kind kind : fragment.m_kinds) {
        startField(kind);
    }
    // Skips the fragment's own 2-byte count; startField() has already made room for this row's.
    m_data.append(fragment.m_data, fragment.m_rowStart + 2, std::string::npos);
}

void CopyRows::number(std::optional<double> value) {
    startField(Kind::Number);
    if (!value) {
        appendLength(-1);
        return;
    }
    appendLength(8);
    appendBigEndian(m_data, std::bit_cast<std::uint64_t>(*value));
}

void CopyRows::date(const QDate& value) {
    startField(Kind::Date);
    if (!value.isValid()) {
        appendLength(-1);
        return;
    }
    appendLength(4);
    // Days relative to 2000-01-01, so 2000-01-02 is sent as 1 and 1999-12-31 as -1.
    appendBigEndian(m_data, static_cast<std::int32_t>(value.toJulianDay() - kServerEpochJulianDay));
}

void CopyRows::null() {
    startField(Kind::Text);
    appendLength(-1);
}

// Needs at least one field since the last endRow(), because only startField() sets the row start
// that the count is written to.
void CopyRows::endRow() {
    const std::int16_t count = m_fieldCount;
    m_data[m_rowStart] = static_cast<char>((count >> 8) & 0xff);
    m_data[m_rowStart + 1] = static_cast<char>(count & 0xff);
    if (m_rows == 0)
        m_rowKinds = m_kinds;
    m_rowStarted = false;
    ++m_rows;
}

std::string CopyRows::stream() const {
    std::string all;
    all.reserve(m_data.size() + sizeof kTrailer);
    // A row still open is left out, so the output ends on a row boundary.
    all.append(m_data, 0, m_rowStarted ? m_rowStart : m_data.size());
    all.append(kTrailer, sizeof kTrailer);
    return all;
}

// Rows count from 1, as in the rejected line reported by Connection::copyIn(); its 0 for "none
// named" gives an empty string.
QString CopyRows::rowText(std::int64_t row) const {
    if (row < 1 || row > m_rows)
        return {};
    std::size_t at = sizeof kHeader;
    for (std::int64_t r = 1; r < row; ++r) {
        const auto count = readBigEndian<std::int16_t>(m_data.data() + at);
        at += 2;
        for (int f = 0; f < count; ++f) {
            const auto length = readBigEndian<std::int32_t>(m_data.data() + at);
            // NULL's length of -1 takes up no value bytes: a row of "ab" and NULL spans 2 + (4 +
            // 2) + 4 = 12 bytes.
            at += 4 + static_cast<std::size_t>(std::max(length, 0));
        }
    }
    const auto count = readBigEndian<std::int16_t>(m_data.data() + at);
    at += 2;
    QStringList values;
    for (int f = 0; f < count; ++f) {
        const auto length = readBigEndian<std::int32_t>(m_data.data() + at);
        at += 4;
        const char* value = m_data.data() + at;
        const Kind kind = static_cast<std::size_t>(f) < m_rowKinds.size() ? m_rowKinds[f] : Kind::Text;
        if (length < 0) {
            values << QString();
            continue;
        }
        at += static_cast<std::size_t>(length);
        switch (kind) {
        case Kind::Text:
            values << QString::fromUtf8(value, length);
            break;
        case Kind::Number: {
            const double x = std::bit_cast<double>(readBigEndian<std::uint64_t>(value));
            char buffer[32];
            // Without a precision, to_chars gives the shortest text that reads back as the same
            // double, which fits in 32 characters.
            const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
            values << QString::fromLatin1(buffer, r.ptr - buffer);
            break;
        }
        case Kind::Date:
            values << QDate::fromJulianDay(readBigEndian<std::int32_t>(value) + kServerEpochJulianDay)
                          .toString(Qt::ISODate);
            break;
        }
    }
    return values.join(QLatin1Char(','));
}

void CopyRows::clear() {
    m_data.assign(kHeader, sizeof kHeader);
    m_rows = 0;
    m_rowStarted = false;
    m_fieldCount = 0;
    m_kinds.clear();
    m_rowKinds.clear();
}

} // namespace vanto
