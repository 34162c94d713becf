/*
 * Lets a filter expression read one record of a data set, passing each question on to the data set
 * when it is asked and caching nothing.
 */
#pragma once

#include "db/dataset.h"
#include "grid/filter_expression.h"

namespace vanto {

// One record of a data set as the filter expression reads it.
class DataSetRow : public FieldAccess {
public:
    DataSetRow(const DataSet& dataSet, int record) : m_dataSet(dataSet), m_record(record) {}

    bool isNull(int column) const override { return m_dataSet.isNull(m_record, column); }
    QString text(int column) const override { return m_dataSet.asString(m_record, column); }
    std::optional<double> number(int column) const override {
        // Null has to be told apart from a real 0, so it is checked before the value is read.
        if (m_dataSet.isNull(m_record, column)) {
            return std::nullopt;
        }
        return m_dataSet.asFloat(m_record, column);
    }
    bool isNumeric(int column) const override {
        switch (m_dataSet.fields()[static_cast<std::size_t>(column)].type) {
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Numeric:
            return true;
        default:
            return false;
        }
    }

private:
    // Held by reference: the data set must outlive this row.
    const DataSet& m_dataSet;
    int m_record;
};

} // namespace vanto
