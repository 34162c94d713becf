#pragma once

#include "db/connection.h"
#include "impacts/impact_list_export.h"
#include "model/measure_panel.h"
#include "model/selection_options.h"

// The energy-impact load of a measure and qualifier as both front ends send it: the request the
// panel gives, with the technologies' scale values looked up for a scaled "_OS" qualifier whose
// measure scale is no number.
namespace vanto {

// The item (request and extended info) for the measure and qualifier the panel shows. Throws DbError.
ImpactExportItem lookedUpImpactItem(Connection& connection, const MeasurePanel& panel,
                                    const SelectionOptions& options);

// A request built for the panel, with the look-up: the `request` hook of the batch operations for
// the loads they send themselves. Throws DbError.
ImpactRequest lookedUpRequest(Connection& connection, const MeasurePanel& panel,
                              const ImpactRequest& request);

// The impacts of the panel's measure and qualifier into the data set (closed before), as
// loadEnergyImpacts with the looked-up request. Throws DbError.
ImpactLoad loadPanelImpacts(Connection& connection, DataSet& impacts, const MeasurePanel& panel,
                            const SelectionOptions& options, const QString& progressPrefix = {});

} // namespace vanto
