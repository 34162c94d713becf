/*
 * Copies the current record's field names, texts and null flags out of a data set and later looks
 * for a record equal to that copy. A refetch takes the copy before the refresh and searches after
 * it, because the comparison needs the old values.
 */
#include "grid/row_bookmark.h"

#include "db/dataset.h"

namespace vanto {

RowBookmark::RowBookmark(const DataSet& dataSet) {
    const int record = dataSet.isOpen() ? dataSet.currentRecord() : -1;
    if (record < 0)
        return;
    // A row position, which restore turns into a record with recordAt. Without a current record it
    // stays -1, which restore refuses.
    m_row = dataSet.recNo();
    m_fields = dataSet.fieldNames();
    for (int c = 0; c < dataSet.fieldCount(); ++c) {
        m_values.append(dataSet.asString(record, c));
        m_nulls.append(dataSet.isNull(record, c));
    }
}

bool RowBookmark::matches(const DataSet& dataSet, int record) const {
    for (qsizetype c = 0; c < m_fields.size(); ++c) {
        const int column = static_cast<int>(c);
        if (dataSet.isNull(record, column) != m_nulls[c] || dataSet.asString(record, column) != m_values[c])
            return false;
    }
    return true;
}

bool RowBookmark::restore(DataSet& dataSet) const {
    if (m_row < 0 || !dataSet.isOpen() || dataSet.fieldNames() != m_fields)
        return false;
    const int rows = dataSet.recordCount();
    if (m_row < rows && matches(dataSet, dataSet.recordAt(m_row))) {
        if (dataSet.recNo() != m_row)
            dataSet.setRecNo(m_row);
        return true;
    }
    // Of several equal records, the first in row order becomes current.
    for (int row = 0; row < rows; ++row) {
        if (matches(dataSet, dataSet.recordAt(row))) {
            dataSet.setRecNo(row);
            return true;
        }
    }
    return false;
}

bool refetchKeepingRow(DataSet& dataSet) {
    if (!dataSet.isOpen() || dataSet.sql().trimmed().isEmpty() || dataSet.hasPendingUpdates())
        return false;
    const RowBookmark bookmark(dataSet);
    dataSet.refresh();
    bookmark.restore(dataSet);
    return true;
}

} // namespace vanto
