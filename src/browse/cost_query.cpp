/*
 * Builds the SQL of the cost grid and of its two lookup caches, and stores and searches those
 * caches. The grid statement joins a fixed column list with conditions taken from the options. A
 * cache is read in two steps: supportTableEntryStatement finds a support table's own SQL by label,
 * and the cache statements then wrap that SQL as a sub-select. The caches are parallel lists
 * searched from the front by exact text.
 */
#include "browse/cost_query.h"

#include "db/sql_log.h"
#include "db/sql_quote.h"
#include "model/option_conditions.h"

namespace vanto {

namespace {

// The name goes between the quotes unescaped, so pass fixed column names and not user input.
QString cost(const char* column) {
    return QStringLiteral("\"MeasureCost\".\"%1\"").arg(column);
}

QStringList costColumns() {
    // The technology's description wins unless it is empty or the join found no technology; then
    // the cost's own is used. The alias keeps the field name "Description", which the panel reads.
    QStringList items{cost("PA"), cost("MeasCostID"),
                      "COALESCE(NULLIF(\"Technology\".\"Description\", ''), " + cost("Description") +
                          ") AS \"Description\""};
    // Other code finds these fields by name. NumUses and Version, for example, feed the used-costs
    // filter, so removing one breaks more than the display.
    for (const char* name :
         {"NormUnit",       "Version",        "VersionSource", "SourceDesc", "Sector",      "UseCategory",
          "UseSubCategory", "TechGroup",      "TechType",      "TechID",     "BldgType",    "BldgVint",
          "BldgLoc",        "CostQualifier",  "CostType",      "GenCost",    "LaborCost",   "MatlCost",
          "MatlCostConst",  "LaborCostConst", "MaxUnit",       "MinUnit",    "InstallHrs",  "LaborRate",
          "LocCostAdj",     "MeasAppType",    "DelivType",     "NumUses",    "StartDate",   "ExpiryDate",
          "Status",         "ReviewStatus",   "ReviewComment", "Comment",    "NomCostValue"})
        items << cost(name);
    return items;
}

// FROM the support table's own statement as a sub-select: a trailing semicolon would end the
// outer statement, and the closing parenthesis goes on a line of its own after any trailing
// comment.
QStringList fromSubSelect(QString sql) {
    sql = sql.trimmed();
    // Loops because several semicolons may follow each other, even with spaces between: "SELECT a;
    // ;" is cut to "SELECT a".
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return QStringList{QStringLiteral("FROM (")} + sql.split(QLatin1Char('\n')) +
           QStringList{QStringLiteral(") AS \"SupportTable\"")};
}

} // namespace

// An option that selects nothing adds no condition, so it does not restrict the rows; the test on
// "Index" is added regardless of the options.
QStringList measCostConditions(const SelectionOptions& options) {
    QStringList conditions;
    const QStringList statuses = selectedStatuses(options);
    if (!statuses.isEmpty())
        conditions << cost("Status") + " IN " + literalList(statuses);
    // "Any" is put in front of the chosen values, so costs that are not tied to one PA stay in the
    // result.
    if (paConditionApplies(options))
        conditions << cost("PA") + " IN " + literalList(QStringList{"Any"} + selectedPAs(options));
    const QString source = sourcePattern(options);
    if (!source.isEmpty())
        conditions << cost("Version") + " LIKE " + quoteLiteral(source);
    conditions << validDateConditions(options, cost("StartDate"), cost("ExpiryDate"));
    conditions << QStringLiteral("exante.\"MeasureCost\".\"Index\" <> 0");
    return conditions;
}

StatementText measCostStatement(const SelectionOptions& options) {
    StatementText s;
    s.logHeader = sqlheader::measureCost;
    s.lines << QStringLiteral("SELECT") << commaSeparatedLines(costColumns());
    // A left join keeps costs whose TechID matches no technology.
    s.lines << QStringLiteral("FROM exante.\"MeasureCost\"")
            << QStringLiteral(
                   "LEFT JOIN tech.\"Technology\" ON \"MeasureCost\".\"TechID\" = \"Technology\".\"Name\"");
    s.lines << whereLines(measCostConditions(options));
    // NomCostValue comes last, so repeats of one MeasCostID within the same class are ordered by
    // it.
    s.lines << "ORDER BY " + cost("UseCategory") + ", " + cost("UseSubCategory") + ", " + cost("TechGroup") +
                   ", " + cost("TechType") + ", " + cost("MeasCostID") + ", " + cost("NomCostValue");
    return s;
}

StatementText supportTableEntryStatement(const QString& label) {
    StatementText s;
    s.lines << QStringLiteral("SELECT \"SQL\", \"TableName\", \"Schema\"")
            << QStringLiteral("FROM spt.\"SupportTables\"");
    // The label is bound as a parameter, so it needs no quoting here.
    s.lines << "WHERE \"Label\" = " + s.addParam(label);
    return s;
}

StatementText laborRateCacheStatement(const QString& supportTableSql) {
    StatementText s;
    // The wrapped SQL must itself yield columns with exactly these two names, or the outer SELECT
    // fails.
    s.lines << QStringLiteral("SELECT \"LaborRate\", \"BaseLaborRate\"") << fromSubSelect(supportTableSql);
    return s;
}

StatementText costAdjustmentCacheStatement(const QString& supportTableSql) {
    StatementText s;
    s.lines << QStringLiteral("SELECT \"AdjustType\", \"BldgLoc\", \"MatlMult\", \"LaborMult\"")
            << fromSubSelect(supportTableSql);
    return s;
}

// names[i] belongs to rates[i], so the two lists must grow together.
void LaborRateCache::add(const QString& laborRate, const QString& baseLaborRate) {
    names << laborRate;
    rates << baseLaborRate;
}

std::optional<QString> LaborRateCache::baseRate(const QString& laborRate) const {
    // indexOf returns the first match, so the earlier of two equal names supplies the rate.
    const qsizetype i = names.indexOf(laborRate);
    if (i < 0)
        return std::nullopt;
    return rates[i];
}

void CostAdjustmentCache::add(const QString& adjustType, const QString& bldgLoc, const QString& matlMult,
                              const QString& laborMult) {
    keys << adjustType + bldgLoc;
    // Material goes first, and CostMultipliersFor splits at the first comma, so matlMult must not
    // contain one: "0.98" and "1.12" are stored as "0.98,1.12".
    values << matlMult + ',' + laborMult;
}

// A missing key gives an empty optional, which CostMultipliersFor shows as "<err>" for both
// multipliers.
std::optional<QString> CostAdjustmentCache::value(const QString& key) const {
    const qsizetype i = keys.indexOf(key);
    if (i < 0)
        return std::nullopt;
    return values[i];
}

} // namespace vanto
