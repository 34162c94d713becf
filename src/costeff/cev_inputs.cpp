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

// The lives of each life record: its own years, or, for a life from rated hours (HOU_cat other
// than "None"), one row per building type and location of its hours of use: the derated rated
// hours over the hours of use, at most the maximum life, and a third of that as remaining life.
// Ordered by ID, building type and start date: the best match takes the earlier of two equal ones.
const char* const kEulStatement =
    R"(SELECT b."EUL_ID", b."StartDate", b."ExpiryDate", b."BldgType", b."BldgLoc",
       b."EUL_Yrs", b."RUL_Yrs"
FROM costeff."EUL_basis" b
WHERE b."HOU_cat" = 'None'
UNION ALL
SELECT b."EUL_ID", GREATEST(b."StartDate", h."StartDate"), LEAST(b."ExpiryDate", h."ExpiryDate"),
       h."BldgType", h."BldgLoc",
       LEAST(round((b."BasisValue" * b."BasisDegFactor" / h."HOU")::numeric, 1)::double precision,
             b."EUL_Max_Yrs"),
       LEAST(round((b."BasisValue" * b."BasisDegFactor" / h."HOU" / 3)::numeric, 1)::double precision,
             round((b."EUL_Max_Yrs" / 3)::numeric, 1)::double precision)
FROM costeff."EUL_basis" b
JOIN costeff."EUL_hou" h ON h."HOU_cat" = b."HOU_cat"
WHERE b."HOU_cat" <> 'None'
ORDER BY 1, 4, 2)";

} // namespace

void openCevTables(Connection& connection, CevTables& tables) {
    openWhenClosed(connection, tables.ntg, QStringLiteral("SELECT * FROM costeff.\"NTG\""));
    openWhenClosed(connection, tables.gsia, QStringLiteral("SELECT * FROM costeff.\"GSIA\""));
    openWhenClosed(connection, tables.eul, QString::fromLatin1(kEulStatement));
    openWhenClosed(connection, tables.profiles,
                   QStringLiteral("SELECT * FROM costeff.\"ElecImpactProfile\""));
}

} // namespace vanto
