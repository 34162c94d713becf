/*
 * Keeps two database tables in step, so that moving through the definitions narrows the weights to
 * the current definition's set. Opening, scrolling and switching the link all pass through
 * definitionScrolled, which filters, recounts the weights and emits countsChanged. The filters act
 * on the data sets themselves, so readers of all rows have to lift them first, as
 * readCrossMeasureTables does.
 */
#include "impacts/cross_measure_tables.h"

#include "grid/grid_columns.h"

namespace vanto {

namespace {

// A filter expression of the form the grids show: the field equal to the value in double quotes.
void filterBy(DataSet& table, const QString& field, const QString& value) {
    // The column is looked up once and captured by value with the text, because the predicate is
    // kept by the table after this call has returned.
    const int column = table.fieldIndex(field);
    table.setFilter(
        field + QStringLiteral(" = \"") + value + QLatin1Char('"'),
        [column, value](const DataSet& d, int record) { return d.asString(record, column) == value; });
    table.setFiltered(true);
}

} // namespace

CrossMeasureTablesTab::CrossMeasureTablesTab(Connection* connection, QObject* parent)
    : QObject(parent), m_definitions(connection), m_weights(connection), m_weightCount(CountLabelText(0)) {
    setUpCrossMeasureTables(m_definitions, m_weights);
    connect(&m_definitions, &DataSet::afterScroll, this, &CrossMeasureTablesTab::definitionScrolled);
}

bool CrossMeasureTablesTab::open() {
    bool opened = false;
    for (TableDataSet* table : {&m_definitions, &m_weights}) {
        if (table->isOpen())
            continue;
        table->open();
        opened = true;
    }
    if (opened)
        definitionScrolled();
    return opened;
}

void CrossMeasureTablesTab::close() {
    m_weights.close();
    m_definitions.close();
}

CrossMeasureTables CrossMeasureTablesTab::tables() {
    return readCrossMeasureTables(m_definitions, m_weights);
}

void CrossMeasureTablesTab::definitionScrolled() {
    if (!isOpen())
        return;
    // Without a current definition the weights keep the filter they had, and the label still gets
    // a fresh count.
    if (m_linked && m_definitions.currentRecord() >= 0)
        filterBy(m_weights, QStringLiteral("WtSetID"),
                 m_definitions.field(QStringLiteral("WtSetID")).asString());
    m_weightCount = CountLabelText(m_weights.recordCount());
    Q_EMIT countsChanged();
}

// Unlinking drops the filter here; definitionScrolled then skips its filter step and just
// recounts.
void CrossMeasureTablesTab::setLinked(bool linked) {
    m_linked = linked;
    if (!linked && m_weights.isOpen())
        m_weights.setFiltered(false);
    definitionScrolled();
}

void CrossMeasureTablesTab::showDefinitionsOf(const QString& group) {
    if (m_definitions.isOpen())
        filterBy(m_definitions, QStringLiteral("XMeasWtGroup"), group);
}

void CrossMeasureTablesTab::showAllDefinitions() {
    if (m_definitions.isOpen())
        m_definitions.setFiltered(false);
}

} // namespace vanto
