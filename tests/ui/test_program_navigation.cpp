/*
 * Runs the whole main window in one process and checks what a user sees on the way from tab to
 * tab. Both tests build the environment, then the scripted prompter, then the window, and register
 * the answer to the start-up dialog before calling startUp(). From there they act through clicks
 * or tab changes and read the outcome from the pages' data sets, the current tab and the labels.
 * Those reads follow the action directly, so loading has to be finished when the click or tab
 * change returns.
 */
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/costs_page.h"
#include "browse/measures_page.h"
#include "classify/classification_page.h"
#include "impacts/impacts_page.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "tech/support_page.h"
#include "widgets/data_grid_view.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>

using namespace vanto;
using namespace vanto::test;

namespace {

// Leaves the dialog as it is and only reports acceptance, so start-up goes on with the values the
// dialog already holds.
int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

// The measures whose classification is the given technology type, counted over all loaded rows.
int measuresOfType(DataSet& measures, const QString& group, const QString& type) {
    // The filter is lifted so that rows it hides are counted too; otherwise the caller would
    // compare the filtered list with itself.
    const bool filtered = measures.isFiltered();
    measures.setFiltered(false);
    int n = 0;
    for (int row = 0; row < measures.recordCount(); ++row) {
        const int record = measures.recordAt(row);
        n += measures.field("TechGroup").asString(record) == group &&
             measures.field("TechType").asString(record) == type;
    }
    // Put back before returning, because the caller compares recordCount() with the result and,
    // unfiltered, that would be the count of all rows.
    measures.setFiltered(filtered);
    return n;
}

QString checkedText(QGroupBox* group) {
    for (QRadioButton* item : group->findChildren<QRadioButton*>()) {
        if (item->isChecked())
            return item->text();
    }
    // With no button checked the result is an empty string, which matches neither "Review" nor
    // "Implementation", so the caller's comparison fails.
    return {};
}

} // namespace

// The whole program against the demo server: start-up lands on the classification trees, and a
// measure count leads to the measures of that technology type.
class ProgramNavigationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aMeasureCountOpensTheMeasuresOfThatType() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        w.resize(1400, 900);
        w.show();
        QVERIFY(w.startUp());
        QCOMPARE(w.pageControl()->currentWidget()->objectName(), QString("TabClass"));

        ClassificationPage* classes = w.pages().classification();
        DataSet& types = classes->tables().dataSet(ClassGrid::TechType);
        QVERIFY2(types.isOpen(), "start-up loads the technology classification");
        QVERIFY(types.locate("TechType", "LED_Fix"));
        auto* grid = classes->grid(ClassGrid::TechType);
        // locate() has made the LED_Fix record current, and its recNo() serves as the grid's row;
        // column 4 is the cell whose double-click leads to the measures.
        const QModelIndex count = grid->model()->index(types.recNo(), 4);
        // visualRect() answers in viewport coordinates, so the cell must be scrolled into view
        // before its centre is a point the mouse can hit.
        grid->scrollTo(count);
        const QPoint at = grid->visualRect(count).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);

        QCOMPARE(w.pageControl()->currentWidget()->objectName(), QString("TabMeasures"));
        DataSet& measures = w.pages().measures()->list().measures();
        QVERIFY(measures.isOpen());
        const int expected = measuresOfType(measures, "Ltg_Int", "LED_Fix");
        // Without this, a type with no measures would let an empty list pass as 0 equal to 0.
        QVERIFY(expected > 0);
        QCOMPARE(measures.recordCount(), expected);
        QCOMPARE(w.findChild<QLabel*>("lblMeasCount")->text(), QString("count: %1").arg(expected));
        saveShot(w, "program_measures_of_led_fixtures");

        // A double-click on a measure row loads its impacts and opens the impacts tab.
        DataGridView* measureGrid = w.pages().measures()->grid();
        const QModelIndex first = measureGrid->model()->index(0, 0);
        const QPoint firstRow = measureGrid->visualRect(first).center();
        QTest::mouseClick(measureGrid->viewport(), Qt::LeftButton, {}, firstRow);
        QTest::mouseDClick(measureGrid->viewport(), Qt::LeftButton, {}, firstRow);
        QCOMPARE(w.pageControl()->currentWidget()->objectName(), QString("TabImpacts"));
        QVERIFY(w.pageControl()->isTabEnabled(w.pageControl()->indexOf(tabNamed(w, "TabImpacts"))));
        DataSet& impacts = w.pages().impacts()->impactDataSet();
        QVERIFY(impacts.isOpen());
        QVERIFY(impacts.recordCount() > 0);
        QCOMPARE(w.findChild<QLabel*>("lblEnCount")->text(), QString("count: %1").arg(impacts.recordCount()));
        QCoreApplication::processEvents(); // let the labels' new texts reach the layout
        saveShot(w, "program_impacts_of_first_led_fixture");
    }

    void eachTabLoadsItsTableTheFirstTimeItIsShown() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        w.show();
        QVERIFY(w.startUp());
        prompter.messages.clear(); // the first start's notice about saved layouts
        PageHub& pages = w.pages();
        // Each entry looks up its data set when called. The return type is spelled out because a
        // lambda would otherwise deduce a value and try to copy the data set.
        const struct {
            const char* tab;
            std::function<DataSet&()> data;
        } tabs[] = {
            {"TabMeasImp", [&]() -> DataSet& { return pages.catalog()->list().dataSet(); }},
            {"TabMeasures", [&]() -> DataSet& { return pages.measures()->list().measures(); }},
            {"TabCosts", [&]() -> DataSet& { return pages.costs()->list().dataSet(); }},
            {"TabSupport", [&]() -> DataSet& { return pages.support()->tables().table(); }},
        };
        for (const auto& t : tabs) {
            // Closed before its tab is shown and open right after: together the two checks prove
            // that showing this tab, not start-up or an earlier tab, loaded the data.
            QVERIFY2(!t.data().isOpen(), t.tab);
            w.pageControl()->setCurrentWidget(tabNamed(w, t.tab));
            QVERIFY2(t.data().isOpen(), t.tab);
            QVERIFY2(t.data().recordCount() > 0, t.tab);
            QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(" / ")));
            saveShot(w, QString("program_%1").arg(t.tab));
        }
        // The expected table comes from the database itself: among the tables marked for start-up,
        // the first by label.
        const QString startupTable =
            w.session()
                .connection()
                .queryValue(
                    R"(SELECT "Label" FROM spt."SupportTables" WHERE "ShowOnStartup" ORDER BY "Label" LIMIT 1)")
                .toString();
        QVERIFY(!startupTable.isEmpty());
        QCOMPARE(pages.support()->tables().label(), startupTable);

        // After a change of database every table is fetched again when its tab is shown next.
        prompter.answerNext(MsgAnswer::Yes);
        w.ChangeCurrentDB(true);
        QCOMPARE(w.pageControl()->currentWidget()->objectName(), QString("TabClass"));
        // The loop above had loaded this table, so finding it closed shows that the change of
        // database dropped it.
        QVERIFY(!pages.catalog()->list().dataSet().isOpen());
        w.pageControl()->setCurrentWidget(tabNamed(w, "TabMeasImp"));
        QVERIFY(pages.catalog()->list().dataSet().isOpen());
        QCOMPARE(w.session().connection().database(), QString("currentbp"));
        // On the review database the panels show the review comments.
        const auto reviewShown = [&w] {
            // The widgets are looked up at each call, so the same lambda reads the state after
            // either change of database.
            return std::pair{w.findChild<QCheckBox*>("chkReviewComment")->isChecked() &&
                                 w.findChild<QCheckBox*>("chkCostReviewComment")->isChecked(),
                             checkedText(w.findChild<QGroupBox*>("rgImpComment"))};
        };
        QCOMPARE(reviewShown(), std::pair(true, QString("Review")));
        w.ChangeCurrentDB(false);
        QCOMPARE(w.session().connection().database(), QString("exante"));
        QCOMPARE(reviewShown(), std::pair(false, QString("Implementation")));
    }
};

QTEST_MAIN(ProgramNavigationTest)
#include "test_program_navigation.moc"
