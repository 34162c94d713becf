#pragma once

#include "browse/cost_caches.h"
#include "model/catalog_row.h"

#include <QString>

namespace vanto {

class DataSet;

// A labour or adjustment category missing from its cache.
inline const QString kCostCacheMiss = QStringLiteral("<err>");
// The multipliers of a record without an adjustment category.
inline const QString kNoCostMultiplier = QStringLiteral("1.0");
inline constexpr int kCostHintLineLength = 80;

// "Labor Rate:": the category's base rate from the cache, "<err>" when the cache lacks it; empty
// for an empty category and for NONE or NA in any letter case.
QString LaborRateText(const QString& laborCategory, const LaborRateCache& cache);

struct CostMultipliers {
    QString material; // "Matl Mult:"
    QString labor;    // "Labor Mult:"
    bool operator==(const CostMultipliers&) const = default;
};

// The location multipliers of the statewide entry (category + "IOU"): the text before and after
// the first comma of the cache value; "<err>" in both when the key is missing; "1.0" in both for
// an empty category and for NONE or NA in any letter case.
CostMultipliers CostMultipliersFor(const QString& adjustCategory, const CostAdjustmentCache& cache);

// "$ per Install:": installation labour constant x labour multiplier plus material constant x
// material multiplier, each term counted only when its constant is not empty and its multiplier
// is not "<err>"; "0" when neither counts; empty when a counted value is not a number. Shown as a
// plain decimal number (no exponent, no group separator) of at most 15 significant digits.
QString PerInstallCost(const QString& laborConst, const QString& materialConst, const CostMultipliers& mult);

// A cost value with the format "0.00" ("$ per Unit:" and the grid's NomCostValue); empty when
// the text is not a number.
QString CostValueText(const QString& value);

// The detail panels of the technology costs for the current cost row.
struct CostPanel {
    // Key panel "Technolgy cost record Primary Keys:".
    DetailField description; // "Description:", hint wrapped at 80
    QString measCostId;      // "MeasCostID:"
    QString delivType;       // "Delivery Type:"
    QString pa;              // "PA:"
    QString startDate;       // "Start Date:"
    QString location;        // "Location:" BldgLoc
    QString bldgType;        // "Bldg Type:"
    QString vintage;         // "Vintage:" BldgVint
    QString qualifier;       // "Qualifier:" CostQualifier
    // Description panel.
    QString sector;     // "Sector:"
    QString msrAppType; // "MsrAppType:"
    QString expiryDate; // "Exipry Date:"
    QString sourceDesc; // "Source Desc:"
    DetailField comment;
    // Values panel.
    QString costType;        // "Cost Type:"
    QString normUnits;       // "Norm Units:"
    QString minUnits;        // "Min Units:"
    QString maxUnits;        // "Max Units:"
    QString general;         // "General:" GenCost
    QString labor;           // "Labor:" LaborCost
    QString material;        // "Material:" MatlCost
    QString hours;           // "Hours:" InstallHrs
    QString laborCategory;   // "Labor Cat:" LaborRate
    QString laborRate;       // "Labor Rate:"
    QString installLabor;    // installation "Labor:" LaborCostConst
    QString installMaterial; // installation "Material:" MatlCostConst
    QString adjustCategory;  // "Adjust Cat:" LocCostAdj
    CostMultipliers multipliers;
    QString perUnit;    // "$ per Unit:" NomCostValue
    QString perInstall; // "$ per Install:"

    // What the comments window follows.
    bool hasRow = false;
};

// PgQ_CostAfterScroll: the panels for the data set's current row; empty when there is none.
CostPanel costPanelFor(const DataSet& costs, const CostCaches& caches, bool reviewComment);

// ShowCostComment: "Review Comment" ticked shows ReviewComment without a hint, else Comment with
// its hint wrapped at 80 (none for 3 characters or fewer).
DetailField costCommentFor(const DataSet& costs, bool reviewComment);

// The cost tab's optional detail panels: values and description, each with a hide icon, and the
// image "Show more measure details" on the key panel.
struct CostDetailSections {
    bool valuesShown = true;
    bool descriptionShown = true;

    // Shows the values panel when hidden, else the description panel.
    void showMore();
    // The image is visible only while one of the two is hidden.
    bool showMoreVisible() const { return !valuesShown || !descriptionShown; }
};

} // namespace vanto
