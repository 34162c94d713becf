#pragma once

#include <QDate>
#include <QString>

namespace vanto {

// The catalog record whose cost-effectiveness values are calculated, as the catalog panels show
// it; every field trimmed text.
struct IMPdata {
    QString ImpID; // ImplementationID
    QString ImpPA;
    QString StartDateStr;
    QString ExpiryDateStr;
    QString DelivType;
    QString MeasAppType;
    QString MeasureID;
    QString MeasQual;
    QString NTG_ID;
    QString GSIA_ID;
    // The measure definition's cost IDs when the catalog uses those, else the catalog's own.
    QString MsrCostID;
    QString StdCostID;
    QString CostQual;
    QString EUL_ID;
    QString RUL_ID;
    QString ImpKey; // the catalog record's numeric key "id"
    QString Source; // for the log's context line
};

// One cost-effectiveness value row, fields in the order of the stored table.
struct CEVrec {
    QString ImplementationID;
    QDate StartDate;
    QDate ExpiryDate; // invalid: open-ended
    QString DelivType;
    QString MeasAppType;
    QString PA;
    QString BldgType;
    QString BldgVint;
    QString BldgLoc;
    QString BldgHVAC;
    QString CostQualifier;
    double APreWBkWh = 0;
    double APreWBkW = 0;
    double APreWBtherm = 0;
    double AStdWBkWh = 0;
    double AStdWBkW = 0;
    double AStdWBtherm = 0;
    QString ElecImpactProfileID;
    QString GasImpactProfileID;
    double NTGR_kWh = 0;
    double NTGR_therm = 0;
    double GSIAValue = 0;
    double Msr_EUL_Yrs = 0;
    double Pre_RUL_Yrs = 0;
    QString Msr_CostType;
    double Msr_GenCost = 0;
    double Msr_LaborCost = 0;
    double Msr_MatlCost = 0;
    double Msr_InstallHrs = 0;
    QString Msr_LaborRate;
    double Msr_LaborCostConst = 0;
    double Msr_MatlCostConst = 0;
    QString Msr_LocCostAdj;
    double Msr_LaborRatVal = 0;
    double Msr_MatlMult = 0;
    double Msr_LaborMult = 0;
    double Msr_UnitCost = 0;
    double Msr_InstCost = 0;
    QString Std_CostType;
    double Std_GenCost = 0;
    double Std_LaborCost = 0;
    double Std_MatlCost = 0;
    double Std_InstallHrs = 0;
    QString Std_LaborRate;
    double Std_LaborCostConst = 0;
    double Std_MatlCostConst = 0;
    QString Std_LocCostAdj;
    double Std_LaborRatVal = 0;
    double Std_MatlMult = 0;
    double Std_LaborMult = 0;
    double Std_UnitCost = 0;
    double Std_InstCost = 0;
    QString EnergyNormUnit;
    QString CostNormUnit;
    double E31stkWh = 0;
    double E31stkW = 0;
    double E31sttherm = 0;
    double E31stYrs = 0;
    double E31stMsrUnitCost = 0;
    double E31stMsrInstCost = 0;
    double E32ndkWh = 0;
    double E32ndkW = 0;
    double E32ndtherm = 0;
    double E32ndMsrUnitCost = 0;
    double E32ndMsrInstCost = 0;
    QString E3TargetSect;
    QString E3ImpactProfile;
    bool E3Complete = false;
    qint64 imp_id = 0;
};

} // namespace vanto
