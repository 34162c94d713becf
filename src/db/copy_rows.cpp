#include "db/copy_rows.h"

#include <charconv>
#include <cmath>

namespace vanto {

void CopyRows::separate() {
    if (m_rowStarted)
        m_data += '\t';
    m_rowStarted = true;
}

void CopyRows::text(std::string_view utf8) {
    separate();
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            m_data += "\\\\";
            break;
        case '\t':
            m_data += "\\t";
            break;
        case '\n':
            m_data += "\\n";
            break;
        case '\r':
            m_data += "\\r";
            break;
        default:
            m_data += c;
        }
    }
}

void CopyRows::text(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void CopyRows::textOrNull(const QString& value) {
    if (value.isEmpty())
        null();
    else
        text(value);
}

void CopyRows::number(std::optional<double> value) {
    if (!value) {
        null();
        return;
    }
    separate();
    const double x = *value;
    if (std::isnan(x)) {
        m_data += "NaN";
    } else if (std::isinf(x)) {
        m_data += x > 0 ? "Infinity" : "-Infinity";
    } else {
        // The shortest text that reads back as the same double.
        char buffer[32];
        const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
        m_data.append(buffer, r.ptr);
    }
}

void CopyRows::date(const QDate& value) {
    if (!value.isValid()) {
        null();
        return;
    }
    text(value.toString(Qt::ISODate));
}

void CopyRows::null() {
    separate();
    m_data += "\\N";
}

void CopyRows::endRow() {
    m_data += '\n';
    m_rowStarted = false;
    ++m_rows;
}

void CopyRows::clear() {
    m_data.clear();
    m_rows = 0;
    m_rowStarted = false;
}

} // namespace vanto
