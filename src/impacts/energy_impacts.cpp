/*
 * Loads the energy impacts of one measure into a data set and keeps the tab header, grid columns,
 * count label and graph flag in step with it. A load turns its source into a request, completes
 * that with looked-up scale values where needed, builds the statement, opens the rows and only
 * then sets up the grid, because filter and graph flag depend on the open rows. Filter changes,
 * resets and reloads work on the data set already open and finish by emitting gridChanged. The
 * view is optional and is tested before each use.
 */
#include "impacts/energy_impacts.h"

#include "db/sql_log.h"
#include "grid/dataset_row.h"
#include "grid/filter_expression.h"
#include "grid/record_filter.h"
#include "model/catalog_row.h"

#include <memory>
#include <stdexcept>

namespace vanto {

namespace {

// The data set's filter for a filter text of the impact grid (its own column filters).
DataSet::RecordPredicate compiledFilter(const DataSet& impacts, const QString& text) {
    // The returned predicate outlives this call, so it shares ownership of the parsed expression;
    // copies of the predicate evaluate the same one.
    auto expression = std::make_shared<FilterExpression>(FilterExpression::parse(text));
    // fieldIndex reports an unknown field as a negative index; bind is given an empty optional for
    // it, so that -1 is not taken for a column.
    const bool bound = expression->bind([&impacts](const QString& field) -> std::optional<int> {
        const int index = impacts.fieldIndex(field);
        return index < 0 ? std::nullopt : std::optional<int>(index);
    });
    if (!bound)
        throw std::invalid_argument("impact filter does not apply: " + text.toStdString());
    return [expression](const DataSet& filtered, int record) {
        return expression->evaluate(DataSetRow(filtered, record));
    };
}

} // namespace

DataSet::RecordPredicate impactFilterFor(const DataSet& impacts, const QString& text) {
    return compiledFilter(impacts, text);
}

MeasureImpactSource impactSourceFor(const MeasurePanel& panel, const SelectionOptions& options) {
    MeasureImpactSource source;
    source.request = impactRequestFor(panel, options);
    source.measureDescription = panel.description.text;
    TechScaleLookupInput& tech = source.technologies;
    tech.techBased = panel.techBased;
    tech.enImpType = panel.enImpCalcType.text;
    tech.scaleBasis = panel.scaleBasis;
    tech.measTechId = panel.tech.msrTechId.text;
    tech.baseTechId = panel.tech.preTechId.text;
    tech.stdTechId = panel.tech.stdTechId.text;
    // The pre and standard technology IDs go in twice, once as IDs and once as field texts, both
    // read from the same panel text.
    tech.preTechIdField = panel.tech.preTechId.text;
    tech.stdTechIdField = panel.tech.stdTechId.text;
    return source;
}

EnergyImpacts::EnergyImpacts(BrowseServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_impacts(m_services.connection),
      m_columns(impactGridColumns()), m_countText(CountLabelText(0)) {}

ImpactLoadResult EnergyImpacts::LoadEnergyImpacts(const MeasureImpactSource& source, bool FillPickLists,
                                                  const QString& FilterText, const QString& ProgressPrefix,
                                                  bool ShowImpactsTab,
                                                  std::optional<LoadedRows> loadedAhead) {
    if (!m_services.connected())
        return ImpactLoadResult::NotConnected;
    // Rows, header and graph stay as they were until the new rows are in (a cancelled load
    // changes nothing).
    const ImpactHeader previousHeader = m_header;
    // These copies serve the catch block below: a load that throws puts header, request and graph
    // flag back.
    const ImpactRequest previousRequest = m_request;
    const bool previousGraph = m_graphEnabled;
    const ImpactRequest& r = source.request;
    m_request = r;
    // Header and request change before the statement is built, so headerChanged slots already see
    // the new measure while its rows are loading. A failed load emits the signal a second time
    // after restoring the old header.
    m_header = {r.energyImpactID, r.measureID, r.qualifier, source.measureDescription, r.version};
    Q_EMIT headerChanged();
    // An open chart comes forward only when the caller did not ask for the tab; with
    // ShowImpactsTab set the tab wins even over an open chart.
    if (m_view && m_view->chartOpen() && !ShowImpactsTab)
        m_view->showChart();
    else if (m_view)
        m_view->showImpactsTab();
    // This return comes before the controls are disabled and the busy message appears, so it needs
    // no endLoad. The header keeps the empty ID.
    if (m_header.energyImpactID.isEmpty()) {
        closeImpacts();
        Q_EMIT gridChanged();
        return ImpactLoadResult::NoImpactID;
    }

    m_impacts.disableControls();
    // Undoes disableControls and the busy message on the normal and the throwing path alike. The
    // catch block restores the members first, so gridChanged slots read the restored header and
    // graph flag.
    const auto endLoad = [this] {
        m_impacts.enableControls();
        m_services.notBusy();
        Q_EMIT gridChanged();
    };
    ImpactLoadResult result = ImpactLoadResult::Opened;
    try {
        // The scale lookup runs inside the try, so a database error there is rolled back like one
        // from the impact statement. Looked-up values go into the statement only; m_request stays
        // as the source gave it.
        const ImpactStatement statement = energyImpactStatement(lookedUpRequest(source), ProgressPrefix);
        if (statement.outcome == ImpactStatement::Outcome::UnknownType) {
            closeImpacts();
            m_services.tell(statement.error);
            result = ImpactLoadResult::UnknownType;
        } else {
            if (!statement.warning.isEmpty())
                m_services.tell(statement.warning);
            m_services.busy(statement.busyMessage);
            m_resultType = statement.resultType;
            open(statement, std::move(loadedAhead));
            setUpGrid(FillPickLists, FilterText);
        }
    } catch (...) {
        m_header = previousHeader;
        m_request = previousRequest;
        m_graphEnabled = previousGraph;
        Q_EMIT headerChanged();
        endLoad();
        throw;
    }
    endLoad();
    return result;
}

void EnergyImpacts::closeImpacts() {
    m_impacts.close();
    m_impacts.clearSql();
    m_impacts.setFilter({}, {});
    m_impacts.setFiltered(false);
    m_graphEnabled = false;
}

ImpactRequest scaleLookedUpRequest(Connection* connection, const MeasureImpactSource& source,
                                   std::optional<TechScaleLookup>* found) {
    ImpactRequest request = source.request;
    if (!osNeedsScaleLookup(request) || !connection)
        return request;
    // A lookup without a result leaves the request and *found untouched, and the statement is then
    // built from the source's own scale values.
    if (const auto values = btnLookUpTechValsClick(*connection, source.technologies)) {
        request.measScaleValue = values->measure.value;
        request.preScale = values->factors.preExisting;
        request.codeScale = values->factors.codeStd;
        if (found)
            *found = values;
    }
    return request;
}

ImpactRequest EnergyImpacts::lookedUpRequest(const MeasureImpactSource& source) {
    std::optional<TechScaleLookup> found;
    const ImpactRequest request = scaleLookedUpRequest(m_services.connection, source, &found);
    if (found)
        Q_EMIT scaleValuesLookedUp(*found);
    return request;
}

void EnergyImpacts::open(const ImpactStatement& statement, std::optional<LoadedRows> loadedAhead) {
    const StatementText& s = statement.statement;
    // Logged before anything is sent, so a statement that fails is in the log, and so is one whose
    // rows were loaded ahead.
    if (m_services.sqlLog)
        m_services.sqlLog->logStatement(s.logHeader, s.loggedSql());
    const QString sql = s.sql();
    const SqlParams params = s.paramValues();
    // SQL and parameters must both match: the same SQL with other parameters would bring the rows
    // of another request into the grid.
    if (loadedAhead && loadedAhead->sql == sql && loadedAhead->params == params)
        m_impacts.openLoaded(std::move(*loadedAhead));
    else
        m_impacts.openStatement(sql, params);
}

void EnergyImpacts::setUpGrid(bool fillPickLists, const QString& filterText) {
    prepareImpactColumns(m_columns, m_services.colors ? m_services.colors->applicabilityFields : 0);
    applyFilterText(filterText);
    // Taken after the filter text was applied. One row gives no graph, two rows do.
    m_graphEnabled = m_impacts.recordCount() > 1;
    if (m_view && m_view->chartOpen())
        m_view->reloadChart(perNormText(RowReader(m_impacts).text("NormUnit")));
    if (fillPickLists) {
        m_services.changeBusy(kLoadingImpactOptions);
        fillFilterPickLists();
        setCount();
    }
}

void EnergyImpacts::applyFilterText(const QString& filterText) {
    if (filterText.trimmed().isEmpty())
        return;
    // The filter is compiled before setFilter is entered, so a text with an unknown field throws
    // while the data set still has its former filter.
    m_impacts.setFilter(filterText, compiledFilter(m_impacts, filterText));
    m_impacts.setFiltered(true);
}

void EnergyImpacts::fillFilterPickLists() {
    FillColumnPickLists(m_columns, m_impacts, kFirstImpactFilterColumn, true,
                        lastImpactFilterColumn(m_columns));
}

void EnergyImpacts::setCount() {
    m_countText = CountLabelText(m_impacts.isOpen() ? m_impacts.recordCount() : 0);
}

int EnergyImpacts::ImpactFilterChange() {
    if (m_impacts.isOpen()) {
        // While ImpactScrollEnabled is false the last argument is true, and the pick lists below
        // are not rebuilt.
        ApplyColumnFilters(m_impacts, m_columns, kFirstImpactFilterColumn, lastImpactFilterColumn(m_columns),
                           !ImpactScrollEnabled);
        if (ImpactScrollEnabled)
            fillFilterPickLists();
    }
    setCount();
    Q_EMIT gridChanged();
    return m_impacts.recordCount();
}

int EnergyImpacts::ResetImpactFilters() {
    if (m_impacts.isOpen()) {
        // Filtering goes off before the pick lists are rebuilt, so they offer the values of the
        // unfiltered rows. Moving to the first row follows the sort, since sorting changes which
        // row that is.
        m_impacts.setFiltered(false);
        m_impacts.setIndexFieldNames(kImpactResetSortOrder);
        m_impacts.first();
    }
    fillFilterPickLists();
    const int last = lastImpactFilterColumn(m_columns);
    // In the default layout BldgHVAC is column 6, so titles 1 to 6 are reset; without that column
    // the loop runs to the last one. The size is cast before subtracting, so an empty layout gives
    // -1 and no pass.
    const int end = last < 0 ? static_cast<int>(m_columns.size()) - 1 : last;
    for (int i = kFirstImpactFilterColumn; i <= end; ++i)
        m_columns[static_cast<std::size_t>(i)].titleState = TitleState::Normal;
    setCount();
    Q_EMIT gridChanged();
    return m_impacts.recordCount();
}

bool EnergyImpacts::reload() {
    if (!m_services.connected() || !m_impacts.isOpen())
        return false;
    m_impacts.refresh();
    m_graphEnabled = m_impacts.recordCount() > 1;
    setCount();
    Q_EMIT gridChanged();
    return true;
}

} // namespace vanto
