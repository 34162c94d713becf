#pragma once

#include "db/connection.h"
#include "db/dataset.h"
#include "export/csv_writer.h"

#include <QString>

// The technology type workbook: the technology list of one type with its definition tables.
namespace vanto {

struct TechTypeWorkbook {
    QString groupCode;
    QString groupDescription;
    QString typeCode;
    QString typeDescription;
    int typeIndex = 0;
    const DataSet* technologies = nullptr;   // the technology list as loaded
    const DataSet* parameters = nullptr;     // the type's parameter definitions
    const DataSet* parameterLists = nullptr; // the entries of their lists (list, code, description)
};

// "TechTable-" + group code + "-" + type code + ".xlsx".
QString techTableWorkbookName(const QString& groupCode, const QString& typeCode);

// The statements of the "Technology" and "TechID2Param" sheets.
QString technologySheetSql(int typeIndex);
QString techId2ParamSheetSql(int typeIndex);

// The lookup of a parameter's description on "TechID2Param": the parameter ID in `keyCell`
// looked up among the parameter rows written on "techParams" (from row 4), the range sized to
// them, the description `offset` columns along from the ID column.
QString paramDescFormula(const QString& keyCell, const QString& firstColumn, const QString& lastColumn,
                         int parameterRows, int offset);

inline const QString kWorkbookCreatedTech = QStringLiteral("Excel workbook successfully created.");

// ExportTechTableToExcel: five sheets, the type sheet shown first. Throws DbError, WorkbookError.
void ExportTechTableToExcel(Connection& connection, const TechTypeWorkbook& type, const CsvHeaderInfo& header,
                            const QString& fileName);

} // namespace vanto
