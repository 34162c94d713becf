#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vanto {

// Rows in the text format of COPY FROM STDIN, built field by field for Connection::copyIn:
// fields separated by tabs, rows ended by a line feed, NULL as \N, and backslash, tab, line
// feed and carriage return escaped inside a value.
class CopyRows {
public:
    void text(std::string_view utf8);
    void text(const QString& value);
    // Empty text is NULL.
    void textOrNull(const QString& value);
    void number(std::optional<double> value);
    void date(const QDate& value);
    void null();
    void endRow();

    const std::string& data() const { return m_data; }
    std::int64_t rowCount() const { return m_rows; }
    void clear();

private:
    void separate();

    std::string m_data;
    std::int64_t m_rows = 0;
    bool m_rowStarted = false;
};

} // namespace vanto
