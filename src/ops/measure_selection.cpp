/*
 * Filters the measure list to the named IDs, then reads back the visible rows to learn which names
 * matched nothing.
 */
#include "ops/measure_selection.h"

namespace vanto {

QStringList keepMeasuresNamed(DataSet& measures, const QStringList& ids) {
    const QSet<QString> wanted(ids.begin(), ids.end());
    const int column = measures.fieldIndex(QStringLiteral("MeasureID"));
    measures.setFilter(QStringLiteral("measures named"), [wanted, column](const DataSet& d, int r) {
        return wanted.contains(d.asString(r, column));
    });
    measures.setFiltered(true);
    QSet<QString> found;
    for (int row = 0; row < measures.recordCount(); ++row)
        found.insert(measures.asString(measures.recordAt(row), column));
    QStringList missing;
    // A name given twice is reported once: for A, B, B with only A listed, the result is B.
    for (const QString& id : ids)
        if (!found.contains(id) && !missing.contains(id))
            missing << id;
    return missing;
}

} // namespace vanto
