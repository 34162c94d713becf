/*
 * Gathers the scale texts and factors that the measure panel shows for a technology-based measure.
 * lookUpTechScaleValues reads both EUL codes first, then the scale bases and values where the
 * calculation type asks for them, and derives two factors and their display texts. The two query
 * helpers turn a DbError into "unknown", so a failed query fills its own boxes and the remaining
 * look-ups still run.
 */
#include "impacts/tech_scale_lookup.h"

#include "browse/scale_lookup_query.h"
#include "db/connection.h"

namespace vanto {

namespace {

const QString kNa = QStringLiteral("na");

TechScaleBasis scaleBasisUnlessNone(Connection& connection, const QString& techName, const QString& shownID) {
    // The ID shown on the panel decides here, not techName: "na" there gives "na" for type and
    // value without a query.
    if (shownID == kNa)
        return {kNa, kNa};
    return GetTechScaleBasis(connection, techName);
}

} // namespace

TechScaleBasis GetTechScaleBasis(Connection& connection, const QString& techName) {
    const StatementText s = techScaleBasisStatement(techName);
    TechScaleBasis basis;
    try {
        // Without a result row the callback is not called and both texts stay empty, which keeps
        // "no basis" apart from the "unknown" of an error.
        connection.stream(s.sql(), s.paramValues(), [&basis](const ResultRow& row) {
            basis.value = row.text(0);
            basis.type = row.text(1);
            return true;
        });
    } catch (const DbError&) {
        return {kUnknownTechValue, kUnknownTechValue};
    }
    return basis;
}

QString GetTechTypeField(Connection& connection, const QString& techName, const QString& columnName) {
    const StatementText s = techTypeFieldStatement(techName, columnName);
    try {
        return connection.queryValue(s.sql(), s.paramValues()).toString();
    } catch (const DbError&) {
        return kUnknownTechValue;
    }
}

std::optional<TechScaleValues> lookUpTechScaleValues(Connection& connection, const TechScaleLookupInput& in) {
    if (!in.techBased)
        return std::nullopt;
    TechScaleValues v;
    const QString eulColumn = QStringLiteral("defEULCode");
    v.msrEULCode = GetTechTypeField(connection, in.measTechID, eulColumn);
    v.preRULCode = GetTechTypeField(connection, in.baseTechID, eulColumn);
    // The match is case-sensitive and finds "Scale" anywhere in the type. Other types show "na" in
    // all six boxes, and their factors keep the defaults of ScaleFactors.
    if (in.enImpCalcType.contains(QLatin1String("Scale"))) {
        const TechScaleBasis measure = GetTechScaleBasis(connection, in.measTechID);
        const TechScaleBasis pre = scaleBasisUnlessNone(connection, in.baseTechID, in.preTechIDShown);
        const TechScaleBasis std = scaleBasisUnlessNone(connection, in.stdTechID, in.stdTechIDShown);
        v.msScaleBas = measure.type;
        v.msScaleVal = measure.value;
        v.exScaleBas = pre.type;
        v.exScaleVal = pre.value;
        v.cdScaleBas = std.type;
        v.cdScaleVal = std.value;
        v.factors.codeStd = techScaleFactor(in.scaleBasis, v.msScaleVal, v.cdScaleVal);
        v.factors.preExisting = techScaleFactor(in.scaleBasis, v.msScaleVal, v.exScaleVal);
    } else {
        for (QString* box :
             {&v.msScaleBas, &v.msScaleVal, &v.exScaleBas, &v.exScaleVal, &v.cdScaleBas, &v.cdScaleVal})
            *box = kNa;
    }
    v.codeStdText = scaleFactorText(v.factors.codeStd);
    v.preExistingText = scaleFactorText(v.factors.preExisting);
    return v;
}

} // namespace vanto
