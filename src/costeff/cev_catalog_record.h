#pragma once

#include "costeff/cev_record.h"

namespace vanto {

class DataSet;

// IMPdata of the catalog data set's current record, as the catalog panels show it: the cost IDs
// of the source the record names ("None" naming no cost), dates in the short date format, and the
// key "id".
IMPdata impDataFor(const DataSet& catalog);

} // namespace vanto
