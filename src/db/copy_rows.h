#pragma once

#include "db/dataset.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vanto {

// Rows in the binary format of COPY ... FROM STDIN (FORMAT binary), built field by field for
// Connection::copyIn: text as its UTF-8 bytes, numbers as float8, dates as date, so the server
// parses nothing. Every row must have the same fields in the same order.
class CopyRows {
public:
    CopyRows();

    void text(std::string_view utf8);
    void text(const QString& value);
    // Empty text is NULL.
    void textOrNull(const QString& value);
    // A data set's value by its UTF-8 text, without a QString; NULL stays NULL.
    void text(const DataSet& dataSet, int record, int column);
    // The fields of another one's unfinished row, as they stand.
    void fields(const CopyRows& fragment);
    void number(std::optional<double> value);
    // An invalid date is NULL.
    void date(const QDate& value);
    void null();
    void endRow();

    // The whole stream for copyIn, with its header and trailer.
    std::string stream() const;
    std::int64_t rowCount() const { return m_rows; }
    // Row number (from 1) as the error log shows it: its values comma-separated, NULL empty,
    // numbers in their shortest form, dates as year-month-day. Empty when there is no such row.
    QString rowText(std::int64_t row) const;
    void clear();

private:
    enum class Kind : char { Text, Number, Date };
    void startField(Kind kind);
    void appendLength(std::int32_t length);

    std::string m_data; // header and finished or started rows
    std::size_t m_rowStart = 0;
    std::int16_t m_fieldCount = 0;
    bool m_rowStarted = false;
    std::int64_t m_rows = 0;
    std::vector<Kind> m_kinds;    // of the current row
    std::vector<Kind> m_rowKinds; // of every row, once the first is finished
    std::string m_scratch;
};

} // namespace vanto
