#pragma once

#include <QString>

namespace vanto {

class DataSet;

inline const QString kSupportEntryNotFound = QStringLiteral("could not find the support table entry for :");

// "could not find the support table entry for :" + label.
QString supportEntryNotFoundMessage(const QString& label);

// Opens a data set on a statement read from spt."SupportTables", read-only (openReadOnly).
// Throws DbError.
void OpenSupportStatement(DataSet& dataSet);

} // namespace vanto
