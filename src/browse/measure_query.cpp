/*
 * Turns the selection options into the SQL text that fills the qualifier and measure data sets; no
 * statement is run here. The qualifier statement comes first, because the groups found in its rows
 * are passed back in as validGroups for the measure statement. Conditions are kept as separate
 * strings without AND, and whereLines makes the WHERE clause from the list. Column names are
 * double-quoted, since PostgreSQL would otherwise fold their mixed case to lower case.
 */
#include "browse/measure_query.h"

#include "db/sql_log.h"
#include "db/sql_quote.h"
#include "model/option_conditions.h"

#include <QDate>

namespace vanto {

namespace {

QString qual(const char* column) {
    return QStringLiteral("\"MeasQual\".\"%1\"").arg(column);
}
QString ext(const char* column) {
    return QStringLiteral("\"MeasureExt\".\"%1\"").arg(column);
}

// A missing expiry extends a group's span to this date.
const QDate kOpenGroupExpiry{2025, 1, 1};

// Groups whose overall span (earliest start, latest expiry) fits the period.
QString fittingGroups(const SelectionOptions& options) {
    // Example: a group with one row from 2020-01-01 to 2021-12-31 and one from 2022-01-01 without
    // expiry spans 2020-01-01 to 2025-01-01. With validThru and a period of 2021-06-01 to
    // 2022-06-30 it passes, although neither row covers that period alone.
    const QString groupStart = QStringLiteral("MIN(\"StartDate\")");
    const QString groupEnd = "MAX(COALESCE(\"ExpiryDate\", " + quoteDate(kOpenGroupExpiry) + "))";
    const QString start = quoteDate(options.startDate);
    QString having;
    // No date can cover an endless period, so validThru asks for at least one row without an
    // expiry; otherwise the group need only end after the start date.
    if (!options.endDate.isValid()) // a blank end date: the period has no end
        having = options.validThru ? groupStart + " <= " + start + " AND bool_or(\"ExpiryDate\" IS NULL)"
                                   : groupEnd + " > " + start;
    else if (options.validThru)
        having = groupStart + " <= " + start + " AND " + groupEnd + " >= " + quoteDate(options.endDate);
    else
        having = groupStart + " < " + quoteDate(options.endDate) + " AND " + groupEnd + " > " + start;
    return qual("MeasQualifierGroup") +
           " IN (SELECT \"MeasQualifierGroup\" FROM meas.\"MeasQual\" GROUP BY \"MeasQualifierGroup\" "
           "HAVING " +
           having + ")";
}

// With the other types switched on, the condition lists what to leave out; switched off, it lists
// what to keep. Example with Component alone ticked: NOT IN with NA, Standard and Basis in the
// first case, IN with NULL and Component in the second. The fixed first entry keeps the list from
// being empty, which PostgreSQL rejects.
QString measureTypeCondition(const SelectionOptions& options) {
    const std::pair<const char*, bool> types[] = {
        {"Component", options.component}, {"Standard", options.standard}, {"Basis", options.basis}};
    QStringList listed;
    if (options.measTypeOther) {
        listed << QStringLiteral("NA");
        for (const auto& [type, shown] : types)
            if (!shown)
                listed << QString::fromLatin1(type);
        return ext("MeasType") + " NOT IN " + literalList(listed);
    }
    listed << QStringLiteral("NULL");
    for (const auto& [type, shown] : types)
        if (shown)
            listed << QString::fromLatin1(type);
    return ext("MeasType") + " IN " + literalList(listed);
}

} // namespace

StatementText measureQualifierStatement(const SelectionOptions& options) {
    StatementText s;
    // The LEFT JOIN keeps a qualifier that has no description row; its description is then null.
    s.lines << "SELECT " + qual("MeasQualifierGroup") + ", " + qual("MeasQualifier") + ", " +
                   qual("EnergyImpactID") + ", " + qual("MeasOption") + ", " + qual("Version") + ", " +
                   qual("StartDate") + ", " + qual("ExpiryDate") + ", " + qual("Order") +
                   ", \"MeasQualDesc\".\"MeasQualifierDesc\""
            << QStringLiteral("FROM meas.\"MeasQual\"")
            << QStringLiteral("LEFT JOIN meas.\"MeasQualDesc\" ON \"MeasQualDesc\".\"MeasQualifier\" = "
                              "\"MeasQual\".\"MeasQualifier\"");
    if (options.validDates) {
        // The text after the two dashes comments out the rest of its line, so it stays a separate
        // entry ahead of the WHERE lines.
        s.lines << QStringLiteral(
                       "-- qualifier groups whose span (a missing expiry counting as 1/1/2025) fits "
                       "the period, and the qualifiers that fit it themselves: ")
                << whereLines(QStringList{fittingGroups(options)} +
                              validDateConditions(options, qual("StartDate"), qual("ExpiryDate")));
    }
    s.lines << "ORDER BY " + qual("MeasQualifierGroup") + ", " + qual("Order");
    return s;
}

// The fixed first entry also keeps IN valid when no group was loaded. Example: B, A, B gives None,
// B, A.
QString validGroupList(const QStringList& groups) {
    QStringList distinct{QStringLiteral("None")};
    for (const QString& g : groups)
        if (!distinct.contains(g))
            distinct << g;
    return literalList(distinct);
}

QStringList measureConditions(const SelectionOptions& options, const QStringList& validGroups) {
    QStringList conditions{measureTypeCondition(options),
                           ext("Status") + " IN " +
                               literalList(QStringList{"NULL"} + selectedStatuses(options))};
    if (paConditionApplies(options))
        conditions << ext("PA") + " IN " + literalList(QStringList{"Any"} + selectedPAs(options));
    const QString source = sourcePattern(options);
    if (!source.isEmpty())
        conditions << ext("Version") + " LIKE " + quoteLiteral(source);
    conditions << validDateConditions(options, ext("StartDate"), ext("ExpiryDate"));
    // For a measure without a group IN yields null, so the IS NULL test is what keeps it. The
    // parentheses stop the OR from splitting the surrounding ANDs.
    if (options.validDates && options.validThru)
        conditions << "(" + ext("MeasQualifierGroup") + " IN " + validGroupList(validGroups) + " OR " +
                          ext("MeasQualifierGroup") + " IS NULL)";
    conditions << ext("Index") + " <> 0";
    return conditions;
}

StatementText measureStatement(const SelectionOptions& options, const QStringList& validGroups) {
    StatementText s;
    s.logHeader = sqlheader::measures;
    s.lines << QStringLiteral("SELECT *") << QStringLiteral("FROM meas.\"MeasureExt\"");
    const QStringList conditions = measureConditions(options, validGroups);
    s.lines << whereLines(conditions);
    s.lines << "ORDER BY " + ext("UseCategory") + ", " + ext("UseSubCategory") + ", " + ext("TechGroup") +
                   ", " + ext("TechType") + ", " + ext("MeasureID");
    return s;
}

} // namespace vanto
