#pragma once

#include "costeff/cev_inputs.h"
#include "db/batch_loads.h"
#include "db/loads_ahead.h"

#include <deque>
#include <vector>

namespace vanto {

// The inputs of a batch over the catalog with the energy-impact statements of the next catalog
// records loaded ahead on the batch's extra connections, while the current record is calculated
// and stored on the main connection.
//
// Planning a record walks the measure list as the calculation does (its qualifiers, then each
// measure and qualifier shown in turn) and submits each statement the inputs name. The
// calculation then asks for its loads in the same order; a load that was planned is taken from
// the batch, any other runs as loadEnergyImpacts runs it. Records planned are kept within the
// batch's look-ahead, so memory does not grow with the catalog.
class CevLoadsAhead : public CevInputs {
public:
    // skipStored: records with stored rows are only read (Reload Missing): none of their loads
    // is planned; the stored rows are counted on the connection.
    CevLoadsAhead(CevInputs& inputs, DataSet& catalog, BatchLoads& batch, Connection& connection,
                  bool skipStored);
    // The loads planned and not taken are dropped from the batch.
    ~CevLoadsAhead() override = default;
    CevLoadsAhead(const CevLoadsAhead&) = delete;
    CevLoadsAhead& operator=(const CevLoadsAhead&) = delete;

    // Before the calculation of the catalog's row: the loads of the rows before it that were not
    // taken are dropped, and the rows after it are planned as far as the batch takes them. The
    // catalog is left on the row. Throws DbError.
    void startRecord(int row);

    bool getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                         const QString& impExpiry, QStringList& qList, QString& msg) override;
    bool loadImpMeasure(const QString& msrId, const QString& qualId, QString& msg) override;
    CevPeriod measurePeriod() const override;
    const DataSet* loadEnergyImpacts() override;
    const DataSet& costs() override;
    std::optional<QString> baseLaborRate(const QString& category) const override;
    std::optional<QString> costAdjustment(const QString& key) const override;

private:
    struct PlannedLoad {
        QString measure;
        QString qualifier;
    };
    using PlannedLoads = std::deque<PlannedLoad>; // submitted, in order

    std::vector<BatchStatement> plan(int row, PlannedLoads& loads);

    CevInputs& m_inputs;
    DataSet& m_catalog;
    Connection& m_connection;
    bool m_skipStored;
    LoadsAhead<PlannedLoads> m_ahead;
    PlannedLoad m_shown;        // the measure and qualifier the calculation loaded last
    bool m_shownLoaded = false; // ... and whether that succeeded
};

} // namespace vanto
