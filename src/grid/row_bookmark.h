#pragma once

#include <QStringList>

namespace vanto {

class DataSet;

// The record current in a data set, remembered by its values, so that the same record can be made
// current again once the rows were fetched anew (their sort, record filter and filter expression
// stay with the data set).
class RowBookmark {
public:
    explicit RowBookmark(const DataSet& dataSet);

    // Makes the record with the remembered values current again, looking first at the row it held;
    // false (the current row left as it is) when no visible record holds them, or none was current.
    bool restore(DataSet& dataSet) const;

private:
    bool matches(const DataSet& dataSet, int record) const;

    int m_row = -1;
    QStringList m_fields;
    QStringList m_values;
    QList<bool> m_nulls;
};

// Fetches the rows of an open data set again as the user left them: the same sort and filters, the
// same record current. False, with nothing changed, when it holds no rows from the server to fetch
// again (closed, built in memory, pending edits that a new fetch would discard).
bool refetchKeepingRow(DataSet& dataSet);

} // namespace vanto
