/*
 * Runs three batches that load the impacts of measures and write weighted results: one over each
 * listed measure, one over the cross-measure pairs of the list, one for the measure in the panel.
 * All of them move the shared measure list and load into the shared impacts page, so only one item
 * is worked on at a time. Meanwhile BatchLoads fetches the rows of later items on extra
 * connections. For that, each batch has a method that works out an item's statement quietly, and a
 * loading step that must arrive at the same statement.
 */
#include "app/impact_batches_qt.h"

#include "app/batch_run_qt.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/measure_list.h"
#include "browse/measures_page.h"
#include "impacts/impacts_page.h"
#include "impacts/weights_page.h"
#include "impacts/xm_weights_page.h"
#include "model/catalog_row.h"
#include "model/measure_panel.h"
#include "model/prompter.h"
#include "ops/impact_requests.h"
#include "widgets/error_message_qt.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

namespace vanto {

namespace {

void tell(const QString& text) {
    prompter().message(text);
}

// Takes a number counted from 1, so callers pass their index plus one: index 0 of 12 gives "1/12
// (ESC to quit): ".
QString progressPrefix(int i, int n) {
    return QStringLiteral("%1/%2 (ESC to quit): ").arg(i).arg(n);
}

// The measure list moved ahead of a batch without its row change: the measures page would load
// impacts on it, and the panel keeps showing the measure being worked on.
class ListMovedQuietly {
public:
    explicit ListMovedQuietly(MeasureList& list) : m_list(list) {
        m_list.measures().disableControls();
        m_list.qualifiers().disableControls();
    }
    // Enables in the reverse order of disabling. The row is not moved back: the list stays where
    // the lookup left it, and the next loading step has to set its own row.
    ~ListMovedQuietly() {
        m_list.qualifiers().enableControls();
        m_list.measures().enableControls();
    }
    ListMovedQuietly(const ListMovedQuietly&) = delete;
    ListMovedQuietly& operator=(const ListMovedQuietly&) = delete;

    // The panel the row change would fill for the current row.
    MeasurePanel panel() {
        // Built from the data sets, because list.panel() still holds the measure being worked on.
        return measurePanelFor(m_list.measures(), m_list.qualifiers(), m_list.preferredQualifiers(),
                               m_list.services().addMeasureGranted());
    }

private:
    MeasureList& m_list;
};

// The rows loaded ahead for an item; nothing when its load failed for another reason than a cancel
// (a broken extra connection): the window's load then sends the statement itself.
std::optional<LoadedRows> takeAhead(ItemLoadsAhead& ahead, int item) {
    try {
        return ahead.take(item);
    } catch (const DbError& e) {
        // A cancel has to reach the batch's own handler; returning nothing would make the window
        // send the same statement again after the user stopped it.
        if (e.cancelled())
            throw;
        return std::nullopt;
    }
}

} // namespace

// The window is the QObject parent and deletes this object. The measures page must exist already,
// since addButtons puts the buttons on it.
ImpactBatches::ImpactBatches(MainWindow& window, PageHub& pages)
    : QObject(&window), m_window(window), m_pages(pages) {
    addButtons();
}

void ImpactBatches::addButtons() {
    const std::pair<const char*, const char*> buttons[] = {{"btnGroupWeight", "Group IM Weight"},
                                                           {"btnXMeasures", "Create Cross-Measures"},
                                                           {"btnCalcXMimp", "Calc XM impacts"}};
    for (const auto& [name, caption] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(caption));
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty("vantoOperatorOnly", true);
        m_pages.measures()->addListTool(button);
    }
    // findChild sees a button only once addListTool has placed it under the window, so the
    // connections come after the loop.
    connect(m_window.findChild<QPushButton*>("btnGroupWeight"), &QPushButton::clicked, this,
            &ImpactBatches::btnGroupWeightClick);
    connect(m_window.findChild<QPushButton*>("btnXMeasures"), &QPushButton::clicked, this,
            &ImpactBatches::btnXMeasuresClick);
    connect(m_window.findChild<QPushButton*>("btnCalcXMimp"), &QPushButton::clicked, this,
            &ImpactBatches::btnCalcXMimpClick);
}

bool ImpactBatches::operatorLevel() const {
    return m_window.UserLevel() == 4;
}

std::optional<BatchStatement> ImpactBatches::statementFor(const MeasurePanel& panel, const QString& prefix) {
    const ImpactExportItem item =
        lookedUpImpactItem(m_window.session().connection(), panel, m_window.selectionOptions());
    if (item.request.energyImpactID.isEmpty())
        return std::nullopt;
    return batchStatementOf(energyImpactStatement(item.request, prefix));
}

// Each pass takes the rows loaded ahead, moves the list, loads the impacts, applies the weights
// and records the ID as written. A stop, a database error or a refused weighting ends the run with
// the count so far; measures already done keep their weights.
int ImpactBatches::btnGroupWeightClick() {
    MeasureList& list = m_pages.measures()->list();
    DataSet& measures = list.measures();
    if (!measures.isOpen())
        return 0;
    const int n = measures.recordCount();
    Connection& connection = m_window.session().connection();
    BatchLoads batch(connection, m_window.settings().batchConnections);
    BatchProgress progress(m_window, QStringLiteral("Group IM Weight"), connection, &batch);
    // However the run ends, the list is back on the measure the user had picked.
    const int picked = measures.recNo();
    // If 7 was picked and the list now has 5 rows, the clamp gives row 4, the last one. An empty
    // list is ruled out first, because the upper bound would be -1, below the lower one, which
    // std::clamp does not allow.
    const auto back = qScopeGuard([&] {
        if (measures.isOpen() && !measures.isEmpty())
            measures.setRecNo(std::clamp(picked, 0, measures.recordCount() - 1));
    });
    // The next measures' impacts load on the batch's extra connections while one is weighted.
    ItemLoadsAhead ahead(batch, n, [&](int i) {
        ListMovedQuietly moved(list);
        measures.setRecNo(i);
        return statementFor(moved.panel(), progressPrefix(i + 1, n));
    });
    int done = 0;
    for (int i = 0; i < n; ++i) {
        if (!progress.next(i, n, QStringLiteral("Measure %1 of %2").arg(i + 1).arg(n))) {
            m_window.statusBar()->showMessage(
                QStringLiteral("Group IM Weight stopped after %1 of %2 measures.").arg(done).arg(n));
            return done;
        }
        try {
            std::optional<LoadedRows> loaded = takeAhead(ahead, i);
            // Set after the rows are taken: working out a later item's statement moves this same
            // list, and the panel must show item i for the steps below.
            measures.setRecNo(i);
            // If measures 3 and 5 share an energy impact ID, the rows fetched ahead for 5 may be
            // from before the weights of 3 were written. They are dropped, and loadImpacts gets
            // none and reads again.
            if (ahead.stale(
                    impactSourceFor(list.panel(), m_window.selectionOptions()).request.energyImpactID))
                loaded.reset();
            m_pages.loadImpacts(list.panel(), m_window.selectionOptions(), {}, progressPrefix(i + 1, n),
                                std::move(loaded));
        } catch (const DbError& e) {
            ShowPGErrorMsg(e.message(), e.code(), e.detail());
            return done;
        }
        // Works on the impacts just loaded, so it cannot come before loadImpacts.
        if (!m_pages.weights()->btnAddStdWtsClick())
            return done;
        // The ID comes from the impacts actually loaded and is what the stale check of later
        // measures compares with.
        ahead.markWritten(m_pages.impacts()->impacts().header().energyImpactID);
        ++done;
        m_window.repaint();
        m_window.pageControl()->setCurrentWidget(m_window.tab(MainTab::Measures));
    }
    m_window.statusBar()->showMessage(QStringLiteral("Group IM Weight done for %1 measures.").arg(done));
    return done;
}

// Reads "MsrQualifier" from the list's current row, so the caller must have located the component
// first, as both callers do.
QString ImpactBatches::componentQualifier(bool qualifierRequested) {
    return componentQualifierFor(
        m_calcQualifier, qualifierRequested,
        m_pages.measures()->list().measures().field(QStringLiteral("MsrQualifier")).asString());
}

// Has to pick the same row and qualifier as loadComponent, or the rows fetched ahead are not the
// ones it needs. A change to the choice in one method belongs in the other too.
std::optional<BatchStatement> ImpactBatches::componentStatement(const CrossMeasureComponent& component,
                                                                bool qualifierRequested) {
    MeasureList& list = m_pages.measures()->list();
    DataSet& measures = list.measures();
    ListMovedQuietly moved(list);
    if (!measures.locate("MeasureID", component.measureID))
        return std::nullopt;
    MeasurePanel panel = moved.panel();
    const QString wanted = componentQualifier(qualifierRequested);
    // The qualifier is set on a copy of the panel, so the visible one stays put. One that is not
    // offered is passed over silently here; loadComponent tells the user when the component's turn
    // comes.
    if (!wanted.isEmpty() && panel.qualifiers.visible && panel.qualifiers.items.contains(wanted)) {
        panel.qualifiers.selected = static_cast<int>(panel.qualifiers.items.indexOf(wanted));
        applyQualifier(panel, list.qualifiers(), wanted, RowReader(measures).date("ExpiryDate"));
    }
    return statementFor(panel, {});
}

// Moves the visible list to the component, selects its qualifier and loads its impacts. A measure
// not in the list gives nothing; a missing qualifier gives a message, and the load goes on with
// the one selected.
std::optional<ComponentImpacts> ImpactBatches::loadComponent(const CrossMeasureComponent& component,
                                                             bool qualifierRequested,
                                                             std::optional<LoadedRows> loadedAhead) {
    MeasureList& list = m_pages.measures()->list();
    DataSet& measures = list.measures();
    if (!measures.locate("MeasureID", component.measureID))
        return std::nullopt;
    const QString wanted = componentQualifier(qualifierRequested);
    if (!wanted.isEmpty()) {
        const QualifierBox& box = list.panel().qualifiers;
        if (box.visible && box.items.contains(wanted))
            list.selectQualifier(wanted);
        else
            tell(QStringLiteral("Did not find the specified qualifier"));
    }
    EnergyImpacts& impacts = m_pages.impacts()->impacts();
    impacts.LoadEnergyImpacts(impactSourceFor(list.panel(), m_window.selectionOptions()), false, {}, {},
                              false, std::move(loadedAhead));
    // Points into the impacts page's own data set, which the next component's load fills again, so
    // the caller must finish with these rows before opening another.
    return ComponentImpacts{&impacts.dataSet(), list.panel().qualVersion.text};
}

// Prepares the weights page for the run's group, lets CreateCrossMeasureImpacts fetch components
// through the hooks, then undoes the filtering. False stops a batch over several pairs; an outcome
// that is neither Written nor Incomplete still returns true, so the next pair runs.
bool ImpactBatches::runCrossMeasure(const CrossMeasureRun& run, BatchLoads& batch) {
    XMWeightsPage& page = *m_pages.crossMeasureWeights();
    m_window.pageControl()->setCurrentWidget(m_window.tab(MainTab::CrossMeasureWeights));
    if (!page.openTables())
        return false;
    page.linkToDefinition();
    page.tables().showDefinitionsOf(run.group);
    // Components are found with locate in the measure list, and one hidden by a filter would not
    // be found.
    m_pages.measures()->resetFilters();
    CrossMeasureHooks hooks;
    hooks.message = tell;
    // The next components' impacts load on the batch's extra connections while one is weighted.
    hooks.batch = &batch;
    hooks.statement = [this](const CrossMeasureComponent& c, bool qualifierRequested) {
        return componentStatement(c, qualifierRequested);
    };
    hooks.openComponent = [this](const CrossMeasureComponent& c, bool qualifierRequested,
                                 std::optional<LoadedRows> rows) {
        return loadComponent(c, qualifierRequested, std::move(rows));
    };
    bool written = true;
    try {
        DataSet staging(&m_window.session().connection());
        openCrossMeasureStaging(staging);
        const CrossMeasureResult result =
            CreateCrossMeasureImpacts(run, page.tables().tables(), staging, operatorLevel(), hooks);
        if (result.outcome == CrossMeasureResult::Outcome::Written)
            m_window.statusBar()->showMessage(QStringLiteral("%1 cross-measure impact rows written for %2.")
                                                  .arg(result.rows)
                                                  .arg(run.impactID));
        if (result.outcome == CrossMeasureResult::Outcome::Incomplete) {
            m_window.prompter().message(result.refusal, MsgIcon::Error);
            written = false;
        }
    } catch (const DbError& e) {
        ShowPGErrorMsg(e.message(), e.code(), e.detail());
        written = false;
    }
    // Placed after the catch so that a run ended by a database error also leaves the page with all
    // definitions and the list without filters.
    page.tables().showAllDefinitions();
    m_pages.measures()->resetFilters();
    return written;
}

void ImpactBatches::btnXMeasuresClick() {
    MeasureList& list = m_pages.measures()->list();
    if (!list.isOpen())
        return;
    // Collected before the first run, because each run resets the filters and moves the list the
    // pairs are read from.
    const std::vector<CrossMeasurePair> pairs = crossMeasurePairs(list.measures(), tell);
    if (pairs.empty()) {
        tell(kNoCrossMeasure);
        return;
    }
    // With no given qualifier, components fall back to the measure's own where the weight set asks
    // for one.
    m_calcQualifier.clear();
    Connection& connection = m_window.session().connection();
    BatchLoads batch(connection, m_window.settings().batchConnections);
    BatchProgress progress(m_window, QStringLiteral("Calculate Cross-Measure impacts"), connection, &batch);
    int done = 0;
    for (const CrossMeasurePair& pair : pairs) {
        // The count goes up with the call, so the first of 3 pairs reports 0 done of 3.
        if (!progress.next(done++, static_cast<int>(pairs.size()), pair.energyImpactID))
            return;
        CrossMeasureRun run;
        run.impactID = pair.energyImpactID;
        run.group = pair.weightGroupID;
        if (!runCrossMeasure(run, batch))
            return;
    }
}

void ImpactBatches::btnCalcXMimpClick() {
    MeasureList& list = m_pages.measures()->list();
    if (!list.isOpen())
        return;
    // The measure, version and qualifier are copied before the filters are reset, since the reset
    // can move the list to another row and change the panel. The row is then located again by
    // measure and version.
    const MeasurePanel panel = list.panel();
    const QString m = panel.measureId.text;
    const QString v = panel.qualVersion.text;
    QString q = panel.qualifiers.qualifier.text;
    m_pages.measures()->resetFilters();
    DataSet& measures = list.measures();
    if (!measures.locate("MeasureID;Version", {m, v})) {
        tell(QStringLiteral("Cannot find the Measure and Version that needs the Cross-Measure weighting: ") +
             m + QLatin1Char(',') + v);
        return;
    }
    // Empty, "None" and "NULL" all become "None", which leaves components their own qualifiers.
    // Another value must be offered by the located measure; otherwise the command ends before
    // anything is written.
    if (q.isEmpty() || q == QLatin1String("None") || q == QLatin1String("NULL")) {
        q = QStringLiteral("None");
    } else if (list.panel().qualifiers.visible && list.panel().qualifiers.items.contains(q)) {
        list.selectQualifier(q);
    } else {
        tell(QStringLiteral("Did not find the specified qualifier: ") + q);
        return;
    }
    CrossMeasureRun run;
    // Read after the qualifier is selected, so that the ID is the one the panel shows for that
    // choice.
    run.impactID = list.panel().energyImpactId.text;
    run.group = measures.field(QStringLiteral("WeightGroupID")).asString();
    // "Create Cross-Measures" leaves these three at their defaults; here the version in the panel
    // serves both as the replaced version and as the version of the rows.
    run.replaceFirstComponentsVersion = false;
    run.replacedVersion = list.panel().qualVersion.text;
    run.rowVersion = run.replacedVersion;
    // Set before the run, because both the statements worked out ahead and the real loads read it
    // through componentQualifier. It is cleared afterwards so that it does not carry over into
    // other work.
    m_calcQualifier = q;
    Connection& connection = m_window.session().connection();
    BatchLoads batch(connection, m_window.settings().batchConnections);
    BatchProgress progress(m_window, QStringLiteral("Calc XM impacts"), connection, &batch);
    progress.next(0, 1, run.impactID);
    runCrossMeasure(run, batch);
    m_calcQualifier.clear();
}

} // namespace vanto
