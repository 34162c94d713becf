/*
 * Looks up the EUL codes and scale values of a measure's technologies and computes the factors
 * shown beside them. btnLookUpTechValsClick drives the work: it calls the two readers, which each
 * run one statement from scale_lookup_query, and passes their texts to techScaleFactor. A database
 * error becomes the text "unknown" and the lookup goes on, but a cancelled query is thrown on to
 * the caller.
 */
#include "model/scale_lookup.h"

#include "db/dataset.h"
#include "model/scale_lookup_query.h"

namespace vanto {

namespace {

const QString kTechNotApplicable = QStringLiteral("na");
const QString kEulCodeColumn = QStringLiteral("defEULCode");

TechScaleBasis notApplicable() {
    return {kTechNotApplicable, kTechNotApplicable};
}

// The baseline's values unless its technology ID field shows "na".
TechScaleBasis baselineBasis(Connection& connection, const QString& idField, const QString& techId) {
    // The test looks at the panel's field, while the query uses the ID of the measure row. "na"
    // must match exactly and saves the query.
    return idField == kTechNotApplicable ? notApplicable() : GetTechScaleBasis(connection, techId);
}

} // namespace

TechScaleBasis GetTechScaleBasis(Connection& connection, const QString& techName) {
    const StatementText statement = techScaleBasisStatement(techName);
    DataSet result(&connection);
    result.setSql(statement.sql());
    result.setParams(statement.paramValues());
    try {
        result.open();
    } catch (const DbError& e) {
        if (e.cancelled())
            throw; // the user's cancel ends the whole action
        // "unknown" is not a number, so a Delta or BaseRatio factor computed from it is 0.
        return {kUnknownTechValue, kUnknownTechValue};
    }
    if (result.isEmpty())
        return {};
    return {result.field(QStringLiteral("ScaleBas")).asString(),
            result.field(QStringLiteral("ScaleVal")).asString()};
}

QString GetTechTypeField(Connection& connection, const QString& techName, const QString& columnName) {
    const StatementText statement = techTypeFieldStatement(techName, columnName);
    DataSet result(&connection);
    result.setSql(statement.sql());
    result.setParams(statement.paramValues());
    try {
        result.open();
    } catch (const DbError& e) {
        // Without this rethrow a cancel would pass for an error, and the caller would start its
        // next query.
        if (e.cancelled())
            throw;
        return kUnknownTechValue;
    }
    // Read by position, as the statement selects a single column whose name varies.
    return result.isEmpty() ? QString() : result.field(0).asString();
}

std::optional<TechScaleLookup> btnLookUpTechValsClick(Connection& connection,
                                                      const TechScaleLookupInput& input) {
    if (!input.techBased)
        return std::nullopt;
    TechScaleLookup lookup;
    // The EUL codes are read for each technology-based measure, even when the impact type has no
    // "Scale".
    lookup.msrEulCode = GetTechTypeField(connection, input.measTechId, kEulCodeColumn);
    lookup.preRulCode = GetTechTypeField(connection, input.baseTechId, kEulCodeColumn);
    if (input.enImpType.contains(QLatin1String("Scale"))) {
        lookup.measure = GetTechScaleBasis(connection, input.measTechId);
        // The pre-existing technology is the row's baseTechId, the same one that gives preRulCode
        // above.
        lookup.preExisting = baselineBasis(connection, input.preTechIdField, input.baseTechId);
        lookup.codeStd = baselineBasis(connection, input.stdTechIdField, input.stdTechId);
        // Needs the measure and baseline values read above. A basis other than Delta or BaseRatio
        // gives -1, shown as "-1.00".
        lookup.factors.codeStd =
            techScaleFactor(input.scaleBasis, lookup.measure.value, lookup.codeStd.value);
        lookup.factors.preExisting =
            techScaleFactor(input.scaleBasis, lookup.measure.value, lookup.preExisting.value);
    } else {
        // The factors keep their default 0 here, so both texts become "0.00".
        lookup.measure = lookup.preExisting = lookup.codeStd = notApplicable();
    }
    lookup.codeStdText = scaleFactorText(lookup.factors.codeStd);
    lookup.preText = scaleFactorText(lookup.factors.preExisting);
    return lookup;
}

} // namespace vanto
