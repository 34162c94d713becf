#include "db/read_only.h"

#include "db/dataset.h"

namespace vanto {

namespace {

const QString kSavepoint = QStringLiteral("vanto_read_only");

void undo(Connection& connection, bool nested) {
    if (nested)
        connection.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint +
                        QStringLiteral("; RELEASE SAVEPOINT ") + kSavepoint);
    else
        connection.rollback();
}

} // namespace

void runReadOnly(Connection& connection, const std::function<void()>& work) {
    const bool nested = connection.inTransaction();
    if (nested) {
        connection.exec(QStringLiteral("SAVEPOINT ") + kSavepoint);
        connection.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
    } else {
        connection.exec(QStringLiteral("BEGIN READ ONLY"));
    }
    try {
        work();
    } catch (...) {
        // The statement's own error is the one to report; a broken link fails the undo too.
        if (connection.isConnected()) {
            try {
                undo(connection, nested);
            } catch (const DbError&) {
            }
        }
        throw;
    }
    undo(connection, nested);
}

void openReadOnly(DataSet& dataSet) {
    Connection* connection = dataSet.connection();
    if (!connection || !connection->isConnected()) {
        dataSet.open(); // reports the missing connection as the data set does
        return;
    }
    runReadOnly(*connection, [&] { dataSet.open(); });
}

} // namespace vanto
