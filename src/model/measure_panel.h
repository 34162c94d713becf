#pragma once

#include "model/catalog_row.h"
#include "model/impact_query.h"
#include "model/measure_qualifiers.h"
#include "model/scale_factor.h"

#include <QString>
#include <QStringList>

namespace vanto {

class DataSet;

inline const QString kNoQualifierGroup = QStringLiteral("None");
inline const QString kNotApplicable = QStringLiteral("na");

// The strip below the measure grid with the qualifier box.
struct QualifierBox {
    bool visible = false; // the measure has a qualifier group other than "None"
    QStringList items;
    int selected = -1;
    bool loadImpactsVisible = false; // "Load Impacts": only with more than one qualifier
    QString stripLabel;
    bool groupEnabled = false;
    DetailField qualifier; // " Qualifier:"
    QString versionLabel;  // "Qual Ver:" or "Version:"
    QString versionHint;   // empty: none

    QString selectedQualifier() const {
        return selected >= 0 && selected < items.size() ? items[selected] : QString();
    }
};

// The technology panel.
struct TechnologyPanel {
    bool enabled = true; // false: every control but the hide button is disabled
    DetailField msrTechId;
    DetailField preTechId;
    DetailField stdTechId;
    bool lookupVisible = false; // "Look-up": the scale values of a local measure's technologies
    QString msrEulCode;
    QString preEulCode;
    QString msScaleBas;
    QString msScaleVal;
    QString exScaleBas;
    QString exScaleVal;
    QString cdScaleBas;
    QString cdScaleVal;
    DetailField msrCostId;
    DetailField stdCostId;
};

// The detail panels of the measures tab for the current measure.
struct MeasurePanel {
    bool techBased = false; // "Technology Based"
    bool localMeasure = false;
    QString status;
    DetailField description;    // "Description:"
    DetailField measureId;      // "Measure ID:"
    DetailField source;         // "Source:"
    DetailField pa;             // "PA:"
    DetailField sourceDesc;     // "Source Desc:"
    DetailField sat;            // "SAT:"
    DetailField qualVersion;    // "Qualifier Ver:"
    DetailField startDate;      // "Start Date:"
    DetailField expiryDate;     // "Expiry Date:"
    DetailField qualifierGroup; // "Qualifier Group:"
    QualifierBox qualifiers;
    DetailField preDesc;  // "Pre-Existing:"
    DetailField stdDesc;  // "Code/Standard:"
    DetailField measDesc; // "Measure:"
    DetailField eulId;    // "EUL/RUL ID: " measure field
    DetailField rulId;    // "EUL/RUL ID: " pre-existing field
    DetailField measCostId;
    DetailField stdCostId;
    DetailField enImpCalcType;  // "Energy Impact Type: "
    DetailField energyImpactId; // "Energy Impact ID: "
    TechnologyPanel tech;
    QString scaleBasis; // "Scale Basis Type: "
    ScaleFactors scale;
    DetailField codeStdScale;         // "Above Code/Std Scale Value: "
    DetailField preScale;             // "Above Pre-existing Scale Value: "
    bool createScaledEnabled = false; // both "Create New Scaled Measure" items
    DetailField weightGroup;          // "Weighting Group ID: "
    DetailField ieTable;              // "IE Table: "

    // What the impact query needs besides the options.
    QString ieTableName;
    QString impScaleBasis;
};

inline const QString kQualifierStripLabel =
    QStringLiteral("This Measure has Qualifiers that determine the associated Energy Impacts:");
inline const QString kNoQualifierStripLabel = QStringLiteral("This Measure does not have Qualifiers");
inline const QString kNoQualifierHint =
    QStringLiteral("Measure Definition does not have Energy Impact Qualifiers");
inline const QString kQualifierVersionHint =
    QStringLiteral("Version of the energy impacts of the chosen qualifier");

// Fills the panels from the measure data set's current row. The qualifier data set (when open)
// is filtered to the measure's group, and the box starts on the preferred qualifier, whose
// details then show (as the qualifier change does).
MeasurePanel measurePanelFor(const DataSet& measures, DataSet& qualifiers,
                             const PreferredQualifiers& preferred, bool addMeasureGranted);

// The qualifier change: the qualifier field shows the chosen qualifier; found in the group's
// qualifiers, its impact ID, version and start date (when not NULL) replace the measure's and
// the expiry shows the earlier of both; not found, impact ID, version and hint read "Unknown".
void applyQualifier(MeasurePanel& panel, DataSet& qualifiers, const QString& qualifier,
                    const QDate& measureExpiry);

// The comment field: the review comment (no hint) when "Review Comment" is ticked, else the
// comment with its hint wrapped at 80 characters (none for 3 characters or fewer).
DetailField measureCommentFor(const DataSet& measures, bool reviewComment);

// The request of the energy-impact query for the measure and qualifier shown.
ImpactRequest impactRequestFor(const MeasurePanel& panel, const SelectionOptions& options);

// The hint of a description field: wrapped at 80, none for 3 characters or fewer.
QString descriptionHint(const QString& text);

} // namespace vanto
