/*
 * Collects the measure and cost IDs of the catalog's rows in one walk by row index. Each of the
 * two lists keeps the order in which its values first appear.
 */
#include "browse/catalog_list_filter.h"

#include "model/catalog_row.h"

#include <QSet>

namespace vanto {

namespace {

// A pick list under construction: the first spelling of each value, letter case ignored.
class DistinctList {
public:
    void add(const QString& value) {
        if (value.isEmpty())
            return;
        // The folded key only detects duplicates: after "Ab1" a later "AB1" is dropped, and "Ab1"
        // stays as spelled.
        const QString key = value.toCaseFolded();
        if (m_seen.contains(key))
            return;
        m_seen.insert(key);
        m_values << value;
    }
    const QStringList& values() const { return m_values; }

private:
    QSet<QString> m_seen;
    QStringList m_values;
};

// The choice is made per ID, so a row can give its own measure cost and its measure's standard
// cost.
QString ownOrLinked(const RowReader& row, const char* own, const char* linked) {
    const QString id = row.text(own);
    return id.isEmpty() ? row.text(linked) : id;
}

} // namespace

CatalogListFilter CatalogListIds(const DataSet& catalog) {
    DistinctList measures;
    DistinctList costs;
    for (int r = 0; r < catalog.recordCount(); ++r) {
        const RowReader row(catalog, catalog.recordAt(r));
        measures.add(row.text("MeasureID"));
        costs.add(ownOrLinked(row, "ImpMsrCostID", "MeasMsrCostID"));
        const QString stdCost = ownOrLinked(row, "ImpStdCostID", "MeasStdCostID");
        // An empty ID passes this test and is dropped by add().
        if (stdCost != QLatin1String("None"))
            costs.add(stdCost);
    }
    return {measures.values(), costs.values()};
}

} // namespace vanto
