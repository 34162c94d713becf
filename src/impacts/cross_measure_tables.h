#pragma once

#include "db/dataset.h"
#include "impacts/cross_measures.h"

#include <QObject>
#include <QString>

namespace vanto {

// The two linked tables of the tab "Cross-Measure Wts" without its window: the definitions
// (read-only) and the weights of the current definition's set while "Link to Definition" is
// ticked, with the weights' count label.
class CrossMeasureTablesTab : public QObject {
    Q_OBJECT
public:
    explicit CrossMeasureTablesTab(Connection* connection, QObject* parent = nullptr);

    TableDataSet& definitions() { return m_definitions; }
    TableDataSet& weights() { return m_weights; }
    bool isOpen() const { return m_definitions.isOpen() && m_weights.isOpen(); }

    // Opens the tables that are closed; true when any was opened. Throws DbError.
    bool open();
    void close();
    CrossMeasureTables tables();

    bool linked() const { return m_linked; }
    // cbXMWtsLinkClick.
    void setLinked(bool linked);
    // PgT_XMDefnAfterScroll.
    void definitionScrolled();
    // The definitions of one group (the run's step 1), or all again.
    void showDefinitionsOf(const QString& group);
    void showAllDefinitions();

    const QString& weightCount() const { return m_weightCount; } // lblXMWtCount

Q_SIGNALS:
    void countsChanged();

private:
    TableDataSet m_definitions;
    TableDataSet m_weights;
    bool m_linked = true;
    QString m_weightCount;
};

} // namespace vanto
