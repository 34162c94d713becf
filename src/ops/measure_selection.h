#pragma once

#include "db/dataset.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Narrowing the measure list to the measures a run names, the same for every command.
namespace vanto {

// Shows only the rows whose MeasureID is named (an empty set: no row); returns the IDs named
// that no row of the list holds, in the order given.
QStringList keepMeasuresNamed(DataSet& measures, const QStringList& ids);

} // namespace vanto
