#pragma once

#include "classify/classification_columns.h"
#include "model/statement_text.h"

namespace vanto {

// The statements of the six classification data sets. With Non-TARN data included the counts are
// the tables' NumImp, NumMeas and NumCost; without, NumImp reads 0 and NumMeas and NumCost come
// from NumTARNMeas and NumTARNCost, so every later use of the counts (grids, trees, filters,
// navigation) sees the counts that fit the source option.
StatementText ClassificationStatement(ClassGrid grid, bool includeNonTARN);

// The three count columns as the statements select them from a table (alias or qualified name).
QStringList CountSelectItems(const QString& table, bool includeNonTARN);

} // namespace vanto
