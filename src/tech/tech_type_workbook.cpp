/*
 * Gathers a loaded technology type, its technologies, its parameter definitions and a freshly read
 * set of list entries into one workbook description, then hands that to the Excel export.
 */
#include "tech/tech_type_workbook.h"

#include "db/dataset.h"
#include "export/technology_workbook.h"

#include <stdexcept>

namespace vanto {

namespace {

// The entries of the type's lists with their three fields, read as the load reads them.
void openListEntries(DataSet& entries, const TechnologyTable& table) {
    const std::optional<StatementText> statement = ParamListStatement(ParameterListNames(table.parameters()));
    if (!statement) {
        // With no list statement the dataset still opens with its three fields and no rows, so the
        // export gets an open set either way.
        entries.openRows(
            {{QStringLiteral("List")}, {QStringLiteral("Code")}, {QStringLiteral("Description")}}, {});
        return;
    }
    entries.setSql(statement->sql());
    entries.open();
}

} // namespace

void WriteTechTypeWorkbook(Connection& connection, const TechnologyTable& table, const CsvHeaderInfo& header,
                           const QString& fileName) {
    if (!table.isOpen())
        throw std::invalid_argument("no technology type is loaded");
    DataSet entries(&connection);
    openListEntries(entries, table);
    const TechTypeInfo& type = table.type();
    TechTypeWorkbook workbook;
    workbook.groupCode = type.groupCode;
    workbook.groupDescription = type.groupDesc;
    workbook.typeCode = type.typeCode;
    workbook.typeDescription = type.typeDesc;
    workbook.typeIndex = table.typeIndex();
    // These are pointers into the table and the local dataset, so both have to outlive the export
    // call below.
    workbook.technologies = &table.technologies();
    workbook.parameters = &table.parameterSet();
    workbook.parameterLists = &entries;
    ExportTechTableToExcel(connection, workbook, header, fileName);
}

} // namespace vanto
