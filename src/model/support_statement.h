#pragma once

#include <QString>

namespace vanto {

class DataSet;

inline const QString kSupportEntryNotFound = QStringLiteral("could not find the support table entry for :");

// "could not find the support table entry for :" + label.
QString supportEntryNotFoundMessage(const QString& label);

// Opens a data set on a statement read from spt."SupportTables". The statements are server data,
// so they run in a read-only transaction of their own: whatever one holds, it cannot write. Inside
// a transaction the caller opened the statement runs there. Throws DbError.
void OpenSupportStatement(DataSet& dataSet);

} // namespace vanto
