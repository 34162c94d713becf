#pragma once

#include "db/connection.h"
#include "export/csv_writer.h"
#include "tech/technology_table.h"

#include <QString>

// The technology type workbook of a loaded technology type, for the technologies page and the
// command line alike.
namespace vanto {

// ExportTechTableToExcel for a loaded type: its technologies as loaded (a filter in force
// applies), its parameter definitions and the entries of their lists, read with the list
// statement of the load (no rows when no parameter takes its values from a list). Throws DbError,
// WorkbookError, std::invalid_argument when the table is not loaded.
void WriteTechTypeWorkbook(Connection& connection, const TechnologyTable& table, const CsvHeaderInfo& header,
                           const QString& fileName);

} // namespace vanto
