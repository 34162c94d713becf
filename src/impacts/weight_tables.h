#pragma once

#include "db/dataset.h"
#include "impacts/impact_weighting.h"

#include <QObject>
#include <QString>

namespace vanto {

inline const QString kWtdFieldTitle = QStringLiteral("Wtd Field");
inline const QString kWeightGroupsHint =
    QStringLiteral("Standard weight groups used to calculate the Existing Vintage, IOU territory and "
                   "Sector-wide building type");

// The three linked tables of the tab "Inter-Measure Wts" without its window: the groups
// (read-only), the definitions of the current group and the weights of the current definition
// while "Link to Group" and "Link to Definition" are ticked, and their count labels.
class WeightTablesTab : public QObject {
    Q_OBJECT
public:
    explicit WeightTablesTab(Connection* connection, QObject* parent = nullptr);

    TableDataSet& groups() { return m_groups; }
    TableDataSet& definitions() { return m_definitions; }
    TableDataSet& weights() { return m_weights; }
    bool isOpen() const { return m_definitions.isOpen(); }

    // Opens the tables that are closed; true when any was opened. Throws DbError.
    bool open();
    void close();
    // Every row of the three tables, as the weighting reads them.
    WeightTables tables();

    bool linkToGroup() const { return m_linkToGroup; }
    bool linkToDefinition() const { return m_linkToDefinition; }
    // cbLinkToGrpClick, chkFilterWtsClick.
    void setLinkToGroup(bool linked);
    void setLinkToDefinition(bool linked);

    // PgT_IMWtGrpAfterScroll, PgT_IMWtDefAfterScroll.
    void groupScrolled();
    void definitionScrolled();
    // The definitions of one group (the weighting's step 4), or all again.
    void showDefinitionsOf(const QString& group);
    void showAllDefinitions();

    const QString& definitionCount() const { return m_definitionCount; } // lblIMWtDefCnt
    const QString& weightCount() const { return m_weightCount; }         // lblIMWtsCount
    const QString& appFldTitle() const { return m_appFldTitle; }         // title of the AppFld column

    // A posted edit of the definitions or weights table: written at once. On a database error
    // the edit is undone and the error passed on.
    static void post(DataSet& table);

Q_SIGNALS:
    void countsChanged();

private:
    void filterBy(DataSet& table, const QString& field, const QString& value);
    void countChanged();

    TableDataSet m_groups;
    TableDataSet m_definitions;
    TableDataSet m_weights;
    bool m_linkToGroup = true;
    bool m_linkToDefinition = true;
    QString m_definitionCount;
    QString m_weightCount;
    QString m_appFldTitle = kWtdFieldTitle;
};

} // namespace vanto
