/*
 * Builds the parts of a WHERE clause from the data-selection options. One group of functions turns
 * check boxes into codes, a source pattern or date conditions; whereLines and literalList then
 * turn such lists into SQL text. An empty result means that the option adds no condition.
 */
#include "model/option_conditions.h"

#include "db/sql_quote.h"

namespace vanto {

QStringList selectedStatuses(const SelectionOptions& options) {
    QStringList statuses;
    if (options.available)
        statuses << QStringLiteral("Available");
    if (options.proposed)
        statuses << QStringLiteral("Proposed");
    if (options.notAvailable)
        statuses << QStringLiteral("NotAvailable");
    if (options.statusOther)
        statuses << QStringLiteral("Other");
    return statuses;
}

QStringList selectedPAs(const SelectionOptions& options) {
    QStringList pas;
    if (options.pge)
        pas << QStringLiteral("PGE");
    if (options.sce)
        pas << QStringLiteral("SCE");
    if (options.sdg)
        pas << QStringLiteral("SDG");
    if (options.scg)
        pas << QStringLiteral("SCG");
    if (options.paOther)
        pas << QStringLiteral("Oth");
    return pas;
}

bool paConditionApplies(const SelectionOptions& options) {
    const qsizetype count = selectedPAs(options).size();
    // None checked and all five checked both mean no restriction. The 5 must match the number of
    // options selectedPAs tests.
    return count > 0 && count < 5;
}

QString sourcePattern(const SelectionOptions& options) {
    // Equal flags mean both sources or neither, so there is nothing to narrow.
    if (options.srcTARN == options.srcNonTARN)
        return {};
    return options.srcTARN ? QStringLiteral("TARN%") : QStringLiteral("ExAnte%");
}

QStringList whereLines(const QStringList& conditions) {
    QStringList lines;
    for (const QString& c : conditions)
        lines << (lines.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("  AND ")) + c;
    return lines;
}

// An empty list gives "()", which SQL's IN does not accept, so callers need at least one value.
QString literalList(const QStringList& values) {
    QStringList quoted;
    for (const QString& v : values)
        quoted << quoteLiteral(v);
    return QLatin1Char('(') + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList validDateConditions(const SelectionOptions& options, const QString& startColumn,
                                const QString& expiryExpression) {
    if (!options.validDates)
        return {};
    const QString start = quoteDate(options.startDate);
    const QString missing = expiryExpression + QStringLiteral(" IS NULL");
    // A blank end date leaves the period open: valid throughout means never expiring, and every
    // known start is before the end (an unknown one passes no comparison, as with an end date).
    if (!options.endDate.isValid()) {
        if (options.validThru)
            return {startColumn + " <= " + start, missing};
        // The start is still tested for NULL here, so that open and dated periods alike leave out
        // records without a start.
        return {startColumn + " IS NOT NULL",
                "(" + expiryExpression + " > " + start + " OR " + missing + ")"};
    }
    const QString end = quoteDate(options.endDate);
    // The bounds count as inside here, while the overlap test below is strict. For a period from
    // day 10 to day 20, a record from day 5 to day 15 fails this test but passes the other; one
    // expiring on day 10 fails both. The parentheses keep the OR together once whereLines joins
    // the conditions with AND.
    if (options.validThru)
        return {startColumn + " <= " + start, "(" + expiryExpression + " >= " + end + " OR " + missing + ")"};
    return {startColumn + " < " + end, "(" + expiryExpression + " > " + start + " OR " + missing + ")"};
}

} // namespace vanto
