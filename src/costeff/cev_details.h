#pragma once

#include "costeff/cev_candidates.h"
#include "costeff/cev_log.h"
#include "costeff/cev_record.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

namespace vanto {

// A labelled value of a detail page.
struct CevDetailField {
    QString label;
    QString value;
    bool operator==(const CevDetailField&) const = default;
};

// A group of values under a caption, on one of the detail pages.
struct CevDetailGroup {
    QString caption;
    std::vector<CevDetailField> fields;
};

// The detail pages of a selected row.
struct CevRowDetails {
    std::vector<CevDetailGroup> exAnte; // "Ex Ante Values"
    std::vector<CevDetailGroup> e3;     // "E3 Formatted Ex Ante Values"
    std::vector<CevDetailGroup> other;  // "Other CE Values"
    QString firstPeriodCostType;
    QString secondPeriodCostType;
};

// sgCEValuesSelectCell: the row shown in the detail pages. The incompatible ROB/NC cost types and
// normalizing units that differ are logged (the units once per run).
CevRowDetails cevRowDetails(const CEVrec& row, const IMPdata& imp, CevRun& run);

// A value of the "Measure Catalog Input Options" page: grey for "Any" and for a value that made
// no row.
struct CevListItem {
    QString text;
    bool grey = false;
    bool operator==(const CevListItem&) const = default;
};

struct CevApplicLists {
    // PA, building type, vintage, location, HVAC type, cost qualifier.
    std::vector<QList<CevListItem>> inputs;
    // The source-labelled values of the "Applicability Map" page: start dates, then the six above.
    std::vector<QStringList> sources;
};

inline const QStringList kCevApplicTitles{"PA",       "Bldg Type", "Bldg Vint",
                                          "Location", "HVAC Type", "Cost Qual"};
inline const QStringList kCevSourceTitles{"Start Date", "PA",        "Bldg Type", "Bldg Vint",
                                          "Location",   "HVAC Type", "Cost Qual"};

// UpdateApplicLists: the distinct values of grid columns 3 to 8, PA to cost qualifier (empty cost
// qualifiers skipped); with showAll the applicability values that made no row too.
CevApplicLists cevApplicLists(const std::vector<CEVrec>& rows, const CevCandidates& candidates, bool showAll);

// The rows a list box is sized to: its items, at least 4 and at most 13.
int cevListRows(int items);

} // namespace vanto
