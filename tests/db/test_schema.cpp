// The layout of both demo databases as the client uses it: every table and column it names,
// with the type it reads, the column order of the tables it writes by position, the indexes
// behind its joins, and the interactive-effects and reporting objects.
#include "support/pg_env.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vanto::test {
namespace {

// Checks the layout of the databases exante and currentbp against tables of expected columns,
// types, column orders and indexes. Small helpers turn PostgreSQL catalog queries into maps, sets
// and name lists, and the parameterised tests compare these with the expected tables, once per
// database, each test over a session its fixture opens. Two tests insert rows to see a column
// default and a unique key at work, inside a transaction they roll back so that no row stays. The
// last tests stand outside the fixture because they need both databases, or another account, at
// once.
struct ColumnCase {
    const char* schema;
    const char* table;
    // Table and column names stand here without SQL quotes and in their exact case, since they are
    // compared as strings with what the catalog reports. A name with a space or a dollar sign,
    // such as Labor Rates or ProgNonInc$, needs no escaping.
    const char* column;
    // The spelling matters because the test compares strings: a column declared float8 must be
    // listed as "double precision", and one declared int4 as "integer".
    const char* type; // as information_schema.columns.data_type names it
};

// Every column of every table the client names, with its type.
const ColumnCase kNamedColumns[] = {
    // spt."rezavavev"
    {"spt", "rezavavev", "version", "text"},
    {"spt", "rezavavev", "index", "integer"},
    {"spt", "rezavavev", "compindex", "integer"},
    {"spt", "rezavavev", "updateURL", "text"},
    {"spt", "rezavavev", "comment", "text"},
    // spt."ProgramOptions"
    {"spt", "ProgramOptions", "Option", "text"},
    {"spt", "ProgramOptions", "Enabled", "boolean"},
    {"spt", "ProgramOptions", "comment", "text"},
    {"spt", "ProgramOptions", "desc", "text"},
    {"spt", "ProgramOptions", "dbname", "text"},
    // spt."helpconfig"
    {"spt", "helpconfig", "section", "text"},
    {"spt", "helpconfig", "suptable", "text"},
    {"spt", "helpconfig", "link", "text"},
    // spt."SupportTables"
    {"spt", "SupportTables", "Group", "text"},
    {"spt", "SupportTables", "Order", "integer"},
    {"spt", "SupportTables", "Label", "text"},
    {"spt", "SupportTables", "TableName", "text"},
    {"spt", "SupportTables", "Schema", "text"},
    {"spt", "SupportTables", "SQL", "text"},
    {"spt", "SupportTables", "Display", "boolean"},
    {"spt", "SupportTables", "DisplayHTML", "boolean"},
    {"spt", "SupportTables", "Usage", "text"},
    {"spt", "SupportTables", "FldAlign", "text"},
    {"spt", "SupportTables", "FldFormat", "text"},
    {"spt", "SupportTables", "FldWidth", "text"},
    {"spt", "SupportTables", "ShowOnStartup", "boolean"},
    // spt."PA"
    {"spt", "PA", "PA", "text"},
    {"spt", "PA", "Name", "text"},
    // config."Commenters" (a view of the role memberships; no password column)
    {"config", "Commenters", "User", "text"},
    {"config", "Commenters", "CanWriteCom", "boolean"},
    {"config", "Commenters", "CanReadCom", "boolean"},
    {"config", "Commenters", "CanReadAllCom", "boolean"},
    // comment."Comments"
    {"comment", "Comments", "table", "text"},
    {"comment", "Comments", "fn1val", "text"},
    {"comment", "Comments", "fn2val", "text"},
    {"comment", "Comments", "timestamp", "text"},
    {"comment", "Comments", "user", "text"},
    {"comment", "Comments", "public", "boolean"},
    {"comment", "Comments", "comment", "text"},
    {"comment", "Comments", "flag", "integer"},
    {"comment", "Comments", "ipaddress", "text"},
    // comment."CommentCategory"
    {"comment", "CommentCategory", "flag", "integer"},
    {"comment", "CommentCategory", "Category", "text"},
    // applic."Sector"
    {"applic", "Sector", "Index", "integer"},
    {"applic", "Sector", "Sector", "text"},
    {"applic", "Sector", "SectorDesc", "text"},
    // applic."BldgType"
    {"applic", "BldgType", "Index", "integer"},
    {"applic", "BldgType", "Sector", "text"},
    {"applic", "BldgType", "BldgType", "text"},
    {"applic", "BldgType", "BldgTypeDesc", "text"},
    {"applic", "BldgType", "IsTARNBldg", "boolean"},
    {"applic", "BldgType", "State", "text"},
    {"applic", "BldgType", "Comment", "text"},
    // applic."BldgVint"
    {"applic", "BldgVint", "BldgVint", "text"},
    {"applic", "BldgVint", "BldgVintDesc", "text"},
    // applic."BldgLoc"
    {"applic", "BldgLoc", "BldgLoc", "text"},
    {"applic", "BldgLoc", "BldgLocDesc", "text"},
    // tech."TechGroup"
    {"tech", "TechGroup", "TechGroup", "text"},
    {"tech", "TechGroup", "TechGroupDesc", "text"},
    {"tech", "TechGroup", "Comment", "text"},
    {"tech", "TechGroup", "State", "text"},
    {"tech", "TechGroup", "NumTechs", "integer"},
    {"tech", "TechGroup", "NumImp", "integer"},
    {"tech", "TechGroup", "NumMeas", "integer"},
    {"tech", "TechGroup", "NumCost", "integer"},
    {"tech", "TechGroup", "NumTARNMeas", "integer"},
    {"tech", "TechGroup", "NumTARNCost", "integer"},
    // tech."TechType"
    {"tech", "TechType", "Index", "integer"},
    {"tech", "TechType", "TechGroup", "text"},
    {"tech", "TechType", "TechType", "text"},
    {"tech", "TechType", "TechTypeDesc", "text"},
    {"tech", "TechType", "NormUnit", "text"},
    {"tech", "TechType", "defEULCode", "text"},
    {"tech", "TechType", "State", "text"},
    {"tech", "TechType", "Comment", "text"},
    {"tech", "TechType", "NumTechs", "integer"},
    {"tech", "TechType", "NumImp", "integer"},
    {"tech", "TechType", "NumMeas", "integer"},
    {"tech", "TechType", "NumCost", "integer"},
    {"tech", "TechType", "NumTARNMeas", "integer"},
    {"tech", "TechType", "NumTARNCost", "integer"},
    // tech."UseCategory"
    {"tech", "UseCategory", "UseCategory", "text"},
    {"tech", "UseCategory", "UseCategoryDesc", "text"},
    {"tech", "UseCategory", "Comment", "text"},
    {"tech", "UseCategory", "State", "text"},
    {"tech", "UseCategory", "NumImp", "integer"},
    {"tech", "UseCategory", "NumMeas", "integer"},
    {"tech", "UseCategory", "NumCost", "integer"},
    {"tech", "UseCategory", "NumTARNMeas", "integer"},
    {"tech", "UseCategory", "NumTARNCost", "integer"},
    // tech."UseSubCategory"
    {"tech", "UseSubCategory", "Index", "integer"},
    {"tech", "UseSubCategory", "UseCategory", "text"},
    {"tech", "UseSubCategory", "UseSubCategory", "text"},
    {"tech", "UseSubCategory", "UseSubCategoryDesc", "text"},
    {"tech", "UseSubCategory", "State", "text"},
    {"tech", "UseSubCategory", "comment", "text"},
    {"tech", "UseSubCategory", "NumImp", "integer"},
    {"tech", "UseSubCategory", "NumMeas", "integer"},
    {"tech", "UseSubCategory", "NumCost", "integer"},
    {"tech", "UseSubCategory", "NumTARNMeas", "integer"},
    {"tech", "UseSubCategory", "NumTARNCost", "integer"},
    // tech."Technology"
    {"tech", "Technology", "Index", "integer"},
    {"tech", "Technology", "Name", "text"},
    {"tech", "Technology", "TypeID", "integer"},
    {"tech", "Technology", "Description", "text"},
    {"tech", "Technology", "SrcCode", "text"},
    // tech."TechID2Param"
    {"tech", "TechID2Param", "TechID", "integer"},
    {"tech", "TechID2Param", "TechName", "text"},
    {"tech", "TechID2Param", "ParamID", "integer"},
    {"tech", "TechID2Param", "ParamVal", "text"},
    // tech."ParamDefn"
    {"tech", "ParamDefn", "ID", "integer"},
    {"tech", "ParamDefn", "Code", "text"},
    {"tech", "ParamDefn", "Display", "text"},
    {"tech", "ParamDefn", "Units", "text"},
    {"tech", "ParamDefn", "ValueType", "text"},
    {"tech", "ParamDefn", "ValMin", "double precision"},
    {"tech", "ParamDefn", "ValMax", "double precision"},
    {"tech", "ParamDefn", "List", "text"},
    {"tech", "ParamDefn", "Required", "boolean"},
    // tech."TypeID2ParamID"
    {"tech", "TypeID2ParamID", "TechTypeID", "integer"},
    {"tech", "TypeID2ParamID", "ParamID", "integer"},
    {"tech", "TypeID2ParamID", "ParamOrd", "integer"},
    // tech."ParamList"
    {"tech", "ParamList", "List", "text"},
    {"tech", "ParamList", "Code", "text"},
    {"tech", "ParamList", "Description", "text"},
    // tech."CodeLtgTech"
    {"tech", "CodeLtgTech", "TechID", "text"},
    {"tech", "CodeLtgTech", "Code_TechID", "text"},
    {"tech", "CodeLtgTech", "TechApplication", "text"},
    // meas."MeasureExt"
    {"meas", "MeasureExt", "MeasureID", "text"},
    {"meas", "MeasureExt", "Version", "text"},
    {"meas", "MeasureExt", "VersionSource", "text"},
    {"meas", "MeasureExt", "Description", "text"},
    {"meas", "MeasureExt", "SourceDesc", "text"},
    {"meas", "MeasureExt", "PA", "text"},
    {"meas", "MeasureExt", "Status", "text"},
    {"meas", "MeasureExt", "ReviewStatus", "text"},
    {"meas", "MeasureExt", "MeasType", "text"},
    {"meas", "MeasureExt", "StartDate", "date"},
    {"meas", "MeasureExt", "ExpiryDate", "date"},
    {"meas", "MeasureExt", "MeasQualifierGroup", "text"},
    {"meas", "MeasureExt", "EnergyImpactID", "text"},
    {"meas", "MeasureExt", "EnImpCalcType", "text"},
    {"meas", "MeasureExt", "IETableName", "text"},
    {"meas", "MeasureExt", "ImpScaleBasis", "text"},
    {"meas", "MeasureExt", "MeasCostID", "text"},
    {"meas", "MeasureExt", "StdCostID", "text"},
    {"meas", "MeasureExt", "EUL_ID", "text"},
    {"meas", "MeasureExt", "RUL_ID", "text"},
    {"meas", "MeasureExt", "MeasTechID", "text"},
    {"meas", "MeasureExt", "StdTechID", "text"},
    {"meas", "MeasureExt", "PreTechID", "text"},
    {"meas", "MeasureExt", "MeasDesc", "text"},
    {"meas", "MeasureExt", "StdDesc", "text"},
    {"meas", "MeasureExt", "PreDesc", "text"},
    {"meas", "MeasureExt", "MsrEULCode", "text"},
    {"meas", "MeasureExt", "PreEULCode", "text"},
    {"meas", "MeasureExt", "MsScaleBas", "text"},
    {"meas", "MeasureExt", "MsScaleVal", "double precision"},
    {"meas", "MeasureExt", "CdScaleBas", "text"},
    {"meas", "MeasureExt", "CdScaleVal", "double precision"},
    {"meas", "MeasureExt", "ExScaleBas", "text"},
    {"meas", "MeasureExt", "ExScaleVal", "double precision"},
    {"meas", "MeasureExt", "PreScaleVal", "double precision"},
    {"meas", "MeasureExt", "StdScaleVal", "double precision"},
    {"meas", "MeasureExt", "SupportedAppType", "text"},
    {"meas", "MeasureExt", "TechBased", "boolean"},
    {"meas", "MeasureExt", "WeightGroupID", "text"},
    {"meas", "MeasureExt", "Index", "integer"},
    {"meas", "MeasureExt", "UseCategory", "text"},
    {"meas", "MeasureExt", "UseSubCategory", "text"},
    {"meas", "MeasureExt", "TechGroup", "text"},
    {"meas", "MeasureExt", "TechType", "text"},
    {"meas", "MeasureExt", "Comment", "text"},
    {"meas", "MeasureExt", "ReviewComment", "text"},
    // meas."MeasQual"
    {"meas", "MeasQual", "MeasQualifierGroup", "text"},
    {"meas", "MeasQual", "MeasQualifier", "text"},
    {"meas", "MeasQual", "EnergyImpactID", "text"},
    {"meas", "MeasQual", "MeasOption", "text"},
    {"meas", "MeasQual", "Version", "text"},
    {"meas", "MeasQual", "StartDate", "date"},
    {"meas", "MeasQual", "ExpiryDate", "date"},
    {"meas", "MeasQual", "Order", "integer"},
    // meas."MeasQualDesc"
    {"meas", "MeasQualDesc", "MeasQualifier", "text"},
    {"meas", "MeasQualDesc", "MeasQualifierDesc", "text"},
    // meas."MeasEnImp"
    {"meas", "MeasEnImp", "MeasureID", "text"},
    {"meas", "MeasEnImp", "MeasQualifier", "text"},
    {"meas", "MeasEnImp", "QualVersion", "text"},
    {"meas", "MeasEnImp", "VersionSource", "text"},
    {"meas", "MeasEnImp", "LastMod", "text"},
    {"meas", "MeasEnImp", "PA", "text"},
    {"meas", "MeasEnImp", "BldgType", "text"},
    {"meas", "MeasEnImp", "BldgVint", "text"},
    {"meas", "MeasEnImp", "BldgHVAC", "text"},
    {"meas", "MeasEnImp", "BldgLoc", "text"},
    {"meas", "MeasEnImp", "NormUnit", "text"},
    {"meas", "MeasEnImp", "APreWBkWh", "double precision"},
    {"meas", "MeasEnImp", "APreWBkW", "double precision"},
    {"meas", "MeasEnImp", "APreWBtherm", "double precision"},
    {"meas", "MeasEnImp", "AStdWBkWh", "double precision"},
    {"meas", "MeasEnImp", "AStdWBkW", "double precision"},
    {"meas", "MeasEnImp", "AStdWBtherm", "double precision"},
    {"meas", "MeasEnImp", "ElecImpactProfileID", "text"},
    {"meas", "MeasEnImp", "GasImpactProfileID", "text"},
    {"meas", "MeasEnImp", "EntryUser", "text"},
    {"meas", "MeasEnImp", "StartDate", "date"},
    {"meas", "MeasEnImp", "ExpiryDate", "date"},
    // meas."InterMeasWtGroup"
    {"meas", "InterMeasWtGroup", "Index", "integer"},
    {"meas", "InterMeasWtGroup", "WtGroup", "text"},
    {"meas", "InterMeasWtGroup", "Desc", "text"},
    {"meas", "InterMeasWtGroup", "WtField", "text"},
    {"meas", "InterMeasWtGroup", "FldCode", "text"},
    {"meas", "InterMeasWtGroup", "WtBasis", "text"},
    {"meas", "InterMeasWtGroup", "WtRequirement", "text"},
    {"meas", "InterMeasWtGroup", "Comment", "text"},
    // meas."InterMeasWtDef"
    {"meas", "InterMeasWtDef", "WtGroup", "text"},
    {"meas", "InterMeasWtDef", "WtSet", "text"},
    {"meas", "InterMeasWtDef", "FldCode", "text"},
    {"meas", "InterMeasWtDef", "PA", "text"},
    {"meas", "InterMeasWtDef", "NewPA", "text"},
    {"meas", "InterMeasWtDef", "BldgType", "text"},
    {"meas", "InterMeasWtDef", "BldgVint", "text"},
    {"meas", "InterMeasWtDef", "BldgLoc", "text"},
    {"meas", "InterMeasWtDef", "BldgHVAC", "text"},
    // meas."InterMeasWts"
    {"meas", "InterMeasWts", "WtSet", "text"},
    {"meas", "InterMeasWts", "AppFld", "text"},
    {"meas", "InterMeasWts", "WtVal", "double precision"},
    // meas."XMeasDefn"
    {"meas", "XMeasDefn", "Index", "integer"},
    {"meas", "XMeasDefn", "XMeasWtGroup", "text"},
    {"meas", "XMeasDefn", "MeasureID", "text"},
    {"meas", "XMeasDefn", "WtSetID", "text"},
    {"meas", "XMeasDefn", "EnImpVersion", "text"},
    {"meas", "XMeasDefn", "Comment", "text"},
    // meas."XMeasWts"
    {"meas", "XMeasWts", "Index", "integer"},
    {"meas", "XMeasWts", "WtSetID", "text"},
    {"meas", "XMeasWts", "PA", "text"},
    {"meas", "XMeasWts", "BldgType", "text"},
    {"meas", "XMeasWts", "BldgVint", "text"},
    {"meas", "XMeasWts", "BldgLoc", "text"},
    {"meas", "XMeasWts", "BldgHVAC", "text"},
    {"meas", "XMeasWts", "MsrQualifier", "text"},
    {"meas", "XMeasWts", "Weight", "double precision"},
    // exante."Implementation"
    {"exante", "Implementation", "id", "numeric"},
    {"exante", "Implementation", "ImplementationID", "text"},
    {"exante", "Implementation", "Description", "text"},
    {"exante", "Implementation", "Version", "text"},
    {"exante", "Implementation", "VersionSource", "text"},
    {"exante", "Implementation", "LastMod", "date"},
    {"exante", "Implementation", "SourceDesc", "text"},
    {"exante", "Implementation", "PA", "text"},
    {"exante", "Implementation", "MeasureID", "text"},
    {"exante", "Implementation", "MeasureVersion", "text"},
    {"exante", "Implementation", "MeasQualifier", "text"},
    {"exante", "Implementation", "GSIA_ID", "text"},
    {"exante", "Implementation", "NTG_ID", "text"},
    {"exante", "Implementation", "MeasAppType", "text"},
    {"exante", "Implementation", "MeasImpactType", "text"},
    {"exante", "Implementation", "DelivType", "text"},
    {"exante", "Implementation", "ImplementerID", "text"},
    {"exante", "Implementation", "CostQualifier", "text"},
    {"exante", "Implementation", "MeasCostID", "text"},
    {"exante", "Implementation", "StdCostID", "text"},
    {"exante", "Implementation", "ProgNonInc$", "numeric"},
    {"exante", "Implementation", "OtherInc$", "numeric"},
    {"exante", "Implementation", "OtherLab$", "numeric"},
    {"exante", "Implementation", "OtherMat$", "numeric"},
    {"exante", "Implementation", "OtherAdmin$", "numeric"},
    {"exante", "Implementation", "CustReb$", "numeric"},
    {"exante", "Implementation", "CustOBF$", "numeric"},
    {"exante", "Implementation", "RPGen$", "numeric"},
    {"exante", "Implementation", "RPLab$", "numeric"},
    {"exante", "Implementation", "RPMat$", "numeric"},
    {"exante", "Implementation", "Status", "text"},
    {"exante", "Implementation", "ReviewStatus", "text"},
    {"exante", "Implementation", "ReviewComment", "text"},
    {"exante", "Implementation", "SubmittedDate", "date"},
    {"exante", "Implementation", "AvailableDate", "date"},
    {"exante", "Implementation", "Comment", "text"},
    {"exante", "Implementation", "CEVComment", "text"},
    {"exante", "Implementation", "CEVStatus", "text"},
    {"exante", "Implementation", "StartDate", "date"},
    {"exante", "Implementation", "ExpiryDate", "date"},
    // exante."Measure"
    {"exante", "Measure", "MeasureID", "text"},
    {"exante", "Measure", "Version", "text"},
    {"exante", "Measure", "EnergyImpactID", "text"},
    {"exante", "Measure", "Description", "text"},
    {"exante", "Measure", "PreDesc", "text"},
    {"exante", "Measure", "StdDesc", "text"},
    {"exante", "Measure", "MeasDesc", "text"},
    {"exante", "Measure", "MeasCostID", "text"},
    {"exante", "Measure", "StdCostID", "text"},
    {"exante", "Measure", "EUL_ID", "text"},
    {"exante", "Measure", "RUL_ID", "text"},
    {"exante", "Measure", "UseCategory", "text"},
    {"exante", "Measure", "UseSubCategory", "text"},
    {"exante", "Measure", "TechGroup", "text"},
    {"exante", "Measure", "TechType", "text"},
    {"exante", "Measure", "MeasQualifierGroup", "text"},
    {"exante", "Measure", "StartDate", "date"},
    {"exante", "Measure", "ExpiryDate", "date"},
    // exante."MeasureCost"
    {"exante", "MeasureCost", "Index", "integer"},
    {"exante", "MeasureCost", "PA", "text"},
    {"exante", "MeasureCost", "MeasCostID", "text"},
    {"exante", "MeasureCost", "Description", "text"},
    {"exante", "MeasureCost", "NormUnit", "text"},
    {"exante", "MeasureCost", "Version", "text"},
    {"exante", "MeasureCost", "VersionSource", "text"},
    {"exante", "MeasureCost", "SourceDesc", "text"},
    {"exante", "MeasureCost", "Sector", "text"},
    {"exante", "MeasureCost", "UseCategory", "text"},
    {"exante", "MeasureCost", "UseSubCategory", "text"},
    {"exante", "MeasureCost", "TechGroup", "text"},
    {"exante", "MeasureCost", "TechType", "text"},
    {"exante", "MeasureCost", "TechID", "text"},
    {"exante", "MeasureCost", "BldgType", "text"},
    {"exante", "MeasureCost", "BldgVint", "text"},
    {"exante", "MeasureCost", "BldgLoc", "text"},
    {"exante", "MeasureCost", "CostQualifier", "text"},
    {"exante", "MeasureCost", "CostType", "text"},
    {"exante", "MeasureCost", "GenCost", "double precision"},
    {"exante", "MeasureCost", "LaborCost", "double precision"},
    {"exante", "MeasureCost", "MatlCost", "double precision"},
    {"exante", "MeasureCost", "MatlCostConst", "double precision"},
    {"exante", "MeasureCost", "LaborCostConst", "double precision"},
    {"exante", "MeasureCost", "MaxUnit", "double precision"},
    {"exante", "MeasureCost", "MinUnit", "double precision"},
    {"exante", "MeasureCost", "InstallHrs", "double precision"},
    {"exante", "MeasureCost", "LaborRate", "text"},
    {"exante", "MeasureCost", "LocCostAdj", "text"},
    {"exante", "MeasureCost", "MeasAppType", "text"},
    {"exante", "MeasureCost", "DelivType", "text"},
    {"exante", "MeasureCost", "NumUses", "integer"},
    {"exante", "MeasureCost", "StartDate", "date"},
    {"exante", "MeasureCost", "ExpiryDate", "date"},
    {"exante", "MeasureCost", "Status", "text"},
    {"exante", "MeasureCost", "ReviewStatus", "text"},
    {"exante", "MeasureCost", "ReviewComment", "text"},
    {"exante", "MeasureCost", "Comment", "text"},
    {"exante", "MeasureCost", "NomCostValue", "double precision"},
    // exante."EnergyImpact"
    {"exante", "EnergyImpact", "EnergyImpactID", "text"},
    {"exante", "EnergyImpact", "Version", "text"},
    {"exante", "EnergyImpact", "VersionSource", "text"},
    {"exante", "EnergyImpact", "LastMod", "date"},
    {"exante", "EnergyImpact", "PA", "text"},
    {"exante", "EnergyImpact", "BldgType", "text"},
    {"exante", "EnergyImpact", "BldgVint", "text"},
    {"exante", "EnergyImpact", "BldgHVAC", "text"},
    {"exante", "EnergyImpact", "BldgLoc", "text"},
    {"exante", "EnergyImpact", "NormUnit", "text"},
    {"exante", "EnergyImpact", "NumUnit", "double precision"},
    {"exante", "EnergyImpact", "MeasArea", "double precision"},
    {"exante", "EnergyImpact", "ScaleBasis", "text"},
    {"exante", "EnergyImpact", "APreEUkWh", "double precision"},
    {"exante", "EnergyImpact", "APreEUkW", "double precision"},
    {"exante", "EnergyImpact", "APreEUtherm", "double precision"},
    {"exante", "EnergyImpact", "APreWBkWh", "double precision"},
    {"exante", "EnergyImpact", "APreWBkW", "double precision"},
    {"exante", "EnergyImpact", "APreWBtherm", "double precision"},
    {"exante", "EnergyImpact", "AStdEUkWh", "double precision"},
    {"exante", "EnergyImpact", "AStdEUkW", "double precision"},
    {"exante", "EnergyImpact", "AStdEUtherm", "double precision"},
    {"exante", "EnergyImpact", "AStdWBkWh", "double precision"},
    {"exante", "EnergyImpact", "AStdWBkW", "double precision"},
    {"exante", "EnergyImpact", "AStdWBtherm", "double precision"},
    {"exante", "EnergyImpact", "ElecImpactProfileID", "text"},
    {"exante", "EnergyImpact", "GasImpactProfileID", "text"},
    {"exante", "EnergyImpact", "Flag", "integer"},
    // costeff."CEV"
    {"costeff", "CEV", "ImplementationID", "text"},
    {"costeff", "CEV", "StartDate", "date"},
    {"costeff", "CEV", "ExpiryDate", "date"},
    {"costeff", "CEV", "DelivType", "text"},
    {"costeff", "CEV", "MeasAppType", "text"},
    {"costeff", "CEV", "PA", "text"},
    {"costeff", "CEV", "BldgType", "text"},
    {"costeff", "CEV", "BldgVint", "text"},
    {"costeff", "CEV", "BldgLoc", "text"},
    {"costeff", "CEV", "BldgHVAC", "text"},
    {"costeff", "CEV", "CostQualifier", "text"},
    {"costeff", "CEV", "APreWBkWh", "double precision"},
    {"costeff", "CEV", "APreWBkW", "double precision"},
    {"costeff", "CEV", "APreWBtherm", "double precision"},
    {"costeff", "CEV", "AStdWBkWh", "double precision"},
    {"costeff", "CEV", "AStdWBkW", "double precision"},
    {"costeff", "CEV", "AStdWBtherm", "double precision"},
    {"costeff", "CEV", "ElecImpactProfileID", "text"},
    {"costeff", "CEV", "GasImpactProfileID", "text"},
    {"costeff", "CEV", "NTGR_kWh", "double precision"},
    {"costeff", "CEV", "NTGR_therm", "double precision"},
    {"costeff", "CEV", "GSIAValue", "double precision"},
    {"costeff", "CEV", "Msr_EUL_Yrs", "double precision"},
    {"costeff", "CEV", "Pre_RUL_Yrs", "double precision"},
    {"costeff", "CEV", "Msr_CostType", "text"},
    {"costeff", "CEV", "Msr_GenCost", "double precision"},
    {"costeff", "CEV", "Msr_LaborCost", "double precision"},
    {"costeff", "CEV", "Msr_MatlCost", "double precision"},
    {"costeff", "CEV", "Msr_InstallHrs", "double precision"},
    {"costeff", "CEV", "Msr_LaborRate", "text"},
    {"costeff", "CEV", "Msr_LaborCostConst", "double precision"},
    {"costeff", "CEV", "Msr_MatlCostConst", "double precision"},
    {"costeff", "CEV", "Msr_LocCostAdj", "text"},
    {"costeff", "CEV", "Msr_BaseLaborRate", "double precision"},
    {"costeff", "CEV", "Msr_MatlMult", "double precision"},
    {"costeff", "CEV", "Msr_LaborMult", "double precision"},
    {"costeff", "CEV", "Msr_UnitCost", "double precision"},
    {"costeff", "CEV", "Msr_InstCost", "double precision"},
    {"costeff", "CEV", "Std_CostType", "text"},
    {"costeff", "CEV", "Std_GenCost", "double precision"},
    {"costeff", "CEV", "Std_LaborCost", "double precision"},
    {"costeff", "CEV", "Std_MatlCost", "double precision"},
    {"costeff", "CEV", "Std_InstallHrs", "double precision"},
    {"costeff", "CEV", "Std_LaborRate", "text"},
    {"costeff", "CEV", "Std_LaborCostConst", "double precision"},
    {"costeff", "CEV", "Std_MatlCostConst", "double precision"},
    {"costeff", "CEV", "Std_LocCostAdj", "text"},
    {"costeff", "CEV", "Std_BaseLaborRate", "double precision"},
    {"costeff", "CEV", "Std_MatlMult", "double precision"},
    {"costeff", "CEV", "Std_LaborMult", "double precision"},
    {"costeff", "CEV", "Std_UnitCost", "double precision"},
    {"costeff", "CEV", "Std_InstCost", "double precision"},
    {"costeff", "CEV", "EnergyNormUnit", "text"},
    {"costeff", "CEV", "CostNormUnit", "text"},
    {"costeff", "CEV", "E31stkWh", "double precision"},
    {"costeff", "CEV", "E31stkW", "double precision"},
    {"costeff", "CEV", "E31sttherm", "double precision"},
    {"costeff", "CEV", "E31stYrs", "double precision"},
    {"costeff", "CEV", "E31stMsrUnitCost", "double precision"},
    {"costeff", "CEV", "E31stMsrInstCost", "double precision"},
    {"costeff", "CEV", "E32ndkWh", "double precision"},
    {"costeff", "CEV", "E32ndkW", "double precision"},
    {"costeff", "CEV", "E32ndtherm", "double precision"},
    {"costeff", "CEV", "E32ndMsrUnitCost", "double precision"},
    {"costeff", "CEV", "E32ndMsrInstCost", "double precision"},
    {"costeff", "CEV", "E3TargetSect", "text"},
    {"costeff", "CEV", "E3ImpactProfile", "text"},
    {"costeff", "CEV", "imp_id", "numeric"},
    // costeff."NTG"
    {"costeff", "NTG", "NTG", "text"},
    {"costeff", "NTG", "BldgType", "text"},
    {"costeff", "NTG", "BldgVint", "text"},
    {"costeff", "NTG", "StartDate", "date"},
    {"costeff", "NTG", "ExpiryDate", "date"},
    {"costeff", "NTG", "NTGR_kWh", "double precision"},
    {"costeff", "NTG", "NTGR_therm", "double precision"},
    // costeff."GSIA"
    {"costeff", "GSIA", "GSIA_ID", "text"},
    {"costeff", "GSIA", "PA", "text"},
    {"costeff", "GSIA", "BldgType", "text"},
    {"costeff", "GSIA", "BldgVint", "text"},
    {"costeff", "GSIA", "StartDate", "date"},
    {"costeff", "GSIA", "ExpiryDate", "date"},
    {"costeff", "GSIA", "GSIAValue", "double precision"},
    // costeff."ElecImpactProfile"
    {"costeff", "ElecImpactProfile", "ElecImpactProfile", "text"},
    {"costeff", "ElecImpactProfile", "E3TargetSector", "text"},
    {"costeff", "ElecImpactProfile", "E3ElecImpactProfile", "text"},
    // costeff."EUL_basis"
    {"costeff", "EUL_basis", "EUL_ID", "text"},
    {"costeff", "EUL_basis", "StartDate", "date"},
    {"costeff", "EUL_basis", "ExpiryDate", "date"},
    {"costeff", "EUL_basis", "BldgType", "text"},
    {"costeff", "EUL_basis", "BldgLoc", "text"},
    {"costeff", "EUL_basis", "EUL_Yrs", "double precision"},
    {"costeff", "EUL_basis", "RUL_Yrs", "double precision"},
    {"costeff", "EUL_basis", "Description", "text"},
    {"costeff", "EUL_basis", "Version", "text"},
    {"costeff", "EUL_basis", "VersionSource", "text"},
    {"costeff", "EUL_basis", "LastMod", "date"},
    {"costeff", "EUL_basis", "TechGroup", "text"},
    {"costeff", "EUL_basis", "TechType", "text"},
    {"costeff", "EUL_basis", "defEFLH", "double precision"},
    {"costeff", "EUL_basis", "BasisType", "text"},
    {"costeff", "EUL_basis", "BasisValue", "double precision"},
    {"costeff", "EUL_basis", "BasisDegFactor", "double precision"},
    {"costeff", "EUL_basis", "EUL_Max_Yrs", "double precision"},
    {"costeff", "EUL_basis", "Status", "text"},
    {"costeff", "EUL_basis", "HOU_cat", "text"},
    {"costeff", "EUL_basis", "UseCategory", "text"},
    {"costeff", "EUL_basis", "UseSubCategory", "text"},
    {"costeff", "EUL_basis", "Sector", "text"},
    {"costeff", "EUL_basis", "Comment", "text"},
    // costeff."EUL_hou"
    {"costeff", "EUL_hou", "HOU_cat", "text"},
    {"costeff", "EUL_hou", "StartDate", "date"},
    {"costeff", "EUL_hou", "ExpiryDate", "date"},
    {"costeff", "EUL_hou", "BldgType", "text"},
    {"costeff", "EUL_hou", "BldgLoc", "text"},
    {"costeff", "EUL_hou", "HOU", "double precision"},
    {"costeff", "EUL_hou", "UseCategory", "text"},
    {"costeff", "EUL_hou", "UseSubCategory", "text"},
    {"costeff", "EUL_hou", "Sector", "text"},
    {"costeff", "EUL_hou", "Comment", "text"},
};

// The support tables the client opens by name, and the measure-list columns that the
// technology look-ups, the cross-measure run and the measure tree read.
const ColumnCase kSupportColumns[] = {
    {"spt", "PA", "PADesc", "text"},
    {"spt", "DeliveryType", "DeliveryType", "text"},
    {"spt", "DeliveryType", "DeliveryTypeDesc", "text"},
    {"spt", "MeasAppType", "MeasAppType", "text"},
    {"spt", "MeasAppType", "MeasAppTypeDesc", "text"},
    {"spt", "SupportedAppType", "SupportedAppType", "text"},
    {"spt", "SupportedAppType", "SupportedAppTypeDesc", "text"},
    {"spt", "MeasImpactCalcType", "MeasImpactCalcType", "text"},
    {"spt", "MeasImpactCalcType", "MeasImpactCalcDesc", "text"},
    {"spt", "MeasImpactCalcType", "HTMLtext", "text"},
    {"spt", "NormUnit", "NormUnit", "text"},
    {"spt", "NormUnit", "NormUnitDesc", "text"},
    {"spt", "Labor Rates", "LaborRate", "text"},
    {"spt", "Labor Rates", "BaseLaborRate", "double precision"},
    {"spt", "Cost Adjustments", "AdjustType", "text"},
    {"spt", "Cost Adjustments", "BldgLoc", "text"},
    {"spt", "Cost Adjustments", "MatlMult", "double precision"},
    {"spt", "Cost Adjustments", "LaborMult", "double precision"},
    {"applic", "BldgHVAC", "BldgHVAC", "text"},
    {"applic", "BldgHVAC", "BldgHVACDesc", "text"},
    {"applic", "Sector", "Comment", "text"},
    {"costeff", "NTG", "NTG_Measure_Type", "text"},
    {"costeff", "GSIA", "Description", "text"},
    {"costeff", "EUL", "EUL_ID", "text"},
    {"costeff", "EUL", "EUL_Yrs", "double precision"},
    {"costeff", "EUL", "RUL_Yrs", "double precision"},
    {"costeff", "EUL", "Description", "text"},
    {"meas", "MeasQual", "Comment", "text"},
    {"meas", "MeasureExt", "BaseTechID", "text"},
    {"meas", "MeasureExt", "MsrQualifier", "text"},
    {"meas", "MeasureExt", "UseCatName", "text"},
    {"meas", "MeasureExt", "UseSubCatName", "text"},
    {"meas", "MeasureExt", "TechGroupName", "text"},
    {"meas", "MeasureExt", "TechTypeName", "text"},
};

// The tables written by position, in column order.
const std::vector<std::string> kCevColumns = {"ImplementationID",
                                              "StartDate",
                                              "ExpiryDate",
                                              "DelivType",
                                              "MeasAppType",
                                              "PA",
                                              "BldgType",
                                              "BldgVint",
                                              "BldgLoc",
                                              "BldgHVAC",
                                              "CostQualifier",
                                              "APreWBkWh",
                                              "APreWBkW",
                                              "APreWBtherm",
                                              "AStdWBkWh",
                                              "AStdWBkW",
                                              "AStdWBtherm",
                                              "ElecImpactProfileID",
                                              "GasImpactProfileID",
                                              "NTGR_kWh",
                                              "NTGR_therm",
                                              "GSIAValue",
                                              "Msr_EUL_Yrs",
                                              "Pre_RUL_Yrs",
                                              "Msr_CostType",
                                              "Msr_GenCost",
                                              "Msr_LaborCost",
                                              "Msr_MatlCost",
                                              "Msr_InstallHrs",
                                              "Msr_LaborRate",
                                              "Msr_LaborCostConst",
                                              "Msr_MatlCostConst",
                                              "Msr_LocCostAdj",
                                              "Msr_BaseLaborRate",
                                              "Msr_MatlMult",
                                              "Msr_LaborMult",
                                              "Msr_UnitCost",
                                              "Msr_InstCost",
                                              "Std_CostType",
                                              "Std_GenCost",
                                              "Std_LaborCost",
                                              "Std_MatlCost",
                                              "Std_InstallHrs",
                                              "Std_LaborRate",
                                              "Std_LaborCostConst",
                                              "Std_MatlCostConst",
                                              "Std_LocCostAdj",
                                              "Std_BaseLaborRate",
                                              "Std_MatlMult",
                                              "Std_LaborMult",
                                              "Std_UnitCost",
                                              "Std_InstCost",
                                              "EnergyNormUnit",
                                              "CostNormUnit",
                                              "E31stkWh",
                                              "E31stkW",
                                              "E31sttherm",
                                              "E31stYrs",
                                              "E31stMsrUnitCost",
                                              "E31stMsrInstCost",
                                              "E32ndkWh",
                                              "E32ndkW",
                                              "E32ndtherm",
                                              "E32ndMsrUnitCost",
                                              "E32ndMsrInstCost",
                                              "E3TargetSect",
                                              "E3ImpactProfile",
                                              "imp_id"};

// The twentieth column of the measure impact table is filled by the database; its name is ours.
const std::vector<std::string> kMeasEnImpColumns = {"MeasureID",
                                                    "MeasQualifier",
                                                    "QualVersion",
                                                    "VersionSource",
                                                    "LastMod",
                                                    "PA",
                                                    "BldgType",
                                                    "BldgVint",
                                                    "BldgHVAC",
                                                    "BldgLoc",
                                                    "NormUnit",
                                                    "APreWBkWh",
                                                    "APreWBkW",
                                                    "APreWBtherm",
                                                    "AStdWBkWh",
                                                    "AStdWBkW",
                                                    "AStdWBtherm",
                                                    "ElecImpactProfileID",
                                                    "GasImpactProfileID",
                                                    "EntryUser",
                                                    "StartDate",
                                                    "ExpiryDate"};

// One look-up that must be served by an index. The same table may appear in several entries, one
// for each set of columns it is searched by, as exante."Implementation" does for its measure
// columns and for id.
struct IndexCase {
    // The quotes are part of the value because indexKeys casts it to regclass, which reads it as
    // an SQL name. Without them PostgreSQL would fold exante.Measure to exante.measure and not
    // find the table.
    const char* table; // schema-qualified, quoted
    // The columns that must come first in some index of the table, in this order. A longer index
    // also satisfies the entry, but one that starts with another column does not, because a B-tree
    // serves a look-up best by its first columns.
    std::vector<std::string> leading;
};

// Joins the client makes, by the columns of the side looked up.
const IndexCase kJoinIndexes[] = {
    {R"(exante."Measure")", {"MeasureID", "Version"}},
    {R"(exante."Implementation")", {"MeasureID", "MeasureVersion"}},
    {R"(exante."Implementation")", {"id"}},
    {R"(meas."MeasQual")", {"MeasQualifierGroup", "MeasQualifier"}},
    {R"(meas."MeasQual")", {"EnergyImpactID", "Version"}},
    {R"(exante."MeasureCost")", {"MeasCostID"}},
    {R"(exante."EnergyImpact")", {"EnergyImpactID", "Version"}},
    {R"(spt."PA")", {"PA"}},
    {R"(applic."BldgLoc")", {"BldgLoc"}},
    {R"(applic."BldgType")", {"BldgType"}},
    {R"(applic."BldgVint")", {"BldgVint"}},
    {R"(comment."CommentCategory")", {"flag"}},
    {R"(comment."Comments")", {"flag"}},
    {R"(costeff."CEV")", {"imp_id"}},
    {R"(tech."TechGroup")", {"TechGroup"}},
    {R"(tech."TechType")", {"TechGroup"}},
    {R"(tech."UseCategory")", {"UseCategory"}},
    {R"(tech."UseSubCategory")", {"UseCategory"}},
    {R"(applic."Sector")", {"Sector"}},
    {R"(applic."BldgType")", {"Sector"}},
    {R"(tech."Technology")", {"Name"}},
    {R"(tech."Technology")", {"TypeID"}},
    {R"(tech."TechID2Param")", {"TechID"}},
    {R"(spt."ProgramOptions")", {"Option"}},
};

// The same nine names are written again as array literals in columnTypes and baseTableLayout. A
// schema added only here would be checked for existence, but its columns would stay out of the
// type check and of the comparison between the databases.
const char* const kSchemas[] = {"spt",  "config", "comment", "applic", "tech",
                                "meas", "exante", "costeff", "ie"};

// Opens a session on the given database without naming a user or password, so conninfo's defaults
// decide the account. It serves the tests outside the fixture. The caller has to check connected()
// itself where a clear message about a failed connection matters.
PgSession superuser(const char* db) {
    return PgSession(conninfo(QString::fromLatin1(db)));
}

// schema.table.column -> data type, for the base tables and views of the nine schemas.
std::map<std::string, std::string> columnTypes(const PgSession& s) {
    // The information schema lists only columns the connected user has some right to, so a session
    // with few rights would make existing columns look missing. Views are listed along with
    // tables, which is how the columns of the view config."Commenters" are found. The schema list
    // travels as one text parameter and becomes an array through the cast.
    const PgResult r = s.exec(R"(SELECT table_schema || '.' || table_name || '.' || column_name, data_type
                                 FROM information_schema.columns
                                 WHERE table_schema = ANY ($1::text[]))",
                              {"{spt,config,comment,applic,tech,meas,exante,costeff,ie}"});
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed query is
    // recorded here and the function goes on. The caller then gets an empty map and reports its
    // columns as missing too; the first message is the one to read.
    EXPECT_TRUE(r.ok) << r.message;
    // A map lets the tests look up hundreds of columns after a single query, instead of asking the
    // server about each one.
    std::map<std::string, std::string> types;
    // The first field is the joined name and the second the type, for example "spt.Labor
    // Rates.BaseLaborRate" with "double precision". Callers must build their keys in exactly this
    // form, with dots and without quotes.
    for (const auto& row : r.rows)
        types[row[0]] = row[1];
    return types;
}

// Gives the column names of one table from first to last. Here the two names are plain values
// bound as parameters, so they are passed without SQL quotes, unlike the table name given to
// indexKeys.
std::vector<std::string> columnOrder(const PgSession& s, const char* schema, const char* table) {
    // The ORDER BY is what makes the result usable: without it the server may return the rows in
    // any order, and the comparison by position would fail or pass by chance. Positions may have
    // gaps where a column was dropped, but the order stays right.
    const PgResult r = s.exec("SELECT column_name FROM information_schema.columns "
                              "WHERE table_schema = $1 AND table_name = $2 ORDER BY ordinal_position",
                              {schema, table});
    // A table that does not exist is no error for this query. It gives no rows, so the caller sees
    // an empty list and its comparison with the expected columns fails.
    EXPECT_TRUE(r.ok) << r.message;
    std::vector<std::string> names;
    for (const auto& row : r.rows)
        names.push_back(row[0]);
    return names;
}

// The key columns of every index of a table, each index as "a,b,c".
std::vector<std::string> indexKeys(const PgSession& s, const char* table) {
    // The indkey field holds the column numbers of an index in key order. WITH ORDINALITY numbers
    // them as they are unpacked, and the inner ORDER BY restores that order after the join, which
    // could otherwise shuffle it. A key that is an expression has the number 0, matches no column
    // and adds no name. Primary keys and unique constraints are covered as well, since PostgreSQL
    // backs them with rows in pg_index.
    const PgResult r = s.exec(R"(SELECT array_to_string(ARRAY(
                                     SELECT a.attname FROM unnest(i.indkey) WITH ORDINALITY AS k (attnum, ord)
                                     JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum
                                     ORDER BY k.ord), ',')
                                 FROM pg_index i WHERE i.indrelid = $1::regclass)",
                              {table});
    // A misspelt or missing table makes the cast to regclass fail, so it shows up here with the
    // server's message. The empty list returned afterwards also makes the index check of that
    // entry fail.
    EXPECT_TRUE(r.ok) << r.message;
    std::vector<std::string> keys;
    // Each row is one index, so a table with a primary key on id and an index on two columns gives
    // two strings, such as "id" and "MeasureID,MeasureVersion". The order of the indexes is not
    // fixed, and the caller must not rely on it.
    for (const auto& row : r.rows)
        keys.push_back(row[0]);
    return keys;
}

// Builds the same comma-separated form that indexKeys gets from the server, so that the two can be
// compared as strings. The separator must stay equal to the one in array_to_string, without a
// space after the comma.
std::string joined(const std::vector<std::string>& parts) {
    std::string s;
    // The comma goes before each name except the first, recognised by the result still being
    // empty. For MeasureID and Version the string grows from "MeasureID" to "MeasureID,Version"; a
    // single name comes out unchanged, and an empty list gives an empty string.
    for (const auto& p : parts)
        s += (s.empty() ? "" : ",") + p;
    return s;
}

// The test parameter is the database name. GoogleTest builds a new fixture object for each test
// and each parameter, so no test inherits an open transaction or a changed setting from the one
// before it.
class DatabaseLayout : public ::testing::TestWithParam<const char*> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests below can use the
    // session without checking it again. An unreachable server then gives one connection error per
    // test instead of a row of failed queries.
    void SetUp() override { ASSERT_TRUE(session.connected()) << session.error(); }
    // The connection is opened while the fixture is constructed, before SetUp runs. GetParam() may
    // be used this early because GoogleTest sets the parameter before it creates the object. No
    // user is named, so conninfo's defaults apply.
    PgSession session{conninfo(QString::fromLatin1(GetParam()))};
};

TEST_P(DatabaseLayout, HasTheNineSchemas) {
    // A schema name is unique within a database, so the count can only be 0 or 1. It is compared
    // with the text "1" because scalar() hands back the value as a string. A missing schema does
    // not stop the loop, so one run names all that are absent.
    for (const char* schema : kSchemas)
        EXPECT_EQ(session.exec("SELECT count(*) FROM pg_namespace WHERE nspname = $1", {schema}).scalar(),
                  "1")
            << schema;
}

// Looks up each expected column in one snapshot of the catalog. Only the listed columns are
// checked: a table may have further columns without failing here, while the two tables written by
// position are held to their full list in the next test.
TEST_P(DatabaseLayout, EveryNamedColumnHasItsType) {
    const auto types = columnTypes(session);
    // The check is a lambda so that the fatal assertion inside it ends only the check of one
    // column. Written straight into the loops, the first missing column would end the whole test
    // and hide the others.
    auto check = [&](const ColumnCase& c) {
        // Joins the three parts the way columnTypes does, for example
        // "exante.Implementation.ProgNonInc$". The comparison is case-sensitive, so a column
        // created without quotes, and therefore stored in lower case, counts as missing.
        const std::string key = std::string(c.schema) + "." + c.table + "." + c.column;
        const auto it = types.find(key);
        // Must stay fatal and come before the next line, which reads through the iterator; at the
        // end of the map there is nothing to read. It returns from the lambda, and the loop goes
        // on with the next column.
        ASSERT_NE(it, types.end()) << key << " is missing";
        // The left side is a std::string, so this compares the text and not the addresses of two
        // character pointers.
        EXPECT_EQ(it->second, c.type) << key;
    };
    for (const auto& c : kNamedColumns)
        check(c);
    // Both lists go through the same check. A table may appear in both, as meas."MeasureExt" does,
    // since the second list only adds columns to those already named in the first.
    for (const auto& c : kSupportColumns)
        check(c);
}

// An INSERT without a column list assigns values by position, so a column moved or put in the
// middle would send values to the wrong place, often without an error when the types agree. The
// full lists are compared, so a column added at the end fails as well.
TEST_P(DatabaseLayout, TablesWrittenByPositionKeepTheirColumnOrder) {
    // Many neighbouring columns here are all double precision, so the server would accept swapped
    // values without complaint. Only the comparison of names in order can notice that, for
    // example, Msr_UnitCost and Msr_InstCost have changed places.
    EXPECT_EQ(columnOrder(session, "costeff", "CEV"), kCevColumns);
    // In this list EntryUser is the twentieth name, followed by StartDate and ExpiryDate. The next
    // test relies on that place when it puts DEFAULT there.
    EXPECT_EQ(columnOrder(session, "meas", "MeasEnImp"), kMeasEnImpColumns);
}

// The client inserts 22 values by position with DEFAULT in the twentieth place.
TEST_P(DatabaseLayout, TwentiethMeasEnImpColumnIsFilledByTheDatabase) {
    // The insert below is only a trial. Without an open transaction it would be committed at once
    // and leave the row M-1 in the measure impact table for later tests and for the client. The
    // assertion stops the test before that can happen.
    ASSERT_TRUE(session.exec("BEGIN").ok);
    // The first nineteen values run from 'M-1' to the NULL for GasImpactProfileID. DEFAULT is the
    // twentieth, the date the twenty-first and the last NULL the twenty-second. RETURNING hands
    // back the stored values with the insert itself, so no second query is needed before the
    // rollback.
    const PgResult r = session.exec(R"(INSERT INTO meas."MeasEnImp" VALUES
        ('M-1', 'None', 'TARN2019', 'src', '2024-07-04', 'PGE', 'SFm', 'Ex', 'rDXGF', 'CZ12', 'Each',
         1, 0.1, 2, 0.5, 0.05, 1, 'TARN:Res_Appl', NULL, DEFAULT, '2015-07-04', NULL)
        RETURNING "EntryUser", "StartDate", "ExpiryDate" IS NULL)");
    // Comes before the assertions because a fatal one leaves the test at once. The result has
    // already been copied into r, so undoing the insert does not affect what is checked. If the
    // insert failed, this also ends the aborted transaction.
    session.exec("ROLLBACK");
    // Fatal because a failed insert returns no row, and the three checks below read fields of row
    // 0.
    ASSERT_TRUE(r.ok) << r.message;
    // The statement names no user, so this value can only come from the database's own filling of
    // the column. It is the account name expected for the fixture's session, and would have to
    // change if the tests connected as somebody else.
    EXPECT_EQ(r.at(0, 0), "postgres");
    // Shows that DEFAULT took up exactly one place: the date given right after it must arrive in
    // StartDate. The text form is PostgreSQL's ISO output for dates, year first.
    EXPECT_EQ(r.at(0, 1), "2015-07-04");
    // The query returns the outcome of IS NULL instead of the date, so the test need not know how
    // a null field is represented in a result. PostgreSQL writes a true boolean as "t" in its text
    // output.
    EXPECT_EQ(r.at(0, 2), "t");
}

// Checks that an index exists, not that the planner uses it; on small demo tables PostgreSQL may
// well prefer to read the whole table, so a query plan would be a poor thing to test.
TEST_P(DatabaseLayout, JoinsAreBackedByIndexes) {
    for (const auto& c : kJoinIndexes) {
        const std::string wanted = joined(c.leading);
        // The keys are fetched anew for each entry, even when the table is the same as before.
        // That costs one short query per entry and keeps the table of cases free of any required
        // order.
        const auto keys = indexKeys(session, c.table);
        const bool found = std::any_of(keys.begin(), keys.end(), [&](const std::string& k) {
            // An index fits if its keys equal the wanted columns or start with them. With
            // "MeasureID,Version" wanted, "MeasureID,Version,PA" fits, but
            // "MeasureID,VersionSource" does not, because the added comma makes the last name
            // match as a whole. Calling rfind with position 0 tests only the start of the string,
            // so "Version,MeasureID,Version" does not fit either.
            return k == wanted || k.rfind(wanted + ",", 0) == 0;
        });
        // Not fatal, so a single run lists all the look-ups that lack an index.
        EXPECT_TRUE(found) << c.table << " has no index on " << wanted;
    }
}

// An impact row is identified by its set and its five applicability keys.
TEST_P(DatabaseLayout, ImpactRowsAreKeyedBySetAndApplicability) {
    // Both inserts need the same transaction: the second must meet the row of the first, and the
    // rollback must remove it. If the rows were committed, the first insert of the next run would
    // fail on the row left behind.
    ASSERT_TRUE(session.exec("BEGIN").ok);
    // All seven key columns are given a value. By default a unique index treats nulls as different
    // from one another, so a row with one of them left out could be inserted twice without an
    // error.
    const char* row = R"(INSERT INTO exante."EnergyImpact" ("EnergyImpactID", "Version", "PA", "BldgType",
                         "BldgVint", "BldgHVAC", "BldgLoc", "Flag")
                         VALUES ('KEY-TEST', 'V1', 'PGE', 'SFm', 'Ex', 'rDXGF', 'CZ12', 1))";
    const PgResult first = session.exec(row);
    // Sends exactly the same statement again. The test expects the violation at this statement, so
    // the key has to be checked at once; a constraint deferred to the commit would let this insert
    // through, and the rollback would then discard the row unchecked.
    const PgResult second = session.exec(row);
    // The refused insert has put the transaction into the aborted state, where PostgreSQL rejects
    // further statements until it is ended. The rollback clears that and removes the first row,
    // whatever the checks below find.
    session.exec("ROLLBACK");
    // Has to hold for the next check to mean anything. If the first insert failed, the second
    // would be refused because the transaction is already aborted, with the code 25P02, and not
    // because of the key.
    EXPECT_TRUE(first.ok) << first.message;
    // 23505 is PostgreSQL's code for a unique violation. Checking the code and not just the
    // failure keeps an unrelated error, such as a missing column, from passing as proof of the
    // key.
    EXPECT_EQ(second.sqlstate, "23505");
}

// Takes the table names from the measures themselves and not from a fixed list, so a measure that
// names a new interactive-effects table is covered without a change here.
TEST_P(DatabaseLayout, InteractiveEffectsTablesOfTheMeasuresExist) {
    // The pattern accepts any calculation type that ends in DirectIE, whatever stands before it.
    // DISTINCT keeps a table shared by several measures from being checked more than once.
    const PgResult names = session.exec(R"(SELECT DISTINCT "IETableName" FROM meas."MeasureExt"
                                           WHERE "EnImpCalcType" LIKE '%DirectIE' ORDER BY 1)");
    ASSERT_TRUE(names.ok) << names.message;
    // Without a lower bound the loop below would run over nothing and the test would pass even if
    // the measure list were empty or no longer named such tables.
    ASSERT_GE(names.rows.size(), 2u);
    const auto types = columnTypes(session);
    // Column names such as kWh/kWh hold a slash, so SQL would need them in quotes. As parts of a
    // map key they are used as they are.
    for (const auto& row : names.rows)
        for (const char* col :
             {"PA", "BldgType", "BldgVint", "BldgHVAC", "BldgLoc", "kWh/kWh", "kW/kW", "therm/kWh"}) {
            // The name stored with the measure is used unchanged, so its case must match the
            // table's. A measure naming IE_Ltg_Com leads to the key "ie.IE_Ltg_Com.kWh/kWh".
            const auto it = types.find("ie." + row[0] + "." + col);
            // Here the fatal check sits directly in the test and not in a lambda, so the first
            // missing column ends the test. It also protects the next line, which reads through
            // the iterator.
            ASSERT_NE(it, types.end()) << "ie." << row[0] << " lacks " << col;
            // The factor columns are expected to be text just like the key columns, although their
            // names suggest numbers. Changing one to a numeric type would fail here.
            EXPECT_EQ(it->second, "text") << "ie." << row[0] << "." << col;
        }
}

// Runs each TEST_P of this fixture twice, with /0 after the test name for exante and /1 for
// currentbp. The plain TESTs below are not affected and choose their databases themselves.
INSTANTIATE_TEST_SUITE_P(BothDatabases, DatabaseLayout, ::testing::Values("exante", "currentbp"));

// schema.table.column:type:position of the base tables of one database.
std::set<std::string> baseTableLayout(const PgSession& s) {
    // The join keeps base tables only. Views must stay out because the reporting views exist in
    // just one of the databases and would count as differences. Type and position are part of each
    // entry, as in "meas.MeasEnImp.EntryUser:text:20", so a changed type or a moved column is
    // noticed along with a missing one. PostgreSQL keeps the number of a dropped column unused, so
    // the columns after it differ from those of a freshly created table.
    const PgResult r =
        s.exec(R"(SELECT c.table_schema || '.' || c.table_name || '.' || c.column_name || ':' ||
                                        c.data_type || ':' || c.ordinal_position
                                 FROM information_schema.columns c
                                 JOIN information_schema.tables t
                                   ON t.table_schema = c.table_schema AND t.table_name = c.table_name
                                 WHERE t.table_type = 'BASE TABLE' AND c.table_schema = ANY ($1::text[]))",
               {"{spt,config,comment,applic,tech,meas,exante,costeff,ie}"});
    EXPECT_TRUE(r.ok) << r.message;
    // The sorted order of the set is needed later: std::set_symmetric_difference works only on
    // ranges sorted the same way. Sorting here also makes the result independent of the order in
    // which the server sends the rows.
    std::set<std::string> layout;
    for (const auto& row : r.rows)
        layout.insert(row[0]);
    return layout;
}

TEST(DatabaseLayouts, BothDatabasesHaveTheSameTables) {
    // Both sessions use the same default account. That matters because the information schema
    // shows only what the connected user may see, and accounts with different rights would produce
    // differences that are not in the tables.
    const PgSession official = superuser("exante");
    const PgSession review = superuser("currentbp");
    // Checked before any query, so that a database that cannot be reached is reported as such and
    // not as a long list of missing columns.
    ASSERT_TRUE(official.connected() && review.connected());
    const auto a = baseTableLayout(official);
    const auto b = baseTableLayout(review);
    // Guards the comparison against passing on nothing, since two empty sets are equal. The bound
    // applies to the first set only; if just the second were empty, each entry of the first would
    // turn up as a difference.
    EXPECT_GT(a.size(), 500u);
    std::vector<std::string> differences;
    // Collects the entries found in only one of the two sets. A column whose type differs appears
    // twice, once as each database has it, for instance ending in ":text:3" and in ":date:3"; a
    // column missing on one side appears once.
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(differences));
    // Calling front() on an empty vector would be undefined, but GoogleTest evaluates the streamed
    // message only when the check fails, and then there is at least one entry. The entry does not
    // say which database it came from.
    EXPECT_TRUE(differences.empty()) << "first difference: " << differences.front();
}

// The workbook export lists the reporting views exactly so and reads each one whole.
TEST(DatabaseLayouts, ReportingViewsExistOnlyInThePreliminaryDatabase) {
    // The view pg_views lists views whether or not the user may read them, so finding a name here
    // is no proof of access. That is why each view is also read below.
    const std::string list =
        "SELECT viewname FROM pg_views WHERE schemaname = 'exante' and viewname like 'kestra_%'";
    EXPECT_TRUE(superuser("exante").exec(list).rows.empty());
    // Signs in as the public account on purpose. A superuser passes PostgreSQL's privilege checks,
    // so a missing grant on a view would go unnoticed with the session used just above.
    const PgSession publicUser(conninfo("currentbp", "rezavavev", demoAccount("PublicPassword")));
    ASSERT_TRUE(publicUser.connected()) << publicUser.error();
    const PgResult views = publicUser.exec(list);
    ASSERT_TRUE(views.ok) << views.message;
    // At least two views must be found, or the loop below would have little or nothing to check
    // and the test would pass without reading a view.
    ASSERT_GE(views.rows.size(), 2u);
    for (const auto& v : views.rows) {
        // A view name cannot be bound as a parameter, so it is put into the statement itself. The
        // double quotes keep its case and any unusual characters as the catalog gave them.
        const PgResult all = publicUser.exec("Select * from exante.\"" + v[0] + "\"");
        // Reading all columns and rows makes the server evaluate the whole view, so an error that
        // arises only while rows are computed, such as a failing cast, is caught along with a
        // missing right.
        EXPECT_TRUE(all.ok) << v[0] << ": " << all.message;
        // A view that runs but returns nothing is also a failure, so the demo data must hold at
        // least one matching row for each reporting view.
        EXPECT_FALSE(all.rows.empty()) << v[0];
    }
}

} // namespace
} // namespace vanto::test
