#pragma once

#include "db/dataset.h"
#include "export/csv_writer.h"
#include "model/impact_query.h"
#include "model/measure_panel.h"
#include "model/measure_qualifiers.h"
#include "model/selection_options.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace vanto {

class BatchLoads;

// One load of the energy impacts for a measure and qualifier: what LoadEnergyImpacts is asked for
// and the measure panel's values written with each row as extended info.
struct ImpactExportItem {
    ImpactRequest request;
    ExtendedMeasureInfo info;
};

// The load and the extended info for the measure and qualifier the panel shows.
ImpactExportItem impactItemFor(const MeasurePanel& panel, const SelectionOptions& options);

// What a load of the energy impacts gave.
struct ImpactLoad {
    bool opened = false; // the impact data set holds the rows of the item
    QString notice;      // a message the user is shown: unknown calculation type, "_OS" totals
};

// The impact data set closed with no filter, before a load.
void closeImpacts(DataSet& impacts);
// The grid's filter, when there is one, over rows just opened.
void filterImpacts(DataSet& impacts, const QString& filterText, const DataSet::RecordPredicate& filter);

// LoadEnergyImpacts without its window: closes the impact data set, builds the statement for the
// item and opens it (with filter when given). Throws DbError.
ImpactLoad loadEnergyImpacts(DataSet& impacts, const ImpactExportItem& item, const QString& progressPrefix,
                             const QString& filterText = {}, const DataSet::RecordPredicate& filter = {});

struct ImpactListExportSettings {
    bool append = false;        // "Append CSV file"
    bool extendedInfo = false;  // "Include extended Measure info with Energy Impact table"
    bool allQualifiers = false; // "Include all measure qualifiers"; else the first qualifier only
    SelectionOptions options;
    // The impact grid's filter when the export started, applied to every load.
    QString filterText;
    DataSet::RecordPredicate filter;
};

struct ImpactListCallbacks {
    // Before the loads of measure m of n (1-based) with the status-bar text; false stops the
    // export (Escape).
    std::function<bool(int m, int n, const QString& status)> progress;
    // A message of a load (see ImpactLoad::notice).
    std::function<void(const QString& message)> notice;
    // Loads the impacts of the measure panel's item into the impact data set instead of
    // loadEnergyImpacts (the window's own load, with its header and look-ups); the settings'
    // filter is then the loader's to apply. With a batch that loads ahead, only the first load
    // is the window's.
    std::function<ImpactLoad(const MeasurePanel& panel, const ImpactExportItem& item,
                             const QString& progressPrefix)>
        load;
    // The request of a load that is not the window's, as the window's load would send it (its
    // technology scale values looked up); unset: the panel's.
    std::function<ImpactRequest(const MeasurePanel& panel, const ImpactRequest& request)> request;
};

struct ImpactListResult {
    int measures = 0;      // measures whose impacts were written
    std::int64_t rows = 0; // data lines written
    bool stopped = false;  // progress asked to stop
};

// "Save Energy Impacts for All Selected Measures": for every visible row of the measure list, the
// measure panel as its row change fills it (the qualifier data set filtered to its group), then
// the energy impacts of its first qualifier (or of each of its qualifiers) loaded into the
// impact data set and written as data lines with every field, floats rounded, the extended info when
// asked. A new file starts with the header block naming the program and an empty line, and the
// column-title line; an appended one gets an empty line only. No closing line. The measure
// list is left on its first row. The caller runs EnsureConnected and the file dialog first.
// The loads run through the batch (ahead of the writing, on its extra connections) when one is
// given, else one at a time on the impact data set's connection; the file is the same.
// A load cancelled by the user (Escape, Ctrl+C) stops the export like progress does. A stopped
// export is not written: the file is left as it was before (a new one is not created), since a
// part of the list under the file's name could not be told from the whole. Throws DbError and
// CsvWriteError: the export stops at the failing load and the file is likewise left as it was.
ImpactListResult ExportImpactsForMeasureList(const QString& fileName, DataSet& measures, DataSet& qualifiers,
                                             DataSet& impacts, const CsvHeaderInfo& header,
                                             const ImpactListExportSettings& settings,
                                             const ImpactListCallbacks& callbacks = {},
                                             BatchLoads* batch = nullptr);

// The texts of the export loop.
QString impactListStatusText(int m, int n);
QString impactListProgressPrefix(int m, int n);

} // namespace vanto
