/*
 * Runs the real main window against the local test server and checks what a user sees and can do
 * while the program is waiting. A load started by a test returns only when it has ended, so the
 * test first arms a single-shot timer. Its callback fires inside the load, takes a snapshot of the
 * busy window and cancels by key or button. The checks follow once the load has returned. The
 * notice test instead lets the event loop run and measures the time.
 */
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/measures_page.h"
#include "impacts/impacts_page.h"
#include "support/scripted_prompter.h"
#include "support/shell_fixture.h"
#include "support/shell_test_env.h"
#include "support/widget_reach.h"
#include "widgets/busy_window.h"
#include "widgets/data_grid_view.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// The whole program on the demo server, with its own settings folder.
class Program {
public:
    Program() {
        // Queued before startUp(), which would otherwise have this dialog rejected by the
        // prompter.
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        window.resize(1400, 900);
        window.show();
        started = window.startUp();
        // Start-up messages are dropped so that a test counts only those it causes itself.
        prompter.messages.clear();
    }

    // The measures tab narrowed to the measures whose ID holds the text.
    DataSet& searchMeasures(const QString& text) {
        window.pageControl()->setCurrentWidget(tabNamed(window, "TabMeasures"));
        child<QComboBox>(window, "cbMeasSearchField")->setCurrentIndex(0);
        auto* search = child<QLineEdit>(window, "ledMeasSearch");
        search->setText(text);
        QTest::keyClick(search, Qt::Key_Return);
        return window.pages().measures()->list().measures();
    }

    // A double-click on a row of the measure list loads its impacts.
    void doubleClickMeasure(int row) {
        window.pageControl()->setCurrentWidget(tabNamed(window, "TabMeasures"));
        doubleClickRow(window.pages().measures()->grid(), row);
    }

    // The order of these members matters: env sets the environment variables for settings and
    // deployment before the window is built, and the prompter is installed before the window and
    // destroyed after it.
    ShellTestEnv env;
    ScriptedPrompter prompter;
    MainWindow window;
    bool started = false;
};

// Copies of what the busy window showed at one moment, since its label is gone by the time the
// test checks them.
struct BusyView {
    bool shown = false;
    QString message;
    QString rows;
    bool cancelVisible = false;
};

// Without a busy window the defaults come back, with shown false.
BusyView busyView() {
    BusyView view;
    if (QLabel* label = busyMessageLabel()) {
        QWidget* window = label->window();
        view.shown = window->isVisible();
        view.message = label->text();
        view.rows = child<QLabel>(*window, "lblBusyRows")->text();
        view.cancelVisible = child<QPushButton>(*window, "btnBusyCancel")->isVisible();
    }
    return view;
}

} // namespace

// Each test builds its own Program, so settings, window and connection start fresh and no test
// relies on another.
class BusyWaitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A load that waits for a locked table: the window keeps running, the busy window offers
    // Cancel, Escape cancels the load, and the impacts grid still shows the measure before.
    void escapeCancelsALoadAndTheGridStaysAsBefore() {
        Program p;
        QVERIFY(p.started);
        DataSet& measures = p.searchMeasures("RHP");
        // Row 0 gives the state to be kept, row 1 the load to be cancelled.
        QVERIFY(measures.recordCount() >= 2);
        p.doubleClickMeasure(0);
        DataSet& impacts = p.window.pages().impacts()->impactDataSet();
        const int before = impacts.recordCount();
        QVERIFY(before > 0);
        const QString firstId = impacts.field("EnergyImpactID").asString(impacts.recordAt(0));
        const QString measureBefore = p.window.pages().impacts()->impacts().header().measureID;
        DataGridView* grid = p.window.pages().impacts()->grid();
        QCOMPARE(grid->model()->rowCount(), before);

        // A second connection holds the lock in an open transaction. ACCESS EXCLUSIVE conflicts
        // even with a plain SELECT, so the load of row 1 gets no rows until the rollback below.
        Connection locker;
        superuserConnect(locker, "exante");
        locker.exec("BEGIN; LOCK TABLE exante.\"EnergyImpact\" IN ACCESS EXCLUSIVE MODE");
        // Counts timer events during the load; a blocked event loop would leave it near zero.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(50);
        BusyView during;
        // Fires while doubleClickMeasure(1) is still waiting; the locals it captures by reference
        // live until the test ends.
        QTimer::singleShot(800, [&] {
            during = busyView();
            if (QLabel* label = busyMessageLabel())
                saveShot(*label->window(), "busy_wait_locked");
            // A click on the tab bar is held off while the load runs.
            QTest::mouseClick(p.window.pageControl()->tabBar(), Qt::LeftButton, {},
                              p.window.pageControl()->tabBar()->tabRect(0).center());
            // Posted, not sent, so the key is handled after this callback has returned. The event
            // queue owns and deletes the event.
            QCoreApplication::postEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &p.window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        const QString tabBefore = "TabImpacts";
        p.doubleClickMeasure(1);
        ticker.stop();
        // The lock has to go before the last load of this test, which reads the same table.
        locker.rollback();

        // At 50 ms a tick, the 800 ms before Escape give about 16 ticks; asking for 10 leaves room
        // for a slow machine.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(during.shown);
        QVERIFY(during.cancelVisible);
        QCOMPARE(during.rows, QString("Waiting for the first rows"));
        QCOMPARE(p.window.statusBar()->currentMessage(), QString("Cancelled"));
        QCOMPARE(p.prompter.messages.size(), 0); // no error box
        QCOMPARE(impacts.recordCount(), before);
        QCOMPARE(impacts.field("EnergyImpactID").asString(impacts.recordAt(0)), firstId);
        QCOMPARE(p.window.pages().impacts()->impacts().header().measureID, measureBefore);
        QCOMPARE(grid->model()->rowCount(), before);
        QCOMPARE(p.window.pageControl()->currentWidget()->objectName(), tabBefore);
        QVERIFY(!busyMessageLabel());

        // The connection serves the next load.
        p.doubleClickMeasure(1);
        QVERIFY(impacts.recordCount() > 0);
        QVERIFY(p.window.pages().impacts()->impacts().header().measureID != measureBefore);
    }

    // The impacts tab before any load shows its notice for 2.5 s and then the measures tab; the
    // event loop goes on meanwhile (the tab change returns at once and timers fire).
    void theImpactsNoticeWaitsWithoutANestedLoop() {
        Program p;
        QVERIFY(p.started);
        QElapsedTimer clock;
        clock.start();
        p.window.pageControl()->setCurrentWidget(tabNamed(p.window, "TabImpacts"));
        // A tab change that waited out the notice itself would take at least 2500 ms.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        const BusyView notice = busyView();
        QVERIFY(notice.shown);
        QCOMPARE(notice.message, QString("Energy Impacts not yet loaded. Choose a Measure first."));
        QCOMPARE(p.window.pageControl()->currentWidget()->objectName(), QString("TabImpacts"));
        saveShot(p.window, "impacts_not_loaded_tab");
        saveShot(*busyMessageLabel()->window(), "impacts_not_loaded_notice");
        // Keeps processing events while it polls, which lets the notice's timer fire.
        QTRY_COMPARE_WITH_TIMEOUT(p.window.pageControl()->currentWidget()->objectName(),
                                  QString("TabMeasures"), 5000);
        // The clock started before the tab change, so this covers the whole notice; 2400 instead
        // of 2500 allows for timer inaccuracy.
        QVERIFY2(clock.elapsed() >= 2400, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!busyMessageLabel());
        QVERIFY(p.window.pages().measures()->list().isOpen());

        // A user who moves on during the notice stays where he went.
        p.window.pageControl()->setCurrentWidget(tabNamed(p.window, "TabImpacts"));
        QVERIFY(busyView().shown);
        p.window.pageControl()->setCurrentWidget(tabNamed(p.window, "TabIntro"));
        // The tab is compared only after the notice has gone, so its end cannot still move the
        // user.
        QTRY_VERIFY_WITH_TIMEOUT(!busyMessageLabel(), 5000);
        QCOMPARE(p.window.pageControl()->currentWidget()->objectName(), QString("TabIntro"));
    }

    // Rows that stream in slowly are counted in the busy window; its Cancel button ends the load.
    void theBusyWindowCountsRowsAndItsCancelButtonWorks() {
        Program p;
        QVERIFY(p.started);
        // The program's own connection, used by a data set that belongs to no page.
        Connection& connection = p.window.session().connection();
        DataSet rows(&connection);
        BusyView during;
        QTimer::singleShot(1500, [&] {
            during = busyView();
            if (QLabel* label = busyMessageLabel()) {
                saveShot(*label->window(), "busy_wait_rows");
                QTest::mouseClick(child<QPushButton>(*label->window(), "btnBusyCancel"), Qt::LeftButton);
            }
        });
        QString cancelled;
        try {
            // 200000 rows at 0.00002 s each ask for at least 4 s of sleep, so rows are still
            // arriving when the timer fires at 1.5 s.
            rows.openStatement("SELECT g, repeat('x', 200) AS pad, pg_sleep(0.00002) AS pause "
                               "FROM generate_series(1, 200000) g",
                               {});
        } catch (const DbError& e) {
            // Any other error puts its own text here and a load that runs to its end leaves it
            // empty, so the comparison below fails in both cases and shows which it was.
            cancelled = e.cancelled() ? "Cancelled" : e.message();
        }
        QCOMPARE(cancelled, QString("Cancelled"));
        QVERIFY(during.shown);
        QCOMPARE(during.message, QString("Waiting for the database server ..."));
        // Only the ending is compared, as the count depends on the speed of the machine.
        QVERIFY2(during.rows.endsWith(" rows received"), qPrintable(during.rows));
        QVERIFY(!rows.isOpen());
        QVERIFY(!busyMessageLabel());
        // A query on the same connection shows that the cancelled statement left it usable.
        QCOMPARE(connection.queryValue("SELECT 11").toInt(), 11);
    }
};

QTEST_MAIN(BusyWaitTest)
#include "test_busy_wait.moc"
