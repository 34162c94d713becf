/*
 * Keeps three tables linked from master to detail by filters. Scrolling the groups filters the
 * definitions on WtGroup, and scrolling the definitions filters the weights on WtSet, as long as
 * the matching link flag is on. Both handlers end in countChanged, which renews the count texts
 * and emits countsChanged for the view.
 */
#include "impacts/weight_tables.h"

#include "grid/grid_columns.h"

namespace vanto {

WeightTablesTab::WeightTablesTab(Connection* connection, QObject* parent)
    : QObject(parent), m_groups(connection), m_definitions(connection), m_weights(connection),
      m_definitionCount(CountLabelText(0)), m_weightCount(CountLabelText(0)) {
    setUpWeightTables(m_groups, m_definitions, m_weights);
    connect(&m_groups, &DataSet::afterScroll, this, &WeightTablesTab::groupScrolled);
    connect(&m_definitions, &DataSet::afterScroll, this, &WeightTablesTab::definitionScrolled);
}

bool WeightTablesTab::open() {
    bool opened = false;
    for (TableDataSet* table : {&m_groups, &m_definitions, &m_weights}) {
        if (table->isOpen())
            continue;
        table->open();
        opened = true;
    }
    // Scroll handlers return early while a table they need is closed, so both run once more here,
    // when all three are open.
    if (opened) {
        groupScrolled();
        definitionScrolled();
    }
    return opened;
}

void WeightTablesTab::close() {
    m_weights.close();
    m_definitions.close();
    m_groups.close();
}

WeightTables WeightTablesTab::tables() {
    return readWeightTables(m_groups, m_definitions, m_weights);
}

// A filter expression of the form the grids show: the field equal to the value in double quotes.
void WeightTablesTab::filterBy(DataSet& table, const QString& field, const QString& value) {
    const int column = table.fieldIndex(field);
    // The text only describes the filter; the lambda does the comparing. It captures the column
    // index, so the field name is looked up once and not per record.
    table.setFilter(
        field + QStringLiteral(" = \"") + value + QLatin1Char('"'),
        [column, value](const DataSet& d, int record) { return d.asString(record, column) == value; });
    table.setFiltered(true);
}

void WeightTablesTab::groupScrolled() {
    if (!m_groups.isOpen() || !m_definitions.isOpen())
        return;
    // Without a current group the definitions keep whatever filter they had.
    if (m_linkToGroup && m_groups.currentRecord() >= 0)
        filterBy(m_definitions, QStringLiteral("WtGroup"),
                 m_groups.field(QStringLiteral("WtGroup")).asString());
    countChanged();
}

void WeightTablesTab::definitionScrolled() {
    if (!m_definitions.isOpen() || !m_weights.isOpen())
        return;
    if (m_linkToDefinition) {
        if (m_definitions.currentRecord() >= 0)
            filterBy(m_weights, QStringLiteral("WtSet"),
                     m_definitions.field(QStringLiteral("WtSet")).asString());
        m_appFldTitle = m_groups.currentRecord() >= 0 ? m_groups.field(QStringLiteral("WtField")).asString()
                                                      : kWtdFieldTitle;
    } else {
        m_appFldTitle = kWtdFieldTitle;
    }
    countChanged();
}

void WeightTablesTab::setLinkToGroup(bool linked) {
    m_linkToGroup = linked;
    // Unlinking has to drop the filter itself, because groupScrolled sets one only while the link
    // is on and otherwise just recounts.
    if (!linked)
        m_definitions.setFiltered(false);
    groupScrolled();
}

void WeightTablesTab::setLinkToDefinition(bool linked) {
    m_linkToDefinition = linked;
    if (!linked)
        m_weights.setFiltered(false);
    definitionScrolled();
}

// Leaves the link flag alone, so while the link is on, the next scroll of the groups replaces this
// filter.
void WeightTablesTab::showDefinitionsOf(const QString& group) {
    filterBy(m_definitions, QStringLiteral("WtGroup"), group);
    countChanged();
}

void WeightTablesTab::showAllDefinitions() {
    m_definitions.setFiltered(false);
    countChanged();
}

void WeightTablesTab::countChanged() {
    m_definitionCount = CountLabelText(m_definitions.isOpen() ? m_definitions.recordCount() : 0);
    m_weightCount = CountLabelText(m_weights.isOpen() ? m_weights.recordCount() : 0);
    Q_EMIT countsChanged();
}

void WeightTablesTab::post(DataSet& table) {
    try {
        table.applyUpdates();
    } catch (...) {
        // The edit is undone before the error travels on, so the caller's message appears with no
        // rejected change left pending.
        table.cancelUpdates();
        throw;
    }
}

} // namespace vanto
