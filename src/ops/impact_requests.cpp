/*
 * Builds energy-impact requests from the measure panel and has their scale values looked up before
 * anything is loaded. Loading goes through the item, and the item through the single request
 * look-up, so the three share one path.
 */
#include "ops/impact_requests.h"

#include "impacts/energy_impacts.h"

namespace vanto {

ImpactRequest lookedUpRequest(Connection& connection, const MeasurePanel& panel,
                              const ImpactRequest& request) {
    MeasureImpactSource source = impactSourceFor(panel, request.options);
    // Replaces the source's request with the caller's, so the look-up works on the request passed
    // in.
    source.request = request;
    return scaleLookedUpRequest(&connection, source);
}

ImpactExportItem lookedUpImpactItem(Connection& connection, const MeasurePanel& panel,
                                    const SelectionOptions& options) {
    ImpactExportItem item = impactItemFor(panel, options);
    item.request = lookedUpRequest(connection, panel, item.request);
    return item;
}

ImpactLoad loadPanelImpacts(Connection& connection, DataSet& impacts, const MeasurePanel& panel,
                            const SelectionOptions& options, const QString& progressPrefix) {
    return loadEnergyImpacts(impacts, lookedUpImpactItem(connection, panel, options), progressPrefix);
}

} // namespace vanto
