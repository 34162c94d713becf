#pragma once

#include "db/dataset.h"

#include <QStringList>
#include <memory>
#include <vector>

// Small data sets built from rows in the test, for logic that reads a DataSet.
namespace vanto::test {

// Fields are text unless a type is given for them.
inline std::unique_ptr<DataSet> Rows(const QStringList& fields, const QList<QVariantList>& rows,
                                     const std::vector<FieldType>& types = {}) {
    std::vector<FieldInfo> infos;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const auto type =
            static_cast<std::size_t>(i) < types.size() ? types[static_cast<std::size_t>(i)] : FieldType::Text;
        infos.push_back({fields[i], type, 0});
    }
    auto dataSet = std::make_unique<DataSet>();
    dataSet->openRows(infos, rows);
    return dataSet;
}

// A field's texts in the visible rows, in view order.
inline QStringList Column(const DataSet& dataSet, const QString& field) {
    QStringList values;
    const int column = dataSet.fieldIndex(field);
    for (int row = 0; row < dataSet.recordCount(); ++row)
        values << dataSet.asString(dataSet.recordAt(row), column);
    return values;
}

} // namespace vanto::test
