#include "model/support_statement.h"

#include "db/dataset.h"

namespace vanto {

QString supportEntryNotFoundMessage(const QString& label) {
    return kSupportEntryNotFound + label;
}

void OpenSupportStatement(DataSet& dataSet) {
    Connection* connection = dataSet.connection();
    if (!connection || !connection->isConnected() || connection->inTransaction()) {
        dataSet.open();
        return;
    }
    connection->exec(QStringLiteral("BEGIN READ ONLY"));
    try {
        dataSet.open();
    } catch (...) {
        // The statement's own error is the one to report; a broken link fails the rollback too.
        try {
            connection->rollback();
        } catch (const DbError&) {
        }
        throw;
    }
    connection->rollback();
}

} // namespace vanto
