#pragma once

#include "db/dataset.h"
#include "grid/filter_expression.h"

namespace vanto {

// One record of a data set as the filter expression reads it.
class DataSetRow : public FieldAccess {
public:
    DataSetRow(const DataSet& dataSet, int record) : dataSet_(dataSet), record_(record) {}

    bool isNull(int column) const override { return dataSet_.isNull(record_, column); }
    QString text(int column) const override { return dataSet_.asString(record_, column); }
    std::optional<double> number(int column) const override {
        if (dataSet_.isNull(record_, column)) {
            return std::nullopt;
        }
        return dataSet_.asFloat(record_, column);
    }
    bool isNumeric(int column) const override {
        switch (dataSet_.fields()[static_cast<std::size_t>(column)].type) {
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Numeric:
            return true;
        default:
            return false;
        }
    }

private:
    const DataSet& dataSet_;
    int record_;
};

} // namespace vanto
