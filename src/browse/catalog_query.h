#pragma once

#include "model/review_database.h"
#include "model/selection_options.h"
#include "model/statement_text.h"

#include <QString>
#include <QStringList>

namespace vanto {

// The statement of LoadMeasureCatalog: the catalog records (exante."Implementation") with their
// measure, qualifier and cost descriptions, restricted by the data-selection options.
StatementText measureCatalogStatement(const SelectionOptions& options);

// The WHERE conditions of the catalog statement, in order, without the joining ANDs.
QStringList catalogConditions(const SelectionOptions& options);

} // namespace vanto
