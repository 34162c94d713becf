#include "costeff/cev_inputs.h"

#include "db/connection.h"

namespace vanto {

namespace {

void openWhenClosed(Connection& connection, DataSet& dataSet, const QString& sql) {
    if (dataSet.isOpen())
        return;
    dataSet.setConnection(&connection);
    dataSet.setSql(sql);
    dataSet.open();
}

} // namespace

void openCevTables(Connection& connection, CevTables& tables) {
    openWhenClosed(connection, tables.ntg, QStringLiteral("SELECT * FROM costeff.\"NTG\""));
    openWhenClosed(connection, tables.gsia, QStringLiteral("SELECT * FROM costeff.\"GSIA\""));
    openWhenClosed(
        connection, tables.eul,
        QStringLiteral("SELECT \"EUL_ID\", \"StartDate\", \"ExpiryDate\", \"BldgType\", \"BldgLoc\",\n"
                       "       \"EUL_Yrs\", \"RUL_Yrs\"\n"
                       "FROM costeff.\"EUL_basis\"\n"
                       "ORDER BY \"EUL_ID\", \"StartDate\""));
    openWhenClosed(connection, tables.profiles,
                   QStringLiteral("SELECT * FROM costeff.\"ElecImpactProfile\""));
}

} // namespace vanto
