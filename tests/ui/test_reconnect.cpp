#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "support/widget_reach.h"
#include "widgets/data_grid_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// The whole program on the demo server as the public account.
class Program {
public:
    Program() {
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        window.resize(1400, 900);
        window.show();
        started = window.startUp();
        prompter.messages.clear();
    }

    CatalogPage& catalog() { return *window.pages().catalog(); }
    DataGridView* grid() { return catalog().grid(); }

    ShellTestEnv env;
    ScriptedPrompter prompter;
    MainWindow window;
    bool started = false;
};

// What the user sees of the catalog tab: the tab, the count, the rows in their order, the row
// picked and how far the grid is scrolled (its top row and its left edge).
struct CatalogView {
    QString tab;
    QString count;
    QStringList ids;
    QString currentId;
    QString topId;
    int top = -1;
    int left = -1;
    bool operator==(const CatalogView&) const = default;
};

CatalogView catalogView(Program& p) {
    CatalogView view;
    view.tab = p.window.pageControl()->currentWidget()->objectName();
    view.count = child<QLabel>(p.window, "lblImpCount")->text();
    DataGridView* grid = p.grid();
    const int column = grid->findColumnByField("ImplementationID");
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        view.ids << grid->model()->index(row, column).data().toString();
    view.currentId = view.ids.value(grid->currentIndex().row());
    view.topId = view.ids.value(grid->rowAt(0));
    view.top = grid->verticalScrollBar()->value();
    view.left = grid->horizontalScrollBar()->value();
    return view;
}

QString describe(const CatalogView& v) {
    return QStringLiteral("%1 | %2 | current %3 | top %4 (%5) | left %6 | %7")
        .arg(v.tab, v.count, v.currentId, v.topId)
        .arg(v.top)
        .arg(v.left)
        .arg(v.ids.join(','));
}

// Clicks the column title and, in the "Filter Column" dialog, unticks the one value.
void filterOut(ScriptedPrompter& prompts, DataGridView* grid, const char* field, const QString& value) {
    prompts.onDialog("FilterColumnDialog", tickAndOkay({value}, false));
    clickTitle(grid, QString::fromLatin1(field));
}

// A double-click on the row's cell in the middle of the grid, which needs no scrolling.
void doubleClickInView(DataGridView* grid, int row) {
    const QModelIndex cell = grid->model()->index(row, grid->columnAt(grid->viewport()->width() / 2));
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The last statement a backend ran, as the server shows it (cut to the server's display length).
QString lastStatement(int pid) {
    Connection super;
    superuserConnect(super, "postgres");
    const QString query =
        super.queryValue("SELECT query FROM pg_stat_activity WHERE pid = $1", {pid}).toString();
    return query.isEmpty() ? QStringLiteral("(none)") : query;
}

} // namespace

class ReconnectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogTabIsFetchedAgainAsTheUserLeftIt_data() {
        QTest::addColumn<bool>("duringLoad");
        QTest::newRow("backend ended while idle") << false;
        QTest::newRow("backend ended during a load") << true;
    }

    // The backend ends (idle, or while the catalog row's cost-effectiveness values wait for a
    // locked table); the next double-click reconnects, and the catalog tab shows its rows fetched again with
    // the same filter, sort, row picked and scroll position.
    void catalogTabIsFetchedAgainAsTheUserLeftIt() {
        QFETCH(bool, duringLoad);
        Program p;
        QVERIFY(p.started);
        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Implementations));
        DataGridView* grid = p.grid();
        DataSet& catalog = *grid->dataSet();
        QVERIFY(catalog.isOpen());
        const int all = catalog.recordCount();
        const QString pa = catalog.field("PA").asString(catalog.recordAt(0));
        filterOut(p.prompter, grid, "PA", pa);
        QVERIFY(catalog.recordCount() < all);
        grid->sortByColumn("MeasureID");
        QVERIFY2(catalog.recordCount() >= 30, qPrintable(QString::number(catalog.recordCount())));
        grid->verticalScrollBar()->setValue(10);
        const QModelIndex picked = grid->model()->index(grid->rowAt(0) + 4, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(picked).center());
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum() / 2);
        const CatalogView before = catalogView(p);
        QCOMPARE(before.currentId, catalog.field("ImplementationID").asString(catalog.currentRecord()));
        QVERIFY(before.top > 0 && before.left > 0);
        QVERIFY(!before.ids.contains(QString()));
        saveShot(p.window, "reconnect_catalog_before");

        Connection& connection = p.window.session().connection();
        const int pid = connection.backendPid();
        if (duringLoad) {
            Connection locker;
            superuserConnect(locker, "exante");
            locker.exec(
                "BEGIN; LOCK TABLE costeff.\"CEV\", exante.\"EnergyImpact\" IN ACCESS EXCLUSIVE MODE");
            int ended = 0;
            QTimer killer;
            connect(&killer, &QTimer::timeout, [&] {
                Connection super;
                superuserConnect(super, "postgres");
                ended += super
                             .queryValue("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                         "WHERE pid = $1 AND wait_event_type = 'Lock'",
                                         {pid})
                             .toInt();
                if (ended > 0)
                    killer.stop();
            });
            killer.start(100);
            doubleClickInView(grid, picked.row());
            killer.stop();
            locker.rollback();
            QCOMPARE(ended, 1);
            QVERIFY(!connection.isConnected());
            QVERIFY2(p.prompter.messages.contains("connection lost"),
                     qPrintable(p.prompter.messages.join("\n")));
            const CatalogView failed = catalogView(p);
            QVERIFY2(failed == before, qPrintable(describe(failed) + "\n" + describe(before)));
        } else {
            QCOMPARE(terminateBackend(pid), 1);
        }
        p.prompter.messages.clear();

        doubleClickInView(grid, picked.row());
        QVERIFY(connection.isConnected());
        const int newPid = connection.backendPid();
        QVERIFY(newPid != pid);
        // Fetched again on the new connection once the double-click's own work was done.
        QTRY_VERIFY_WITH_TIMEOUT(catalog.sql().startsWith(lastStatement(newPid)), 5000);
        const CatalogView after = catalogView(p);
        QVERIFY2(after == before, qPrintable(describe(after) + "\n" + describe(before)));
        QCOMPARE(p.prompter.messages.count("connection lost"), duringLoad ? 0 : 1);
        saveShot(p.window, duringLoad ? "reconnect_catalog_after_load" : "reconnect_catalog_after_idle");
    }
};

QTEST_MAIN(ReconnectTest)
#include "test_reconnect.moc"
