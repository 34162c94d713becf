/*
 * Loads measures and their qualifiers into two data sets and keeps what a view of them needs:
 * columns, search text, filters and the panel of the current row. load builds both statements and
 * reload reruns those already set; both end in run, which clears the filters and prepares the
 * columns. A scroll of the measures rebuilds the panel through refreshPanel, while the technology
 * and qualifier methods change parts of it and emit panelChanged. The look-ups for other tabs
 * reset the filters or load first, so that earlier filters cannot hide the measure sought.
 */
#include "browse/measure_list.h"

#include "browse/catalog_columns.h"
#include "browse/measure_query.h"
#include "db/dataset_guards.h"
#include "model/scale_lookup.h"

#include <algorithm>

namespace vanto {

namespace {

const QString kLoadingMeasures = QStringLiteral("Loading Measure information from the server");
const QString kLoadingMeasureOptions = QStringLiteral("Loading Measure List Options ... ");

// Clears the filter callback as well as the filter text, since either one left behind could hide
// rows of the next load.
void removeRecordFilter(DataSet& data) {
    data.setOnFilterRecord({});
    data.setFilter({}, {});
    data.setFiltered(false);
}

// Gives one entry per qualifier row, so a group with several qualifiers appears several times.
// Without the group column the list is empty.
QStringList loadedGroups(const DataSet& qualifiers) {
    QStringList groups;
    const int column = qualifiers.fieldIndex(QStringLiteral("MeasQualifierGroup"));
    if (column < 0)
        return groups;
    for (int r = 0; r < qualifiers.recordCount(); ++r)
        groups << qualifiers.asString(qualifiers.recordAt(r), column);
    return groups;
}

bool withoutQualifierGroup(const QString& group) {
    return group.isEmpty() || group.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0;
}

} // namespace

GridColumns MeasureGridColumns(const DataSet& measures) {
    GridColumns fields = ColumnsForFields(measures);
    // The measure ID leads (the first column is the wide one), the row number comes last.
    const auto rank = [](const GridColumn& c) {
        if (c.field == QLatin1String("MeasureID"))
            return 0;
        if (c.field == QLatin1String("Description"))
            return 1;
        return c.field == QLatin1String("Index") ? 3 : 2;
    };
    // The sort is stable, so fields of equal rank keep the order they came in: Index, Version,
    // Description, MeasureID becomes MeasureID, Description, Version, Index.
    std::stable_sort(fields.begin(), fields.end(),
                     [&](const GridColumn& a, const GridColumn& b) { return rank(a) < rank(b); });
    for (GridColumn& column : fields)
        if (column.field == QLatin1String("Description"))
            column.title = kMeasureDescriptionTitle;
    return fields;
}

MeasureList::MeasureList(BrowseServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_measures(m_services.connection),
      m_qualifiers(m_services.connection), m_supportLookup(m_services.connection) {
    connect(&m_measures, &DataSet::afterScroll, this, &MeasureList::refreshPanel);
}

bool MeasureList::load() {
    if (!m_services.connected())
        return false;
    const SelectionOptions options = m_services.selection();
    m_validityLabel = validityPeriodText(options);
    BusyMessage busy(m_services, kLoadingMeasures);
    const StatementText qualifierStatement = measureQualifierStatement(options);
    m_qualifiers.close();
    // getMeasureQuals filters this data set to one group; with that filter still on, loadedGroups
    // would miss the other groups.
    m_qualifiers.setFiltered(false);
    m_qualifiers.setSql(qualifierStatement.sql());
    m_qualifiers.setParams(qualifierStatement.paramValues());
    m_qualifiers.open();
    // The measure statement depends on the groups of the qualifiers just opened, which is why the
    // qualifiers are loaded first.
    const StatementText statement = measureStatement(options, loadedGroups(m_qualifiers));
    m_measures.close();
    m_measures.setSql(statement.sql());
    m_measures.setParams(statement.paramValues());
    if (m_services.sqlLog)
        m_services.sqlLog->logStatement(statement.logHeader, statement.sql());
    return run();
}

// Reruns the statements and parameters of the last load, so selection options changed since then
// take effect only with load. Before the first load there is no statement to repeat, and load does
// the work.
bool MeasureList::reload() {
    if (m_measures.sql().isEmpty())
        return load();
    if (!m_services.connected())
        return false;
    BusyMessage busy(m_services, kLoadingMeasures);
    m_qualifiers.close();
    m_qualifiers.setFiltered(false);
    m_qualifiers.open();
    m_measures.close();
    return run();
}

bool MeasureList::run() {
    {
        ControlsDisabled disabled(m_measures);
        removeRecordFilter(m_measures);
        m_measures.open();
        // Built on the first load only; later loads keep the columns and their order, and the
        // steps below renew their title states, pick lists and widths.
        if (m_columns.empty())
            m_columns = MeasureGridColumns(m_measures);
        searchText.clear();
        ClearTitleStates(m_columns);
        m_supportLookup.resetList();
        ApplyReviewColumns(m_columns, m_services.reviewDatabase(), m_services.report);
        m_services.changeBusy(kLoadingMeasureOptions);
        RefillAllPickLists(m_columns, m_measures);
        SetClassificationColumnColor(m_columns, m_services.classificationColor());
        ApplyLoadedWidths(m_columns, kMeasuresFirstColumnWidth);
        // Stretched last: the width rules would otherwise set a stretch wider than 640 back to 120.
        StretchColumnToFit(m_columns, clientWidth, kMeasureDescriptionTitle, kDescriptionMinimumWidth);
    }
    // Stands outside the block so that the guard is gone: this scroll reaches the views with
    // controls enabled and the columns ready.
    m_measures.first();
    Q_EMIT loaded();
    return true;
}

// Points at the members instead of copying them, and is built anew for each use so that it carries
// the present fieldChoice.
SearchGrid MeasureList::searchGrid() {
    SearchGrid grid;
    grid.dataSet = &m_measures;
    grid.columns = &m_columns;
    grid.table = SearchTable::Measures;
    grid.context.fieldChoice = fieldChoice;
    return grid;
}

int MeasureList::resetFilters() {
    searchText.clear();
    return m_measures.isOpen() ? ResetFilters(m_measures, m_columns) : 0;
}

std::optional<int> MeasureList::applySearch() {
    if (!m_measures.isOpen())
        return std::nullopt;
    return ApplySearch(searchGrid(), searchText, m_services.report);
}

int MeasureList::filterChange() {
    return m_measures.isOpen() ? ApplyFilterChange(searchGrid()) : 0;
}

// Only marks the column; no row is hidden until filterChange runs. An unknown field gives false
// and changes nothing.
bool MeasureList::markColumnFilter(const QString& field, const QStringList& values) {
    const int i = ColIndexByName(m_columns, field, m_services.report);
    if (i < 0)
        return false;
    m_columns[i].pickList = values;
    m_columns[i].titleState = TitleState::Filtered;
    return true;
}

int MeasureList::filterColumn(const QString& field, const QStringList& values) {
    markColumnFilter(field, values);
    return filterChange();
}

int MeasureList::applyFilterText(const QString& text) {
    if (!m_measures.isOpen())
        return 0;
    // The earlier filters go first, so the text applies to the whole list and the count returned
    // is that of this text alone.
    resetFilters();
    ApplyFilterText(m_measures, text);
    return m_measures.recordCount();
}

// A returned text means that the request did not fit the columns, and then no filter is applied.
// An empty result stands for success, but also for a load that returned false.
std::optional<QString> MeasureList::applyNavigation(const NavigationRequest& request) {
    if (m_measures.isOpen())
        resetFilters();
    else if (!load())
        return std::nullopt;
    auto miss = ApplyNavigationToColumns(request, m_columns);
    if (!miss)
        filterChange();
    return miss;
}

// Builds the panel from scratch, so values put in by lookUpTechValues or selectQualifier last
// until the next scroll. Only m_preferred carries over from row to row.
void MeasureList::refreshPanel() {
    m_panel = measurePanelFor(m_measures, m_qualifiers, m_preferred, m_services.addMeasureGranted());
    Q_EMIT panelChanged();
}

bool MeasureList::lookUpTechValues() {
    if (!m_services.connection || m_measures.isEmpty())
        return false;
    const RowReader row(m_measures);
    TechScaleLookupInput input;
    input.techBased = m_panel.techBased;
    input.measTechId = row.text("MeasTechID");
    input.baseTechId = row.text("BaseTechID");
    input.stdTechId = row.text("StdTechID");
    input.enImpType = m_panel.enImpCalcType.text;
    input.scaleBasis = m_panel.scaleBasis;
    input.preTechIdField = m_panel.tech.preTechId.text;
    input.stdTechIdField = m_panel.tech.stdTechId.text;
    const std::optional<TechScaleLookup> values = btnLookUpTechValsClick(*m_services.connection, input);
    // The panel has not been touched up to here, so a look-up without a result leaves it as it
    // was.
    if (!values)
        return false;
    TechnologyPanel& tech = m_panel.tech;
    tech.msrEulCode = values->msrEulCode;
    tech.preEulCode = values->preRulCode;
    tech.msScaleBas = values->measure.basis;
    tech.msScaleVal = values->measure.value;
    tech.exScaleBas = values->preExisting.basis;
    tech.exScaleVal = values->preExisting.value;
    tech.cdScaleBas = values->codeStd.basis;
    tech.cdScaleVal = values->codeStd.value;
    m_panel.scale = values->factors;
    m_panel.codeStdScale.text = values->codeStdText;
    m_panel.preScale.text = values->preText;
    Q_EMIT panelChanged();
    return true;
}

void MeasureList::selectQualifier(const QString& qualifier) {
    if (!m_qualifiers.isOpen())
        return;
    // indexOf gives -1 for a qualifier that is not among the items, which leaves none selected.
    m_panel.qualifiers.selected = static_cast<int>(m_panel.qualifiers.items.indexOf(qualifier));
    applyQualifier(m_panel, m_qualifiers, qualifier, RowReader(m_measures).date("ExpiryDate"));
    Q_EMIT panelChanged();
}

// Also records the choice in m_preferred, which refreshPanel uses for the rows that follow;
// selectQualifier alone affects just the present panel.
void MeasureList::chooseQualifier(const QString& qualifier) {
    m_preferred.choose(qualifier);
    selectQualifier(qualifier);
}

bool MeasureList::resetOrLoad() {
    Q_EMIT activationRequested();
    if (m_measures.isOpen()) {
        resetFilters();
        return true;
    }
    return load();
}

bool MeasureList::locateMeasure(const QString& msrId) {
    return m_measures.isOpen() && m_measures.locate(QStringLiteral("MeasureID"), msrId);
}

bool MeasureList::loadImpMeasure(const QString& msrId, const QString& qualId, QString& msg) {
    resetOrLoad();
    if (!locateMeasure(msrId)) {
        msg = kMeasureNotAvailable;
        return false;
    }
    // The technology type is read from the located row before the filter is applied. Filtering can
    // move the current row, so the measure is located again afterwards.
    filterColumn(QStringLiteral("TechType"), {RowReader(m_measures).text("TechType")});
    locateMeasure(msrId);
    if (meansNoQualifier(qualId))
        return true;
    if (m_panel.qualifiers.items.contains(qualId)) {
        selectQualifier(qualId);
        return true;
    }
    // A qualifier that the panel does not offer may still be the Version of another row with the
    // same measure ID; that row then becomes the current one.
    if (m_measures.locate(QStringLiteral("MeasureID;Version"), {msrId, qualId}))
        return true;
    msg = kQualifierNotInMeasure + qualId;
    return false;
}

// True can come with a message, which is then a notice and not a failure. False means that the
// measure was not found, and qList is empty in that case.
bool MeasureList::getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                                  const QString& impExpiry, QStringList& qList, QString& msg) {
    msg.clear();
    qList.clear();
    const ValidityPeriod catalog{parseShortDate(impStart), parseShortDate(impExpiry)};
    resetOrLoad();
    if (!locateMeasure(msrId)) {
        msg = kMeasureNotFoundPrefix + msrId;
        return false;
    }
    const QString group = RowReader(m_measures).text("MeasQualifierGroup");
    if (withoutQualifierGroup(group)) {
        // A measure without a group still gets one entry, so the caller has something to offer. A
        // qualifier passed in for such a measure is ignored, and the message says so.
        qList = QStringList{kNoQualifierGroup};
        if (!meansNoQualifier(qualId))
            msg = kQualifierIgnoredMessage;
        return true;
    }
    filterQualifiers(m_qualifiers, group);
    const QualifierChoice choice = chooseGroupQualifiers(m_qualifiers, group, qualId, catalog);
    qList = choice.qualifiers;
    msg = choice.message;
    return true;
}

} // namespace vanto
