#pragma once

#include "model/statement_text.h"

#include <QString>

namespace vanto {

// GetTechScaleBasis: one row with "ScaleVal" and "ScaleBas", the largest Scale_Basis_Value and
// Scale_Basis_Type parameter values of the technology named techName (NULLs when it has none).
StatementText techScaleBasisStatement(const QString& techName);

// GetTechTypeField: the column columnName of the technology type of the technology named
// techName. columnName is one of the program's own (for example "defEULCode").
StatementText techTypeFieldStatement(const QString& techName, const QString& columnName);

} // namespace vanto
