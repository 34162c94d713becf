#include "app/impact_batches_qt.h"

#include "app/batch_run_qt.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/measure_list.h"
#include "browse/measures_page.h"
#include "impacts/impacts_page.h"
#include "impacts/weights_page.h"
#include "impacts/xm_weights_page.h"
#include "model/prompter.h"
#include "widgets/error_message_qt.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace vanto {

namespace {

void tell(const QString& text) {
    prompter().message(text);
}

QString progressPrefix(int i, int n) {
    return QStringLiteral("%1/%2 (ESC to quit): ").arg(i).arg(n);
}

} // namespace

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

int ImpactBatches::btnGroupWeightClick() {
    MeasureList& list = m_pages.measures()->list();
    DataSet& measures = list.measures();
    if (!measures.isOpen())
        return 0;
    const int n = measures.recordCount();
    const EscapeWatch escape(m_window, m_window.session().connection());
    int done = 0;
    measures.first();
    for (int i = 1; !measures.eof(); ++i) {
        QCoreApplication::processEvents();
        if (escape.pressed()) {
            m_window.statusBar()->showMessage(
                QStringLiteral("Group IM Weight stopped after %1 of %2 measures.").arg(done).arg(n));
            return done;
        }
        try {
            m_pages.loadImpacts(list.panel(), {}, progressPrefix(i, n));
        } catch (const DbError& e) {
            ShowPGErrorMsg(e.message(), e.code(), e.detail());
            return done;
        }
        if (!m_pages.weights()->btnAddStdWtsClick())
            return done;
        ++done;
        m_window.repaint();
        m_window.pageControl()->setCurrentWidget(m_window.tab(MainTab::Measures));
        measures.next();
    }
    m_window.statusBar()->showMessage(QStringLiteral("Group IM Weight done for %1 measures.").arg(done));
    return done;
}

std::optional<ComponentImpacts> ImpactBatches::loadComponent(const CrossMeasureComponent& component,
                                                             bool qualifierRequested,
                                                             const QString& qualifier) {
    MeasureList& list = m_pages.measures()->list();
    DataSet& measures = list.measures();
    if (!measures.locate("MeasureID", component.measureID))
        return std::nullopt;
    const QString wanted =
        !qualifier.isEmpty() && qualifier != QLatin1String("None")
            ? qualifier
            : (qualifierRequested ? measures.field(QStringLiteral("MsrQualifier")).asString() : QString());
    if (!wanted.isEmpty()) {
        const QualifierBox& box = list.panel().qualifiers;
        if (box.visible && box.items.contains(wanted))
            list.selectQualifier(wanted);
        else
            tell(QStringLiteral("Did not find the specified qualifier"));
    }
    EnergyImpacts& impacts = m_pages.impacts()->impacts();
    impacts.LoadEnergyImpacts(impactSourceFor(list.panel(), m_window.selectionOptions()), false, {}, {},
                              false);
    return ComponentImpacts{&impacts.dataSet(), list.panel().qualVersion.text};
}

bool ImpactBatches::runCrossMeasure(const CrossMeasureRun& run) {
    XMWeightsPage& page = *m_pages.crossMeasureWeights();
    m_window.pageControl()->setCurrentWidget(m_window.tab(MainTab::CrossMeasureWeights));
    if (!page.openTables())
        return false;
    page.linkToDefinition();
    page.tables().showDefinitionsOf(run.group);
    m_pages.measures()->resetFilters();
    CrossMeasureHooks hooks;
    hooks.message = tell;
    hooks.loadComponent = [this](const CrossMeasureComponent& c, bool qualifierRequested) {
        return loadComponent(c, qualifierRequested, m_calcQualifier);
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
    } catch (const DbError& e) {
        ShowPGErrorMsg(e.message(), e.code(), e.detail());
        written = false;
    }
    page.tables().showAllDefinitions();
    m_pages.measures()->resetFilters();
    return written;
}

void ImpactBatches::btnXMeasuresClick() {
    MeasureList& list = m_pages.measures()->list();
    if (!list.isOpen())
        return;
    const std::vector<CrossMeasurePair> pairs = crossMeasurePairs(list.measures(), tell);
    if (pairs.empty()) {
        tell(kNoCrossMeasure);
        return;
    }
    m_calcQualifier.clear();
    for (const CrossMeasurePair& pair : pairs) {
        CrossMeasureRun run;
        run.impactID = pair.energyImpactID;
        run.group = pair.weightGroupID;
        if (!runCrossMeasure(run))
            return;
    }
}

void ImpactBatches::btnCalcXMimpClick() {
    MeasureList& list = m_pages.measures()->list();
    if (!list.isOpen())
        return;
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
    if (q.isEmpty() || q == QLatin1String("None") || q == QLatin1String("NULL")) {
        q = QStringLiteral("None");
    } else if (list.panel().qualifiers.visible && list.panel().qualifiers.items.contains(q)) {
        list.selectQualifier(q);
    } else {
        tell(QStringLiteral("Did not find the specified qualifier: ") + q);
        return;
    }
    CrossMeasureRun run;
    run.impactID = list.panel().energyImpactId.text;
    run.group = measures.field(QStringLiteral("WeightGroupID")).asString();
    run.replaceFirstComponentsVersion = false;
    run.replacedVersion = list.panel().qualVersion.text;
    run.rowVersion = run.replacedVersion;
    m_calcQualifier = q;
    runCrossMeasure(run);
    m_calcQualifier.clear();
}

} // namespace vanto
