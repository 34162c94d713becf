#pragma once

#include "model/selection_options.h"

#include <QString>
#include <QStringList>

// WHERE-clause pieces that the catalog, measure and cost queries build from the data-selection
// options. Values are the program's own codes; dates are ISO 8601 literals.
namespace vanto {

// The checked statuses in option order: "Available", "Proposed", "NotAvailable", "Other".
QStringList selectedStatuses(const SelectionOptions& options);

// The checked administrators in option order as PA codes: "PGE", "SCE", "SDG", "SCG", "Oth".
QStringList selectedPAs(const SelectionOptions& options);

// The administrator is tested only when some but not all five options are checked.
bool paConditionApplies(const SelectionOptions& options);

// LIKE pattern of the one source chosen ("TARN%" or "ExAnte%"); empty when both or neither are.
QString sourcePattern(const SelectionOptions& options);

// "WHERE " before the first condition, "  AND " before each further one; nothing for none.
QStringList whereLines(const QStringList& conditions);

// ('A', 'B') -- quoted literals in parentheses.
QString literalList(const QStringList& values);

// The validity-period conditions on a start column and an expiry expression, or nothing when
// the dates option is off. Entire period (ValidThru): start on or before the period start and
// expiry on or after the period end or missing; some period: start before the period end and
// expiry after the period start or missing.
QStringList validDateConditions(const SelectionOptions& options, const QString& startColumn,
                                const QString& expiryExpression);

} // namespace vanto
