#pragma once

#include "model/catalog_row.h"

#include <QString>

namespace vanto {

class DataSet;

// How the "Status:" field of the catalog panel is drawn.
enum class StatusLook {
    Normal,
    Review, // on the review-record colour: a proposed record
    Greyed, // grey text: a record that is not available
};

// The detail panels of the measure catalog for the current catalog row.
struct CatalogPanel {
    DetailField catalogId;   // "Measure Catalog ID:"
    DetailField description; // "Description:"
    DetailField status;      // "Status:"
    StatusLook statusLook = StatusLook::Normal;
    DetailField startDate;   // "Start Date:"
    DetailField expiryDate;  // "Exipry Date:"
    DetailField delivType;   // "Delivery Type:"
    DetailField measAppType; // "Measure Application Type:"
    DetailField ntgId;       // "NTGR ID:"
    DetailField gsiaId;      // "GSIA ID:"
    DetailField eulId;       // "EUL ID:"
    DetailField rulId;       // "RUL ID:"
    DetailField measureId;   // "Measure ID:"
    // The cost IDs named by the catalog record and those linked from its measure definition;
    // only the pair that applies is filled and enabled.
    DetailField impMsrCostId;
    DetailField measMsrCostId;
    DetailField impStdCostId;
    DetailField measStdCostId;
    DetailField pa;            // "PA:"
    DetailField source;        // "Source:"
    DetailField sourceDesc;    // "Source Desc:"
    DetailField costQualifier; // "default Cost Qualifier "
    DetailField measQualifier; // "Measure Qualifier/Version:"

    // The program cost panel.
    QString progNonInc; // "Non-Incentive program Costs:"
    QString otherInc;   // "Payment to Others:" "Incentive"
    QString otherLab;   // "Direct Install Labor"
    QString otherMat;   // "Dir Install Materials"
    QString otherAdmin; // "Admin/Other"
    QString custReb;    // "Payment to Customer:" "Rebate"
    QString custOBF;    // "On-bill Financing"
    QString rpGen;      // "Rate Payer Cost:" "General"
    QString rpLab;      // "Labor"
    QString rpMat;      // "Material"
};

// The panels for the data set's current row; an empty panel when there is none.
CatalogPanel catalogPanelFor(const DataSet& catalog);

// The choices of the radio group "Comment To Display".
enum class CatalogComment { Implementation = 0, Review = 1, CEVProcess = 2 };

// The comment box: the chosen comment, its hint wrapped at 40 characters (none for 3 characters
// or fewer).
DetailField catalogCommentFor(const DataSet& catalog, CatalogComment choice);

// The measure field's hint: the measure's description, then a line per technology description
// longer than 5 characters.
QString measureIdHint(const QString& msrDesc, const QString& preTech, const QString& stdTech,
                      const QString& msrTech);

} // namespace vanto
