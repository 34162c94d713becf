#pragma once

#include "costeff/cev_candidates.h"
#include "costeff/cev_inputs.h"
#include "costeff/cev_log.h"
#include "costeff/cev_record.h"

#include <vector>

namespace vanto {

inline const QString kCevLoadFailed =
    QStringLiteral("Cost-Effectiveness values cannot be loaded due to errors.");
inline const QString kCevNoRows =
    QStringLiteral("No CEV records due to errors or incompatible applicablity.");
inline const QString kCevE3Incomplete = QStringLiteral("Not all E3 values are able to be determined.");
inline const QString kDirInstall = QStringLiteral("DirInstall");

// LoadApplicValues: the candidates and applicability lists of the catalog record. False when an
// error was met (each logged with the comment). Throws DbError.
bool LoadApplicValues(const IMPdata& imp, CevInputs& inputs, const CevTables& tables, CevRun& run,
                      CevCandidates& candidates);

// RecCalcE3values: the E3 fields of the row; false when not all could be determined.
bool RecCalcE3values(CEVrec& cev, const QString& sPA, const IMPdata& imp, const DataSet& profiles,
                     CevRun& run);

// What GetCEValues made.
struct CevResult {
    bool loaded = false; // LoadApplicValues succeeded
    std::vector<CEVrec> rows;
    int checked = 0; // combinations tried
    CevCandidates candidates;

    QString countText() const;
};

// GetCEValues: candidates loaded, every combination of period, PA, building type, vintage,
// location, HVAC type and cost qualifier matched, the kept ones given their E3 values. The run's
// status and comment are set; writing them to the catalog record is the caller's. Throws DbError.
CevResult GetCEValues(const IMPdata& imp, CevInputs& inputs, const CevTables& tables, CevRun& run);

// The context line's fields for the run.
QStringList cevContext(const IMPdata& imp);

} // namespace vanto
