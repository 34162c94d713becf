#pragma once

#include "model/scale_factor.h"

#include <QString>
#include <optional>

namespace vanto {

class Connection;

// The text of a reader that hit a database error.
inline const QString kUnknownTechValue = QStringLiteral("unknown");

// A technology's scale basis type and value, as text.
struct TechScaleBasis {
    QString basis; // "ScaleBas": the largest Scale_Basis_Type parameter value
    QString value; // "ScaleVal": the largest Scale_Basis_Value parameter value
    bool operator==(const TechScaleBasis&) const = default;
};

// GetTechScaleBasis: both empty when the technology has no such parameters, both "unknown" on a
// database error.
TechScaleBasis GetTechScaleBasis(Connection& connection, const QString& techName);

// GetTechTypeField: one column of the technology type of the technology named techName; empty when
// there is no such technology, "unknown" on a database error. columnName is one of the program's
// own ("defEULCode").
QString GetTechTypeField(Connection& connection, const QString& techName, const QString& columnName);

// What btnLookUpTechValsClick reads from the measure tab: the current measure row and the panel.
struct TechScaleLookupInput {
    bool techBased = false; // "Technology Based"
    // Of the measure row.
    QString measTechId;
    QString baseTechId;
    QString stdTechId;
    // Of the measure panel.
    QString enImpType;      // "Energy Impact Type: "
    QString scaleBasis;     // "Scale Basis Type"
    QString preTechIdField; // edPreTechID
    QString stdTechIdField; // edStdTechID
};

// What it shows on the measure panel.
struct TechScaleLookup {
    QString msrEulCode;         // edTechMsrEUL
    QString preRulCode;         // edTechPreRUL
    TechScaleBasis measure;     // edMsrScalBas / edMsrScalVal
    TechScaleBasis preExisting; // edPreScalBas / edPreScalVal
    TechScaleBasis codeStd;     // edStdScalBas / edStdScalVal
    ScaleFactors factors;
    QString codeStdText; // "Above Code/Std Scale Value: "
    QString preText;     // "Above Pre-existing Scale Value: "
};

// btnLookUpTechValsClick for a local measure: the technologies' EUL codes and scale values looked
// up, and the two factors computed from them by the panel's scale basis. Nothing (the panel
// stays as it is) unless "Technology Based" is ticked. Database errors show as "unknown".
std::optional<TechScaleLookup> btnLookUpTechValsClick(Connection& connection,
                                                      const TechScaleLookupInput& input);

} // namespace vanto
