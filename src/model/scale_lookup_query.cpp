/*
 * Builds the two SELECT statements that the scale lookup runs. Both find the technology by name,
 * which is bound as a parameter; column names and parameter codes cannot vary that way and go into
 * the SQL text itself.
 */
#include "model/scale_lookup_query.h"

#include "db/sql_quote.h"

namespace vanto {

namespace {

QString largestParam(const char* code, const char* alias) {
    // Each parameter is a row of its own. CASE gives NULL for the other codes and MAX skips NULLs,
    // so a type row and a value row collapse into one result row with two columns. Code and alias
    // are inserted unquoted, so pass constants only.
    return QStringLiteral(
               "MAX(CASE WHEN \"ParamDefn\".\"Code\" = '%1' THEN \"TechID2Param\".\"ParamVal\" END) "
               "AS \"%2\"")
        .arg(code, alias);
}

} // namespace

StatementText techScaleBasisStatement(const QString& techName) {
    StatementText s;
    s.lines
        << "SELECT " + largestParam("Scale_Basis_Value", "ScaleVal") + ","
        << "       " + largestParam("Scale_Basis_Type", "ScaleBas")
        << QStringLiteral("FROM tech.\"Technology\"")
        << QStringLiteral(
               "INNER JOIN tech.\"TechID2Param\" ON \"TechID2Param\".\"TechID\" = \"Technology\".\"Index\"")
        << QStringLiteral(
               "INNER JOIN tech.\"ParamDefn\" ON \"TechID2Param\".\"ParamID\" = \"ParamDefn\".\"ID\"");
    s.lines << "WHERE \"Technology\".\"Name\" = " + s.addParam(techName);
    return s;
}

StatementText techTypeFieldStatement(const QString& techName, const QString& columnName) {
    StatementText s;
    // An identifier cannot be a bound parameter, so it is quoted instead.
    s.lines << "SELECT \"TechType\"." + quoteIdentifier(columnName)
            << QStringLiteral("FROM tech.\"TechType\"")
            << QStringLiteral(
                   "INNER JOIN tech.\"Technology\" ON \"TechType\".\"Index\" = \"Technology\".\"TypeID\"");
    s.lines << "WHERE \"Technology\".\"Name\" = " + s.addParam(techName);
    return s;
}

} // namespace vanto
