#pragma once

#include "db/dataset.h"
#include "grid/grid_columns.h"
#include "impacts/impact_grid.h"
#include "model/impact_query.h"
#include "model/measure_panel.h"
#include "model/scale_lookup.h"
#include "session/page_services.h"

#include <QObject>
#include <QString>
#include <optional>

namespace vanto {

// What LoadEnergyImpacts reads of the measure panel: the request, the description for the tab
// header and the chart, and the technologies the "_OS" variant looks up when the measure scale
// value is not a number.
struct MeasureImpactSource {
    ImpactRequest request;
    QString measureDescription;
    TechScaleLookupInput technologies;
};

// The source for the measure and qualifier the measure panel shows.
MeasureImpactSource impactSourceFor(const MeasurePanel& panel, const SelectionOptions& options);

// The request a load of the source sends: for the "_OS" variant whose measure scale is no number,
// the technologies' scale values looked up first (into *found when given). Without a connection
// the source's own request. Throws DbError.
ImpactRequest scaleLookedUpRequest(Connection* connection, const MeasureImpactSource& source,
                                   std::optional<TechScaleLookup>* found = nullptr);

// The impact grid's filter text as the data set's filter, bound to its fields (every impact
// statement has the same ones). Throws std::invalid_argument for a text naming a field it lacks.
DataSet::RecordPredicate impactFilterFor(const DataSet& impacts, const QString& text);

// The tab header, copied from the measure panel by every load; the chart titles read it too.
struct ImpactHeader {
    QString energyImpactID; // ledEnergyImpactID
    QString measureID;      // ledEnMeasureID
    QString qualifier;      // ledEnQual
    QString measureDescription;
    QString version; // ledEnVersion

    bool operator==(const ImpactHeader&) const = default;
};

// The window side of a load: the impacts tab and the chart window.
class ImpactLoadView {
public:
    virtual ~ImpactLoadView() = default;
    virtual bool chartOpen() const = 0;
    // Brings the open chart window forward.
    virtual void showChart() = 0;
    // Makes TabImpacts the active page and enables it.
    virtual void showImpactsTab() = 0;
    // "Re-Load Data" of the open chart window, with its per-unit label.
    virtual void reloadChart(const QString& perUnitLabel) = 0;
};

enum class ImpactLoadResult {
    NotConnected, // the connection check failed; nothing changed
    NoImpactID,   // the header shows the empty ID; the table stays closed
    UnknownType,  // the message was shown; the table stays closed
    Opened,
};

// The energy impacts of the impacts tab without its window: the impact data set PgQ_EnImp with
// the grid's columns, the tab header, the result type, the count label and "Display Graph".
// Batch operations load through the same object and read the data set afterwards.
class EnergyImpacts : public QObject {
    Q_OBJECT
public:
    explicit EnergyImpacts(BrowseServices services, QObject* parent = nullptr);

    // Unset: no chart window, and the tab is not switched.
    void setView(ImpactLoadView* view) { m_view = view; }
    const BrowseServices& services() const { return m_services; }

    DataSet& dataSet() { return m_impacts; }
    const DataSet& dataSet() const { return m_impacts; }
    GridColumns& columns() { return m_columns; }
    const GridColumns& columns() const { return m_columns; }

    // While false a row change leaves the detail panels alone and the column filters take only
    // the first accepted value of each column.
    bool ImpactScrollEnabled = true;

    const ImpactHeader& header() const { return m_header; }
    // The request of the last load (its calculation type decides whether weights apply).
    const ImpactRequest& request() const { return m_request; }
    const QString& resultType() const { return m_resultType; }
    bool graphEnabled() const { return m_graphEnabled; }
    const QString& countText() const { return m_countText; }

    // The load, in this order: connection check, data set closed and unfiltered,
    // header copied, tab or chart shown, statement built (the "_OS" variant looks the scale
    // values up first when needed), logged and opened, grid set up. Messages go through the
    // services' report hook, busy texts through their busy hooks; the busy message is hidden
    // however the load ends. Throws DbError when the statement fails, std::invalid_argument for a
    // FilterText that names a field the rows lack.
    // loadedAhead: rows a batch loaded ahead for this load. They stand in for the statement only
    // when it is the very statement the load builds now (same SQL and parameters); otherwise the
    // load sends its own.
    ImpactLoadResult LoadEnergyImpacts(const MeasureImpactSource& source, bool FillPickLists,
                                       const QString& FilterText, const QString& ProgressPrefix,
                                       bool ShowImpactsTab, std::optional<LoadedRows> loadedAhead = {});

    // The request a load of the source sends: the "_OS" variant's technology scale values looked
    // up first when needed (the panel is told). Throws DbError.
    ImpactRequest requestFor(const MeasureImpactSource& source) { return lookedUpRequest(source); }

    // After a column filter changed; returns the row count.
    int ImpactFilterChange();
    // Filters off, the reset sort order, first row, filter columns' pick lists rebuilt and their
    // titles normal; returns the row count.
    int ResetImpactFilters();
    // "Reload Table": the same statement again. False when not connected or nothing is loaded;
    // throws DbError.
    bool reload();

    ImpactRowDisplay rowDisplay() const { return impactRowDisplay(m_impacts); }

Q_SIGNALS:
    void headerChanged();
    // The grid was set up after a load, or its filters changed: columns, count and the graph
    // button follow.
    void gridChanged();
    // The "_OS" variant looked the technology scale values up: the measure panel shows them.
    void scaleValuesLookedUp(const vanto::TechScaleLookup& values);

private:
    ImpactRequest lookedUpRequest(const MeasureImpactSource& source);
    void open(const ImpactStatement& statement, std::optional<LoadedRows> loadedAhead);
    // Nothing loaded: no rows, no statement, no filter, no graph.
    void closeImpacts();
    void setUpGrid(bool fillPickLists, const QString& filterText);
    void applyFilterText(const QString& filterText);
    void fillFilterPickLists();
    void setCount();

    BrowseServices m_services;
    ImpactLoadView* m_view = nullptr;
    DataSet m_impacts;
    GridColumns m_columns;
    ImpactHeader m_header;
    ImpactRequest m_request;
    QString m_resultType;
    bool m_graphEnabled = false;
    QString m_countText;
};

} // namespace vanto
