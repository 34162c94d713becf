#pragma once

#include "model/selection_options.h"
#include "model/statement_text.h"

#include <QString>
#include <QStringList>

namespace vanto {

// The qualifier statement of LoadMeasures: every qualifier with its description, ordered by
// group and Order; with the dates option only the groups whose span fits the period and the
// rows that fit themselves. A missing expiry counts as 2025-01-01 in a group's span.
StatementText measureQualifierStatement(const SelectionOptions& options);

// The measure statement of LoadMeasures over meas."MeasureExt". validGroups are the
// MeasQualifierGroup values of the loaded qualifier rows (used only for ValidThru).
StatementText measureStatement(const SelectionOptions& options, const QStringList& validGroups);

// The WHERE conditions of the measure statement, in order, without the joining ANDs.
QStringList measureConditions(const SelectionOptions& options, const QStringList& validGroups);

// ('None', 'A', 'B') -- "None" first, then each distinct group once in the order given.
QString validGroupList(const QStringList& groups);

} // namespace vanto
