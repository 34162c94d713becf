#pragma once

#include "db/dataset.h"
#include "grid/column_navigation.h"
#include "grid/record_filter.h"
#include "model/measure_panel.h"
#include "model/measure_qualifiers.h"
#include "model/support_lookup.h"
#include "session/page_services.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace vanto {

inline const QString kMeasureDescriptionTitle = QStringLiteral("Measure Description");
inline const QString kMeasureNotAvailable =
    QStringLiteral("Measure not available in the current measure list.");
inline const QString kQualifierNotInMeasure =
    QStringLiteral("Specified Qualifier/Version is not part of the specified Measure definition:");
inline const QString kMeasureNotFoundPrefix = QStringLiteral("Measure not found in current list: ");

// The measure grid's built-in columns: one per field, MeasureID first, then the description
// titled "Measure Description", the row number Index last.
GridColumns MeasureGridColumns(const DataSet& measures);

// The measure definitions without their window: the measure data set (PgQ_MeasDefn) with the
// grid's columns and search state, the qualifier data set (PgQ_MeasQual), the preferred-
// qualifier list, the detail panels of the current measure, and the services other parts use to
// put the list on a measure and qualifier.
class MeasureList : public QObject {
    Q_OBJECT
public:
    explicit MeasureList(BrowseServices services, QObject* parent = nullptr);

    DataSet& measures() { return m_measures; }
    const DataSet& measures() const { return m_measures; }
    DataSet& qualifiers() { return m_qualifiers; }
    GridColumns& columns() { return m_columns; }
    const GridColumns& columns() const { return m_columns; }
    const BrowseServices& services() const { return m_services; }
    PreferredQualifiers& preferredQualifiers() { return m_preferred; }
    SupportLookup& supportLookup() { return m_supportLookup; }

    // The search box and the field chooser (-1: nothing chosen).
    QString searchText;
    int fieldChoice = -1;
    // The grid's client width, for the description column's stretch after a load.
    int clientWidth = 800;

    // LoadMeasures: the qualifier query, then the measure query restricted by the options and
    // the loaded qualifier groups (logged), and the grid prepared; the first row is current.
    // False when the connection check fails. Throws DbError when a statement fails.
    bool load();
    // "Reload Table": the statements as they stand, run again.
    bool reload();
    bool isOpen() const { return m_measures.isOpen(); }
    const QString& validityLabel() const { return m_validityLabel; }

    // "Reset Filters": search box emptied, filters removed, every pick list rebuilt, every
    // title normal. Returns the row count.
    int resetFilters();
    std::optional<int> applySearch();
    int filterChange();
    // Marks a column filtered to the values (title blue), without applying the filters.
    bool markColumnFilter(const QString& field, const QStringList& values);
    // The list filtered through the pick lists to rows whose field holds one of the values.
    int filterColumn(const QString& field, const QStringList& values);
    // The filters reset, then the rows the filter expression accepts. Returns the row count.
    int applyFilterText(const QString& text);
    // A classification count: the measures filtered to the class; the miss message otherwise.
    std::optional<QString> applyNavigation(const NavigationRequest& request);

    // The panels of the current measure, as last computed.
    const MeasurePanel& panel() const { return m_panel; }
    // Recomputes the panels for the current row (the data set's row change does it too).
    void refreshPanel();
    // btnLookUpTechValsClick: for a technology-based measure, the technologies' EUL codes and scale
    // values looked up and the two scale factors computed from them, shown on the panel. False
    // when nothing changed (not technology based, or not connected).
    bool lookUpTechValues();
    // cbMeasQualChange: the qualifier box shows this qualifier and its details.
    void selectQualifier(const QString& qualifier);
    // cbMeasQualSelect: the user chose the qualifier; it becomes the preferred one.
    void chooseQualifier(const QString& qualifier);
    // "Review Comment" chooses the comment shown.
    DetailField comment(bool reviewComment) const { return measureCommentFor(m_measures, reviewComment); }
    ImpactRequest impactRequest() const { return impactRequestFor(m_panel, m_services.selection()); }

    // LoadImpMeasure: the list on the measure (narrowed to its technology type) and qualifier.
    bool loadImpMeasure(const QString& msrId, const QString& qualId, QString& msg);
    // GetMeasureQuals: the qualifiers of the measure that apply to a catalog record with this
    // qualifier and period (texts as the catalog shows them). False when the measure is missing.
    bool getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                         const QString& impExpiry, QStringList& qList, QString& msg);

    int rowCount() const { return m_measures.recordCount(); }

Q_SIGNALS:
    // The list was (re)loaded: the tree and the labels follow.
    void loaded();
    // The panels changed (row change or qualifier change).
    void panelChanged();
    // A service needs the measures tab in view.
    void activationRequested();

private:
    SearchGrid searchGrid();
    bool openQualifiers(const SelectionOptions& options);
    bool run();
    bool resetOrLoad();
    bool locateMeasure(const QString& msrId);

    BrowseServices m_services;
    DataSet m_measures;
    DataSet m_qualifiers;
    GridColumns m_columns;
    QString m_validityLabel;
    PreferredQualifiers m_preferred;
    MeasurePanel m_panel;
    SupportLookup m_supportLookup;
};

} // namespace vanto
