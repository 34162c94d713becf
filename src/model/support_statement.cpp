/*
 * Words the message for a missing support table entry and opens support statements read-only.
 */
#include "model/support_statement.h"

#include "db/read_only.h"

namespace vanto {

QString supportEntryNotFoundMessage(const QString& label) {
    return kSupportEntryNotFound + label;
}

void OpenSupportStatement(DataSet& dataSet) {
    openReadOnly(dataSet);
}

} // namespace vanto
