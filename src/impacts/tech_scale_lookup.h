#pragma once

#include "browse/scale_factor.h"

#include <QString>
#include <optional>

namespace vanto {

class Connection;

// What the technology scale-value look-up reads: the measure row's technologies and the
// measure panel's fields.
struct TechScaleLookupInput {
    bool techBased = false; // "Technology Based"
    QString enImpCalcType;  // "Energy Impact Type: "
    QString scaleBasis;     // "Scale Basis Type"
    QString measTechID;
    QString baseTechID;
    QString stdTechID;
    QString preTechIDShown; // "na": the measure has no pre-existing technology
    QString stdTechIDShown; // "na": no code/standard technology
};

// What the look-up puts on the measure panel.
struct TechScaleValues {
    QString msrEULCode;
    QString preRULCode;
    QString msScaleBas;
    QString msScaleVal;
    QString exScaleBas;
    QString exScaleVal;
    QString cdScaleBas;
    QString cdScaleVal;
    ScaleFactors factors;
    QString codeStdText;     // "Above Code/Std Scale Value: "
    QString preExistingText; // "Above Pre-existing Scale Value: "
};

inline const QString kUnknownTechValue = QStringLiteral("unknown");

// GetTechScaleBasis: the technology's scale basis type and value; "unknown" for both on a
// database error, empty texts when it has none.
struct TechScaleBasis {
    QString type;
    QString value;
};
TechScaleBasis GetTechScaleBasis(Connection& connection, const QString& techName);

// GetTechTypeField: a column of the technology's type; "unknown" on a database error.
QString GetTechTypeField(Connection& connection, const QString& techName, const QString& columnName);

// btnLookUpTechValsClick: nothing for a measure that is not technology-based.
std::optional<TechScaleValues> lookUpTechScaleValues(Connection& connection,
                                                     const TechScaleLookupInput& input);

} // namespace vanto
