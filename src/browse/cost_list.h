#pragma once

#include "browse/cost_caches.h"
#include "browse/cost_panel.h"
#include "db/dataset.h"
#include "grid/column_navigation.h"
#include "grid/record_filter.h"
#include "session/page_services.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace vanto {

inline constexpr int kCostFirstColumnWidth = 225;
// "Show All Cost Records" unticked: the records some catalog record uses, or of a TARN version.
inline const QString kUsedCostsFilter = QStringLiteral("NumUses > 0 OR Version LIKE 'TARN%'");
inline const QString kCostRecordNotFound = QStringLiteral("Cost record not found.");
inline const QString kNoCostForDeliveryType =
    QStringLiteral("No cost records that support the specified Delivery Type found.");
inline const QString kNoReferencedTechnology =
    QStringLiteral("No referenced TechnologyID for this cost record");

// The columns "Classification Fields in Grid" and "Applicability Fields in Grid" show.
const QStringList& CostClassificationFields();
const QStringList& CostApplicabilityFields();

// The grid after a cost load: the first column 225 pixels, the loaded widths, the review columns
// only on the preliminary review database (at most 90, 140 and 340 pixels).
void SetUpCostColumns(GridColumns& columns, bool reviewDatabase, const MessageSink& report);

// What a cost look-up found: the not-found message, or the confirmation question (Yes, No) with
// the record current.
struct CostLookupOutcome {
    bool found = false;
    QString message;
};

// The question of a found cost record (the current row of the cost data set).
QString CostFoundQuestion(const DataSet& costs, const QString& costId);

// The technology costs without their window: the cost data set (PgQ_Cost) with the grid's columns,
// the labour-rate and cost-adjustment caches, the search box's state, and the filters.
//
// The data set's filter is always the "Show All Cost Records" rule (while unticked) together with
// the latest client filter: none, the search, the pick lists or the column expression. So a column
// filter or a search never brings back records the box hides, and ticking the box keeps the column
// filters in force.
class CostList : public QObject {
    Q_OBJECT
public:
    explicit CostList(BrowseServices services, QObject* parent = nullptr);

    DataSet& dataSet() { return m_data; }
    const DataSet& dataSet() const { return m_data; }
    GridColumns& columns() { return m_columns; }
    const GridColumns& columns() const { return m_columns; }
    CostCaches& caches() { return m_caches; }
    const CostCaches& caches() const { return m_caches; }
    const BrowseServices& services() const { return m_services; }

    // The search box and its field chooser (-1: nothing chosen).
    QString searchText;
    int fieldChoice = -1;

    // LoadMeasCosts: the caches filled when needed, the statement from the options (logged), run,
    // the grid prepared with the three boxes ticked, the first row current. False when the
    // connection check fails (nothing changes). Throws DbError.
    bool load();
    // "Reload Table": the statement as it stands, run again after the connection check.
    bool reload();
    bool isOpen() const { return m_data.isOpen(); }
    // After a change of database: the costs and both caches are read again by the next load, so
    // no rate or multiplier of the other database is shown.
    void closeData();
    const QString& validityLabel() const { return m_validityLabel; }
    // Fills the caches that hold fewer than 10 entries; reports a support table that is not listed.
    // Throws DbError.
    void fillCaches();

    // "Show All Cost Records" (chkCostUsedClick). Returns the row count.
    bool showAllCostRecords() const { return m_showAll; }
    int setShowAllCostRecords(bool showAll);
    // "Classification Fields in Grid" and "Applicability Fields in Grid" (chkCostApplicClick).
    bool classificationFields() const { return m_classificationFields; }
    bool applicabilityFields() const { return m_applicabilityFields; }
    void setColumnBoxes(bool classificationFields, bool applicabilityFields);

    // "Remove Filters and dislay all results": sorted by MeasCostID, no client filter, every
    // pick list rebuilt and sorted, every title normal. Returns the row count.
    int removeFilters();
    // ApplyCostSearch: the search box's text (nothing for an empty box); the row count, if run.
    std::optional<int> applySearch();
    // MeasCostFilterChange: the pick lists of the blue columns. Returns the row count.
    int filterChange();
    // A changed column filter (title click): the expression of the blue columns. Returns the row count.
    int columnFilterChange();

    // The catalog's "Filter Measure and Cost tables for the current list": loaded when closed, else
    // filters removed; then MeasCostID accepts exactly these IDs. Returns the row count.
    int applyCatalogList(const QStringList& costIds);
    // A classification count: the costs of the class; the miss message when a value is not among
    // the loaded ones (the filters are then removed only).
    std::optional<QString> applyNavigation(const NavigationRequest& request);

    // FindMsrCostRecord: the first visible record of the cost ID. FindImpCostRecord: the first of
    // the cost ID and delivery type, else of the cost ID for delivery type "Any". Both load the
    // costs when closed. Throw DbError.
    CostLookupOutcome findMsrCostRecord(const QString& costId);
    CostLookupOutcome findImpCostRecord(const QString& costId, const QString& delivType);

    CostPanel panel(bool reviewComment) const { return costPanelFor(m_data, m_caches, reviewComment); }
    DetailField comment(bool reviewComment) const { return costCommentFor(m_data, reviewComment); }
    // The current record's TechID, MeasCostID and whether a catalog record uses it.
    QString referencedTechnology() const;
    QString currentCostId() const;
    bool currentCostUsed() const;

    int rowCount() const { return m_data.isOpen() ? m_data.recordCount() : 0; }

Q_SIGNALS:
    // The data set was (re)opened and the columns prepared.
    void loaded();

private:
    // The record-filter routine in force besides the column expression.
    enum class RecordFilter { None, Search, PickList };

    bool run();
    bool ensureOpen();
    // Replaces the client filter and applies it with the box's rule. The record filter is built
    // from the pick lists as they are now, as a routine that reads them live would test them.
    void applyFilters(RecordFilter recordFilter, const QString& columnExpression);
    DataSet::FilterRecordCallback recordFilterRoutine() const;
    void applyColumnBoxes();

    BrowseServices m_services;
    DataSet m_data;
    GridColumns m_columns;
    CostCaches m_caches;
    QString m_validityLabel;
    bool m_showAll = true;
    bool m_classificationFields = true;
    bool m_applicabilityFields = true;
    RecordFilter m_recordFilter = RecordFilter::None;
    QString m_columnExpression;
};

} // namespace vanto
