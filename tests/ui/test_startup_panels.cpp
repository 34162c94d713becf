/*
 * Starts the whole main window in each test and checks which detail panels are open at first, then
 * drives the buttons, check box and signal that open or close them. A test builds its environment,
 * then the scripted answer to the start-up dialog, then the window, and has to call startUp()
 * before it asks for a page. Panels are looked up by object name, so renaming one in the program
 * breaks the test at run time and not at compile time.
 */
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/costs_page.h"
#include "browse/measures_page.h"
#include "impacts/impacts_page.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "widgets/detail_sections_widget.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// Matches on both type and name and ends the test program through qFatal when nothing fits.
// Callers can therefore use the result without a null check.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (c == nullptr)
        qFatal("no child %s", name);
    return c;
}

// Asks whether the widget would be visible if its page were. That keeps the answer meaningful
// while another tab is current, when isVisible() would be false for everything on the page.
bool shown(QWidget* w, QWidget* page) {
    return w->isVisibleTo(page);
}

int hintHeight(QWidget* w) {
    return w->sizeHint().height();
}

} // namespace

// The whole program on the default 800x600 screen: which detail panels the start-up leaves open.
class StartupPanelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onALowWorkAreaOnlyTheFirstMeasureSectionStartsShown() {
        // The expectations below belong to a low work area, so a screen of 900 or more stops the
        // test here instead of failing later on a panel.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().height() < 900);
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        MainWindow w;
        QVERIFY(w.startUp());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        MeasuresPage* page = w.pages().measures();
        QVERIFY(child<QWidget>(*page, "panMeasTree")->width() <= 1);
        auto* top = child<QWidget>(*page, "panMeasTop");
        auto* links = child<QWidget>(*page, "panMeasLinks");
        auto* tech = child<QWidget>(*page, "panMeasTech");
        auto* other = child<QWidget>(*page, "panMeasOther");
        DetailSectionsWidget* sections = page->detailSections();
        QToolButton* more = sections->showMoreButton();
        QCOMPARE(more->toolTip(), QString("Show more measure details"));

        QVERIFY(shown(top, page));
        QVERIFY(!shown(links, page));
        QVERIFY(!shown(tech, page));
        QVERIFY(!shown(other, page));
        QVERIFY(shown(more, page));
        // The height is the sum of the open sections' size hints plus a constant 6. With a hint of
        // 100 for the top section it would be 106. Reading the hints at run time keeps the check
        // independent of fonts and style.
        QCOMPARE(sections->height(), hintHeight(top) + 6);

        w.pageControl()->setCurrentWidget(w.findChild<QWidget*>("TabMeasures"));
        QTest::qWait(50);
        saveShot(w, "startup_measure_sections");

        // Each click opens one more section, in the order links, tech, other. The button goes once
        // no section is left to open.
        more->click();
        QVERIFY(shown(links, page));
        QVERIFY(!shown(tech, page));
        QVERIFY(!shown(other, page));
        QCOMPARE(sections->height(), hintHeight(top) + hintHeight(links) + 6);
        more->click();
        QVERIFY(shown(tech, page));
        QVERIFY(!shown(other, page));
        QVERIFY(shown(more, page));
        more->click();
        QVERIFY(shown(other, page));
        QVERIFY(!shown(more, page));
        QCOMPARE(sections->height(),
                 hintHeight(top) + hintHeight(links) + hintHeight(tech) + hintHeight(other) + 6);
        QTest::qWait(50);
        saveShot(w, "all_measure_sections");

        auto* hideTech = child<QToolButton>(*page, "btnHideTech");
        QCOMPARE(hideTech->toolTip(), QString("Hide this section"));
        // Hiding a section in the middle leaves the later one open and takes only its own hint off
        // the height. The button returns because there is something to open again.
        hideTech->click();
        QVERIFY(!shown(tech, page));
        QVERIFY(shown(links, page));
        QVERIFY(shown(other, page));
        QVERIFY(shown(more, page));
        QCOMPARE(sections->height(), hintHeight(top) + hintHeight(links) + hintHeight(other) + 6);
        QVERIFY(!prompter.messages.contains("attempting to hide unknown panel"));
        w.close();
    }

    void goingBackFromTheImpactsOpensAllMeasureSections() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        MainWindow w;
        QVERIFY(w.startUp());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MeasuresPage* page = w.pages().measures();
        QVERIFY(!child<QWidget>(*page, "panMeasOther")->isVisibleTo(page));
        // The impacts tab's header double-click, whose tab is not reachable before impacts are loaded.
        Q_EMIT w.pages().impacts()->measureRequested("RCLW-001");
        // No event loop runs between the signal and these checks, so the tab change and the
        // opening must be finished when the emit returns.
        QCOMPARE(w.pageControl()->currentWidget()->objectName(), QString("TabMeasures"));
        for (const char* name : {"panMeasLinks", "panMeasTech", "panMeasOther"})
            QVERIFY2(child<QWidget>(*page, name)->isVisibleTo(page), name);
        QVERIFY(!page->detailSections()->showMoreButton()->isVisibleTo(page));
        QCOMPARE(page->list().measures().field("MeasureID").asString(), QString("RCLW-001"));
    }

    void theCostDescriptionAndTheImpactDownloadPanelStartClosed() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        MainWindow w;
        QVERIFY(w.startUp());
        // The window is never shown in this test. The checks still work because isVisibleTo()
        // looks only at the widgets between the panel and its page.
        CostsPage* costs = w.pages().costs();
        QVERIFY(!child<QWidget>(*costs, "panCostDesc")->isVisibleTo(costs));
        QVERIFY(child<QWidget>(*costs, "panCostValues")->isVisibleTo(costs));
        QVERIFY(child<QWidget>(*costs, "imgCostShowMore")->isVisibleTo(costs));
        // Closed means a width of 1 for this panel, not a hidden widget, so a visibility check
        // would not tell the two states apart.
        QCOMPARE(child<QWidget>(*w.pages().impacts(), "panEnFilt")->width(), 1);
    }

    void theProgramCostSectionFollowsItsCheckBox() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        MainWindow w;
        QVERIFY(w.startUp());
        CatalogPage* page = w.pages().catalog();
        auto* box = child<QCheckBox>(*page, "chkShowProgCost");
        auto* costs = child<QWidget>(*page, "panImpProgCost");
        QToolButton* more = page->detailSections()->showMoreButton();
        QVERIFY(!box->isChecked());
        QVERIFY(!costs->isVisibleTo(page));
        QVERIFY(more->isVisibleTo(page));
        QVERIFY(child<QWidget>(*page, "panImpLinks")->isVisibleTo(page));
        QVERIFY(child<QWidget>(*page, "panImpOther")->isVisibleTo(page));

        // Check box and section are tied both ways: setting the box opens the section, and the
        // section's own hide button clears the box again.
        box->setChecked(true);
        QVERIFY(costs->isVisibleTo(page));
        QVERIFY(!more->isVisibleTo(page));
        child<QToolButton>(*page, "imgHideImpProgCost")->click();
        QVERIFY(!costs->isVisibleTo(page));
        QVERIFY(!box->isChecked());
        QVERIFY(more->isVisibleTo(page));
        // Two sections are closed now, so it takes two clicks: the first brings back panImpOther,
        // the second the program costs, which also sets the check box.
        child<QToolButton>(*page, "imgHideImpOther")->click();
        more->click();
        QVERIFY(child<QWidget>(*page, "panImpOther")->isVisibleTo(page));
        QVERIFY(!costs->isVisibleTo(page));
        more->click();
        QVERIFY(costs->isVisibleTo(page));
        QVERIFY(box->isChecked());
    }
};

// Supplies main() with the application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(StartupPanelsTest)
#include "test_startup_panels.moc"
