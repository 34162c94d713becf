/*
 * Builds the SELECT text behind each classification grid. ClassificationStatement picks a builder
 * by grid; the builder lists its columns with qualified names and hands them to select, which
 * joins them and appends the FROM, JOIN and ORDER BY lines. The four technology and use builders
 * take their count columns from CountSelectItems, while the two sector builders select no counts
 * and so do not depend on the source option. The text is only put together here, not run.
 */
#include "classify/classification_sql.h"

namespace vanto {

// Both branches yield the same three field names in the same order, so code that looks a count up
// by name works under either option.
QStringList CountSelectItems(const QString& table, bool includeNonTARN) {
    if (includeNonTARN)
        return {table + R"(."NumImp")", table + R"(."NumMeas")", table + R"(."NumCost")"};
    // For tech."TechType" the second item reads tech."TechType"."NumTARNMeas" AS "NumMeas".
    // Without the alias, a lookup of NumMeas would find no field.
    return {R"(0 AS "NumImp")", table + R"(."NumTARNMeas" AS "NumMeas")",
            table + R"(."NumTARNCost" AS "NumCost")"};
}

namespace {

// Callers pass bare column expressions, as the commas are put in here. The lines in fromAndOrder
// are copied unchanged, so they must be whole clauses in SQL order.
StatementText select(const QStringList& items, const QStringList& fromAndOrder) {
    StatementText s;
    s.lines << QStringLiteral("SELECT");
    for (const QString& line : commaSeparatedLines(items))
        s.lines << QStringLiteral("  ") + line;
    s.lines << fromAndOrder;
    return s;
}

StatementText techGroups(bool nonTARN) {
    const QString t = QStringLiteral(R"(tech."TechGroup")");
    return select(QStringList{t + R"(."TechGroupDesc")", t + R"(."TechGroup")", t + R"(."Comment")",
                              t + R"(."State")", t + R"(."NumTechs")"} +
                      CountSelectItems(t, nonTARN),
                  {"FROM " + t, "ORDER BY " + t + R"(."TechGroup")"});
}

// The LEFT JOIN keeps a type whose group code has no match; its TechGroupDesc is then null. Both
// tables have a TechGroup column, so the names must stay qualified.
StatementText techTypes(bool nonTARN) {
    const QString t = QStringLiteral(R"(tech."TechType")");
    const QString g = QStringLiteral(R"(tech."TechGroup")");
    return select(QStringList{t + R"(."Index")", g + R"(."TechGroupDesc")", t + R"(."TechGroup")",
                              t + R"(."TechTypeDesc")", t + R"(."TechType")", t + R"(."NormUnit")",
                              t + R"(."defEULCode")", t + R"(."State")", t + R"(."Comment")",
                              t + R"(."NumTechs")"} +
                      CountSelectItems(t, nonTARN),
                  {"FROM " + t, "LEFT JOIN " + g + " ON " + g + R"(."TechGroup" = )" + t + R"(."TechGroup")",
                   "ORDER BY " + t + R"(."TechGroup", )" + t + R"(."TechType")"});
}

StatementText useCategories(bool nonTARN) {
    const QString c = QStringLiteral(R"(tech."UseCategory")");
    return select(QStringList{c + R"(."UseCategoryDesc")", c + R"(."UseCategory")", c + R"(."Comment")",
                              c + R"(."State")"} +
                      CountSelectItems(c, nonTARN),
                  {"FROM " + c, "ORDER BY " + c + R"(."UseCategory")"});
}

// The column is stored as "comment" here and renamed to the "Comment" of the other statements.
// Rows are sorted by the two descriptions, not by the codes.
StatementText useSubCategories(bool nonTARN) {
    const QString s = QStringLiteral(R"(tech."UseSubCategory")");
    const QString c = QStringLiteral(R"(tech."UseCategory")");
    return select(QStringList{s + R"(."Index")", c + R"(."UseCategoryDesc")", s + R"(."UseCategory")",
                              s + R"(."UseSubCategoryDesc")", s + R"(."UseSubCategory")", s + R"(."State")",
                              s + R"(."comment" AS "Comment")"} +
                      CountSelectItems(s, nonTARN),
                  {"FROM " + s,
                   "LEFT JOIN " + c + " ON " + c + R"(."UseCategory" = )" + s + R"(."UseCategory")",
                   "ORDER BY " + c + R"(."UseCategoryDesc", )" + s + R"(."UseSubCategoryDesc")"});
}

StatementText sectors() {
    const QString s = QStringLiteral(R"(applic."Sector")");
    return select({s + R"(."Index")", s + R"(."SectorDesc")", s + R"(."Sector")", s + R"(."Comment")"},
                  {"FROM " + s, "ORDER BY " + s + R"(."Index")"});
}

StatementText buildingTypes() {
    const QString b = QStringLiteral(R"(applic."BldgType")");
    const QString s = QStringLiteral(R"(applic."Sector")");
    return select({b + R"(."Index")", s + R"(."SectorDesc")", b + R"(."Sector")", b + R"(."BldgTypeDesc")",
                   b + R"(."BldgType")", b + R"(."IsTARNBldg")", b + R"(."State")", b + R"(."Comment")"},
                  {"FROM " + b, "LEFT JOIN " + s + " ON " + s + R"(."Sector" = )" + b + R"(."Sector")",
                   "ORDER BY " + s + R"(."SectorDesc", )" + b + R"(."BldgTypeDesc")"});
}

} // namespace

StatementText ClassificationStatement(ClassGrid grid, bool includeNonTARN) {
    switch (grid) {
    case ClassGrid::TechGroup:
        return techGroups(includeNonTARN);
    case ClassGrid::TechType:
        return techTypes(includeNonTARN);
    case ClassGrid::UseCategory:
        return useCategories(includeNonTARN);
    case ClassGrid::UseSubCategory:
        return useSubCategories(includeNonTARN);
    case ClassGrid::Sector:
        return sectors();
    case ClassGrid::SubSector:
        break;
    }
    // SubSector leaves the switch and ends here, so the function returns a statement on every
    // path.
    return buildingTypes();
}

} // namespace vanto
