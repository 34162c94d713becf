#pragma once

#include "costeff/cev_candidates.h"
#include "db/batch_loads.h"
#include "db/dataset.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vanto {

class Connection;

// What the calculation needs of the measure list, the impact load and the cost list. The main
// window and the command line each adapt their own objects to it, so both run the same
// calculation.
class CevInputs {
public:
    virtual ~CevInputs() = default;

    // GetMeasureQuals: the qualifiers of the measure that apply to the catalog record.
    virtual bool getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                                 const QString& impExpiry, QStringList& qList, QString& msg) = 0;
    // LoadImpMeasure: the measure list on the measure and qualifier.
    virtual bool loadImpMeasure(const QString& msrId, const QString& qualId, QString& msg) = 0;
    // The measure's start and expiry as its panel shows them after the qualifier was chosen.
    virtual CevPeriod measurePeriod() const = 0;
    // The energy impacts of the measure and qualifier shown; null when none were loaded. Throws
    // DbError.
    virtual const DataSet* loadEnergyImpacts() = 0;
    // The statement loadEnergyImpacts sends for the measure and qualifier shown, so that a batch
    // can load it ahead on another connection; nothing when it sends none or cannot say.
    virtual std::optional<BatchStatement> impactStatement() { return std::nullopt; }
    // The energy impacts from the rows that statement loaded, as loadEnergyImpacts leaves them.
    virtual const DataSet* openImpacts(LoadedRows rows) {
        Q_UNUSED(rows);
        return nullptr;
    }
    // The cost records, loaded when needed. Throws DbError.
    virtual const DataSet& costs() = 0;
    // The labour-rate and cost-adjustment caches.
    virtual std::optional<QString> baseLaborRate(const QString& category) const = 0;
    virtual std::optional<QString> costAdjustment(const QString& key) const = 0;
};

// The cost-effectiveness look-up tables, read once and kept while open.
struct CevTables {
    DataSet ntg;      // costeff."NTG"
    DataSet gsia;     // costeff."GSIA"
    DataSet eul;      // costeff."EUL_basis", lives from hours of use per building type
    DataSet profiles; // costeff."ElecImpactProfile"
};

// Opens each table that is closed. Throws DbError.
void openCevTables(Connection& connection, CevTables& tables);

} // namespace vanto
