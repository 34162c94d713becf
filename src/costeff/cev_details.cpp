/*
 * Turns calculated rows into the texts and lists a window shows. cevRowDetails formats one row and
 * its catalog record into captioned groups, and derives the cost types and second-period years
 * that the row does not hold in that form. cevApplicLists works over all rows, comparing the
 * values they hold with the candidate values. The rows and candidates are only read; the one side
 * effect is the messages cevRowDetails sends to the run.
 */
#include "costeff/cev_details.h"

#include "model/selection_options.h"

#include <QLocale>
#include <algorithm>

namespace vanto {

namespace {

QString num(double value) {
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString money(double value) {
    return QString::number(value, 'f', 2);
}

// Shortens the type for display only; the cost type rules in cevRowDetails test the stored text.
QString displayedCostType(const QString& type) {
    return type.compare(QLatin1String("INCREMENTAL"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Inc")
                                                                                : type;
}

bool isFull(const QString& type) {
    return type.compare(QLatin1String("Full"), Qt::CaseInsensitive) == 0;
}

// The second period of an early retirement: the measure's life after the pre-existing
// technology's remaining life; none without a positive remaining life shorter than the life.
double secondPeriodYears(const CEVrec& r, const QString& type) {
    // With a life of 15 years and a remaining life of 5 the second period is 10 years; with 5 and
    // 5, or a remaining life of 0, it is 0. The type must arrive in upper case, since "ER" is
    // compared exactly.
    const bool valid = r.Msr_EUL_Yrs > r.Pre_RUL_Yrs && r.Pre_RUL_Yrs > 0;
    return type == QLatin1String("ER") && valid ? r.Msr_EUL_Yrs - r.Pre_RUL_Yrs : 0;
}

} // namespace

CevRowDetails cevRowDetails(const CEVrec& r, const IMPdata& imp, CevRun& run) {
    CevRowDetails d;
    d.exAnte = {
        {QStringLiteral("Savings above Pre-Existing (per unit)"),
         {{"kWh", num(r.APreWBkWh)}, {"kW", num(r.APreWBkW)}, {"therm", num(r.APreWBtherm)}}},
        {QStringLiteral("Savings above Code/Std (per unit)"),
         {{"kWh", num(r.AStdWBkWh)}, {"kW", num(r.AStdWBkW)}, {"therm", num(r.AStdWBtherm)}}},
        {QStringLiteral("Measure Technology Costs - per Unit (") + r.CostNormUnit + QLatin1Char(')'),
         {{"Cost Type", r.Msr_CostType},
          {"$ /Unit", money(r.Msr_UnitCost)},
          {"$ /Install", money(r.Msr_InstCost)}}},
        {QStringLiteral("Code/Std Technology Costs - per Unit (") + r.CostNormUnit + QLatin1Char(')'),
         {{"Cost Type", displayedCostType(r.Std_CostType)},
          {"$ /Unit", money(r.Std_UnitCost)},
          {"$ /Install", money(r.Std_InstCost)}}},
        {QStringLiteral("Adjustments and Lives"),
         {{"GSIA", num(r.GSIAValue)},
          {"NTGR kWh", num(r.NTGR_kWh)},
          {"NTGR therm", num(r.NTGR_therm)},
          {"EUL", num(r.Msr_EUL_Yrs)},
          {"RUL", num(r.Pre_RUL_Yrs)}}},
    };

    // Upper case once here, because the comparisons below and in secondPeriodYears are
    // case-sensitive.
    const QString type = r.MeasAppType.toUpper();
    d.firstPeriodCostType = r.Msr_CostType;
    d.secondPeriodCostType = type == QLatin1String("ER") ? QStringLiteral("Incremental") : QString();
    // Only a "Full" measure cost is examined for these types. Against a "Full" standard cost the
    // first period shows "Incremental"; against another standard type a message is logged and the
    // measure's own type stays. This must run before the e3 groups are built, which copy both cost
    // types.
    if ((type == QLatin1String("ROB") || type == QLatin1String("NC") || type == QLatin1String("ROBNC")) &&
        isFull(r.Msr_CostType)) {
        if (isFull(r.Std_CostType))
            d.firstPeriodCostType = QStringLiteral("Incremental");
        else
            run.logMessage(
                QStringLiteral("Measure Cost types not compatible with ROB or NC measure application type"),
                false);
    }
    // For a type other than ER the second period shows 0 years and an empty cost type, while its
    // savings and costs still appear as the row holds them.
    d.e3 = {
        {QStringLiteral("First Baseline Period"),
         {{"kWh/unit", num(r.E31stkWh)},
          {"kW/unit", num(r.E31stkW)},
          {"therm/unit", num(r.E31sttherm)},
          {"Years", num(r.E31stYrs)},
          {"Msr $ /Unit", money(r.E31stMsrUnitCost)},
          {"Msr $ /Install", money(r.E31stMsrInstCost)},
          {"Cost Type", d.firstPeriodCostType}}},
        {QStringLiteral("Second Baseline Period"),
         {{"kWh/unit", num(r.E32ndkWh)},
          {"kW/unit", num(r.E32ndkW)},
          {"therm/unit", num(r.E32ndtherm)},
          {"Years", num(secondPeriodYears(r, type))},
          {"Msr $ /Unit", money(r.E32ndMsrUnitCost)},
          {"Msr $ /Install", money(r.E32ndMsrInstCost)},
          {"Cost Type", d.secondPeriodCostType}}},
        {QStringLiteral("E3 Profiles"),
         {{"Target Sector", r.E3TargetSect},
          {"Electric Rate Schedule", r.E3ImpactProfile},
          {"Electric Profile", r.ElecImpactProfileID},
          {"Gas Profile", r.GasImpactProfileID}}},
    };
    // The expiry comes from the calculated row, whose period can differ from the catalog record's;
    // source, PA and default qualifier come from the record.
    d.other = {
        {QStringLiteral("Profiles and Units"),
         {{"Elec Impact Profile", r.ElecImpactProfileID},
          {"Gas Impact Profile", r.GasImpactProfileID},
          {"Energy Norm Unit", r.EnergyNormUnit},
          {"Cost Norm Unit", r.CostNormUnit}}},
        {QStringLiteral("Catalog Record"),
         {{"Source", imp.Source},
          {"PA", imp.ImpPA},
          {"Default Cost Qualifier", imp.CostQual},
          {"Expiry", r.ExpiryDate.isValid() ? formatShortDate(r.ExpiryDate) : QString()}}},
    };
    // An empty cost unit skips the check, but an empty energy unit beside a filled cost unit
    // counts as a difference. The log key is the same whichever units differ.
    if (!r.CostNormUnit.isEmpty() && r.EnergyNormUnit.compare(r.CostNormUnit, Qt::CaseInsensitive) != 0)
        run.logOnce(
            QStringLiteral("norm unit"),
            QStringLiteral("Energy Impact Normalizing Unit does not match the Technology Cost Normalizing "
                           "Unit: ") +
                r.EnergyNormUnit + QStringLiteral(" versus ") + r.CostNormUnit);
    return d;
}

CevApplicLists cevApplicLists(const std::vector<CEVrec>& rows, const CevCandidates& c, bool showAll) {
    CevApplicLists lists;
    // The two arrays run in parallel, in the order of kCevApplicTitles: a column added or moved in
    // one must change in the other and in the titles. The pointers refer to lists owned by the
    // candidates.
    const QStringList* all[] = {&c.pas.values(),       &c.bldgTypes.values(), &c.vintages.values(),
                                &c.locations.values(), &c.hvacTypes.values(), &c.costQualifiers.values()};
    using Field = QString CEVrec::*;
    const Field fields[] = {&CEVrec::PA,      &CEVrec::BldgType, &CEVrec::BldgVint,
                            &CEVrec::BldgLoc, &CEVrec::BldgHVAC, &CEVrec::CostQualifier};
    for (int column = 0; column < 6; ++column) {
        // Distinct values in the order of the rows, compared with case.
        QStringList made;
        for (const CEVrec& row : rows) {
            const QString& value = row.*fields[column];
            if (!value.isEmpty() && !made.contains(value))
                made << value;
        }
        QList<CevListItem> items;
        for (const QString& value : made)
            items << CevListItem{value, value == kAny};
        // Rows holding only "Com" and candidates "Any", "Com", "Res" give "Com" in normal colour,
        // then "Any" and "Res" in grey. The candidate values are already distinct, so testing
        // against the rows' values is enough to avoid duplicates.
        if (showAll)
            for (const QString& value : *all[column])
                if (!value.isEmpty() && !made.contains(value))
                    items << CevListItem{value, true};
        lists.inputs.push_back(items);
    }
    // Same order as kCevSourceTitles; these lists depend on neither the rows nor showAll.
    lists.sources = {c.sourceStarts.values(), c.sourcePAs.values(),  c.sourceBldgs.values(),
                     c.sourceVints.values(),  c.sourceLocs.values(), c.sourceHVACs.values(),
                     c.sourceCQuals.values()};
    return lists;
}

// 2 items give 4 rows, 9 give 9 and 20 give 13.
int cevListRows(int items) {
    return std::clamp(items, 4, 13);
}

} // namespace vanto
