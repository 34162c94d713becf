/*
 * Builds impact rows in memory, so that tests can use them without running a query. openImpactRows
 * takes the names from impactResultColumns, gives each a type through impactFieldType and expands
 * each LocalImpactRow into a full row. Names and values meet by position alone, so a change in the
 * column list needs the same change in the row.
 */
#pragma once

#include "db/dataset.h"
#include "model/impact_query.h"

#include <QDate>
#include <QString>
#include <vector>

// Impact rows of the 32 result columns, opened on a local data set, for the logic tests of the
// impacts tab and the chart.
namespace vanto::test {

// The tests fill this by position, and hvac comes before loc although the grid lists the location
// first.
struct LocalImpactRow {
    QString pa;
    QString type;
    QString vint;
    QString hvac;
    QString loc;
    // The twelve values are value + 0 (APreEUkWh) .. value + 11 (AStdWBtherm), so each column
    // reads differently.
    double value = 0;
    QString normUnit = QStringLiteral("Each");
};

inline FieldType impactFieldType(const QString& name) {
    if (name == QLatin1String("LastMod"))
        return FieldType::Date;
    if (name == QLatin1String("Flag"))
        return FieldType::Integer;
    if (name == QLatin1String("NumUnit") || name == QLatin1String("MeasArea") ||
        ((name.startsWith(QLatin1String("APre")) || name.startsWith(QLatin1String("AStd")))))
        return FieldType::Float;
    return FieldType::Text;
}

inline void openImpactRows(DataSet& impacts, const std::vector<LocalImpactRow>& impactRows) {
    std::vector<FieldInfo> fields;
    for (const QString& name : impactResultColumns())
        fields.push_back({name, impactFieldType(name)});
    QList<QVariantList> rows;
    for (const LocalImpactRow& s : impactRows) {
        QVariantList row{QStringLiteral("EI-1"),
                         QStringLiteral("V1"),
                         QStringLiteral("Workpaper"),
                         QDate(2020, 1, 1),
                         s.pa,
                         s.type,
                         s.vint,
                         s.hvac,
                         s.loc,
                         s.normUnit,
                         2.0,
                         150.0,
                         QStringLiteral("Each")};
        for (int k = 0; k < 12; ++k)
            row << s.value + k;
        // Descriptions are made from the codes, Com giving "Com desc", so a test can tell a
        // description column from its code column.
        row << QStringLiteral("E-1") << QStringLiteral("G-1") << 1 << s.type + " desc" << s.vint + " desc"
            << s.loc + " desc" << s.pa + " name";
        rows << row;
    }
    impacts.openRows(fields, rows);
}

} // namespace vanto::test
