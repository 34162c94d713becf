#pragma once

#include "grid/grid_columns.h"

#include <QString>
#include <vector>

namespace vanto {

class DataSet;

// Cells for the clipboard: the titles of the given columns on the first line, then one line per
// given row (view rows of the data set), cells separated by tabs. A cell holding a tab, a line
// break or a double quote is put in double quotes with inner quotes doubled, as spreadsheets
// read pasted text. A single cell is copied as its text alone, to be pasted into a search box or a
// message as well as into a sheet.
QString GridCopyText(const DataSet& dataSet, const GridColumns& columns, const std::vector<int>& rows,
                     const std::vector<int>& columnIndexes);

} // namespace vanto
