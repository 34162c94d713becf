#pragma once

#include "db/dataset.h"

#include <QDate>
#include <QString>

namespace vanto {

// The current record of a data set read by field name, as the detail panels read it: a field
// the data set lacks reads as NULL, so a panel shows what there is instead of failing.
class RowReader {
public:
    explicit RowReader(const DataSet& dataSet) : m_dataSet(dataSet), m_record(dataSet.currentRecord()) {}
    RowReader(const DataSet& dataSet, int record) : m_dataSet(dataSet), m_record(record) {}

    bool hasRow() const { return m_record >= 0; }
    bool isNull(const char* field) const {
        const int column = columnOf(field);
        return column < 0 || m_dataSet.isNull(m_record, column);
    }
    QString text(const char* field) const {
        const int column = columnOf(field);
        return column < 0 ? QString() : m_dataSet.asString(m_record, column);
    }
    QDate date(const char* field) const {
        const int column = columnOf(field);
        return column < 0 || m_dataSet.isNull(m_record, column) ? QDate()
                                                                : m_dataSet.asDate(m_record, column);
    }
    bool boolean(const char* field) const {
        const int column = columnOf(field);
        return column >= 0 && m_dataSet.asBoolean(m_record, column);
    }
    double number(const char* field) const {
        const int column = columnOf(field);
        return column < 0 ? 0 : m_dataSet.asFloat(m_record, column);
    }

private:
    int columnOf(const char* field) const {
        return m_record < 0 ? -1 : m_dataSet.fieldIndex(QString::fromLatin1(field));
    }

    const DataSet& m_dataSet;
    int m_record;
};

// A labelled detail field as a panel shows it; an empty hint shows none.
struct DetailField {
    QString text;
    QString hint;
    bool enabled = true;

    bool operator==(const DetailField&) const = default;
};

} // namespace vanto
