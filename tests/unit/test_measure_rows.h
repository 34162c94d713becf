#pragma once

#include "db/dataset.h"

#include <QDate>
#include <QVariantMap>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Local data sets for the catalog and measure panel tests: the fields given by name and type,
// each row a map of the values it sets (the others NULL).
namespace vanto::test {

using FieldSpec = std::vector<std::pair<const char*, FieldType>>;

inline void OpenRowsIn(DataSet& dataSet, const FieldSpec& fields, const QList<QVariantMap>& rows) {
    std::vector<FieldInfo> infos;
    for (const auto& [name, type] : fields)
        infos.push_back({QString::fromLatin1(name), type, 0});
    QList<QVariantList> values;
    for (const QVariantMap& row : rows) {
        QVariantList record;
        for (const auto& [name, type] : fields) {
            const QVariant value = row.value(QString::fromLatin1(name));
            // An invalid date stands for NULL.
            const bool noDate = value.typeId() == QMetaType::QDate && !value.toDate().isValid();
            record << (noDate ? QVariant() : value);
        }
        values << record;
    }
    dataSet.openRows(infos, values);
}

inline std::unique_ptr<DataSet> RowsOf(const FieldSpec& fields, const QList<QVariantMap>& rows) {
    auto dataSet = std::make_unique<DataSet>();
    OpenRowsIn(*dataSet, fields, rows);
    return dataSet;
}

inline FieldSpec TextFields(std::initializer_list<const char*> names) {
    FieldSpec spec;
    for (const char* name : names)
        spec.emplace_back(name, FieldType::Text);
    return spec;
}

} // namespace vanto::test
