#pragma once

#include "db/dataset.h"
#include "export/csv_writer.h"
#include "impacts/impact_query.h"
#include "model/selection_options.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace vanto {

// One row of the qualifier data set (meas."MeasQual" with its description).
struct QualifierRow {
    QString qualifier;
    QString energyImpactID; // empty with impactIDNull for NULL
    QString version;
    QString description;
    QDate start;
    QDate expiry;
    bool impactIDNull = false;
    bool versionNull = false;
};

// The qualifier data set grouped by MeasQualifierGroup, every row in the data set's order
// whatever filter it has (the measure panel filters it to one group at a time).
class QualifierIndex {
public:
    QualifierIndex() = default;
    explicit QualifierIndex(DataSet& qualifiers);

    // The rows of a group in order; empty for an unknown group.
    const std::vector<QualifierRow>& group(const QString& name) const;
    // The distinct groups in order of first appearance (the measure query's valid groups).
    const QStringList& groupNames() const { return m_groupNames; }

private:
    QHash<QString, std::vector<QualifierRow>> m_groups;
    QStringList m_groupNames;
};

// One load of the energy impacts for a measure and qualifier: what LoadEnergyImpacts is asked for
// and the measure panel's values written with each row as extended info.
struct ImpactExportItem {
    ImpactRequest request;
    ExtendedMeasureInfo info;
};

// The qualifier box of the measure panel for a measure row: for a measure of a qualifier group
// (any MeasQualifierGroup other than exactly "None"; empty counts as "None"), the group's
// qualifiers whose period overlaps the measure's, a missing expiry counting as 2020-01-01 on both
// sides; otherwise the single item "None".
QStringList measureQualifierItems(const DataSet& measures, int record, const QualifierIndex& qualifiers);

// The item the box selects: the one standing latest in the preferred-qualifier list, else the
// first; empty for an empty box.
QString selectedQualifier(const QStringList& items, const QStringList& preferred);

// The measure panel for a measure row with a qualifier chosen: the qualifier's impact ID and
// version replace the measure's when they are not NULL ("Unknown" when the group has no such
// qualifier), the IE table only for the "DirectIE" types, the scale factors of the panel.
ImpactExportItem measureImpactItem(const DataSet& measures, int record, const QualifierIndex& qualifiers,
                                   const QString& qualifier, const SelectionOptions& options);

// What a load of the energy impacts gave.
struct ImpactLoad {
    bool opened = false; // the impact data set holds the rows of the item
    QString notice;      // a message the user is shown: unknown calculation type, "_OS" totals
};

// LoadEnergyImpacts without its window: closes the impact data set, builds the statement for the
// item and opens it (with filter when given). Throws DbError.
ImpactLoad loadEnergyImpacts(DataSet& impacts, const ImpactExportItem& item, const QString& progressPrefix,
                             const QString& filterText = {}, const DataSet::RecordPredicate& filter = {});

struct ImpactListExportSettings {
    bool append = false;        // "Append CSV file"
    bool extendedInfo = false;  // "Include extended Measure info with Energy Impact table"
    bool allQualifiers = false; // "Include all measure qualifiers"
    QStringList preferredQualifiers;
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
};

struct ImpactListResult {
    int measures = 0;      // measures whose impacts were written
    std::int64_t rows = 0; // data lines written
    bool stopped = false;  // progress asked to stop
};

// "Save Energy Impacts for All Selected Measures": for every visible row of the measure list, the
// energy impacts of its selected qualifier (or of each of its qualifiers) loaded into the impact
// data set and written as data lines with every field, floats rounded, the extended info when
// asked. A new file starts with the header block naming the program and an empty line, and the
// column-title line; an appended one gets an empty line only. No closing line. The measure
// list is left on its first row. The caller runs EnsureConnected and the file dialog first.
// Throws DbError (the export stops at the failing load; what was written stays) and
// CsvWriteError.
ImpactListResult ExportImpactsForMeasureList(const QString& fileName, DataSet& measures, DataSet& qualifiers,
                                             DataSet& impacts, const CsvHeaderInfo& header,
                                             const ImpactListExportSettings& settings,
                                             const ImpactListCallbacks& callbacks = {});

// The texts of the export loop.
QString impactListStatusText(int m, int n);
QString impactListProgressPrefix(int m, int n);

} // namespace vanto
