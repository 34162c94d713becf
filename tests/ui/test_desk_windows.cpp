// What a user at a small desk sees of the windows: tab captions, tool windows that stay with the
// main window, the cost-effectiveness and technology table windows on a 1024x768 screen.
#include "app/cev_host_qt.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/measure_list.h"
#include "browse/measures_page.h"
#include "classify/classification_page.h"
#include "comments/comments_window.h"
#include "costeff/cev_table_window.h"
#include "impacts/chart_window.h"
#include "impacts/impacts_page.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "tech/tech_table_window.h"
#include "tech/technologies_page.h"
#include "widgets/data_grid_view.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// Stands in for the user's answer to a scripted dialog: it accepts without touching a field, so
// the dialog goes through with whatever it already holds. Tests that must type something register
// a lambda instead.
int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

// The operator with every tab shown: the most crowded tab bar there is.
class Program {
public:
    // The settings are written and the dialog answer registered before startUp() runs, because
    // both must be in place by the time it needs them. A test gets a window that is already
    // started and shown.
    Program() {
        env.writeIni(QStringLiteral("[LogIn]\nUser=TARNop\nPassword=%1\n[ScreenOptions]\nScreenOption=All\n")
                         .arg(demoAccount("OperatorPassword")));
        prompter.onDialog("TfrmStartUp", acceptDialog);
        // The result is kept rather than checked here, because a failing QVERIFY would only leave
        // the constructor and the test would go on. Each test that makes a Program therefore
        // verifies started first.
        started = window.startUp();
        window.show();
        // Drops whatever start-up reported, so a test that expects no messages sees only those its
        // own steps caused.
        prompter.messages.clear();
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the environment and the prompter exist before the window and outlive it.
    ShellTestEnv env;
    ScriptedPrompter prompter;
    MainWindow window;
    bool started = false;
};

// The part of the tab bar not covered by its scroll buttons.
QRect tabsInView(const QTabBar* bar) {
    // Starts from the whole bar and pulls the right edge in to just before the leftmost visible
    // button; the minimum makes the order of the buttons irrelevant. With a bar 1000 wide and
    // buttons at 960 and 980, the edge goes from 999 to 959 and stays there. Hidden buttons cover
    // nothing, so a bar without scrolling keeps its full width.
    QRect view = bar->rect();
    for (const QToolButton* button : bar->findChildren<QToolButton*>())
        if (button->isVisible())
            view.setRight(std::min(view.right(), button->geometry().left() - 1));
    return view;
}

bool isToolOfMainWindow(const QWidget* w, const MainWindow& main) {
    // The type is compared under the mask because Qt::Tool is made of several bits that it shares
    // with other window types, so testing single bits would let those through. The parent may be a
    // page deep inside the main window, which is why its window() is compared and not the parent
    // itself. A null widget gives false.
    return w && w->isWindow() && (w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool && w->parentWidget() &&
           w->parentWidget()->window() == &main;
}

// The width a bold header title needs to be drawn whole.
int titleWidth(const QHeaderView* header, const QString& title) {
    // A copy of the header's font is made bold, so the header itself is unchanged. Measuring with
    // the plain font would give a smaller width and let a clipped bold title pass.
    QFont bold = header->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. Each test, and each row of it, builds its own environment and main
// window, so nothing carries over and the order of the tests does not matter.
class DeskWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabCaptionsReadInFullAtEveryWidth_data() {
        QTest::addColumn<int>("width");
        for (int width : {1024, 1100, 1280})
            QTest::newRow(qPrintable(QString::number(width))) << width;
    }

    // Whichever tab is picked, it scrolls into view whole; no caption is shortened, so no two
    // read alike.
    void tabCaptionsReadInFullAtEveryWidth() {
        QFETCH(int, width);
        Program p;
        QVERIFY(p.started);
        // The window is ten pixels narrower than the width in the row, so 1024 gives 1014.
        p.window.resize(width - 10, 700);
        QTabWidget* tabs = p.window.pageControl();
        QTabBar* bar = tabs->tabBar();
        // Indexes of the visible tabs are collected because a hidden tab still counts in count()
        // and keeps its index.
        QList<int> shown;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                shown << i;
        QCOMPARE(shown.size(), 11); // all but "Add Measure"
        QCOMPARE(bar->elideMode(), Qt::ElideNone);
        QList<int> order = shown;
        // The first pass only moves to the right. The extra visits jump back to the first tab,
        // across to the last and back again, so scrolling over the whole bar is tried both ways:
        // 11 tabs make 14 visits.
        order << shown.first() << shown.last() << shown.first();
        for (int i : order) {
            // A user cannot pick a disabled tab, so it need not scroll into view.
            if (!tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            // Lets the event loop run so that layout and scrolling settle before the tab's
            // position is read.
            QTest::qWait(50);
            const QRect tab = bar->tabRect(i);
            QVERIFY2(tabsInView(bar).contains(tab),
                     qPrintable(QStringLiteral("\"%1\" at %2..%3, tabs shown up to %4")
                                    .arg(tabs->tabText(i))
                                    .arg(tab.left())
                                    .arg(tab.right())
                                    .arg(tabsInView(bar).right())));
            // The ampersand marks the shortcut letter and is not drawn, so it must not count
            // towards the width. tabText() returns a copy, so removing it leaves the real caption
            // alone.
            QVERIFY(tab.width() >= bar->fontMetrics().horizontalAdvance(tabs->tabText(i).remove('&')));
        }
        saveShot(p.window, QStringLiteral("desk_tabs_%1").arg(width));
    }

    // The technology table, the comments window, the chart and the cost-effectiveness window are
    // tool windows of the main window (kept above it, minimised with it); their "on top" toggle
    // keeps them so.
    void toolWindowsBelongToTheMainWindow() {
        Program p;
        QVERIFY(p.started);
        PageHub& pages = p.window.pages();

        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Technologies));
        pages.technologies()->btnTechTableClick(true);
        TechTableWindow* table = pages.technologies()->techTableWindow();
        QVERIFY(isToolOfMainWindow(table, p.window));
        // Changing window flags replaces the whole set, type included, so the toggle could turn
        // the tool window into an ordinary one. That is why the same check runs before and after
        // it.
        table->toggleKeepOnTop();
        QVERIFY(table->keptOnTop());
        QVERIFY(isToolOfMainWindow(table, p.window));

        pages.menViewCommentsClick();
        QVERIFY(isToolOfMainWindow(pages.commentsWindow(), p.window));

        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Measures));
        // The impacts are shown first, since the chart is opened from the impacts page.
        pages.showCurrentImpacts();
        pages.impacts()->spdGraphClick();
        ChartWindow* chart = pages.impacts()->chartWindow();
        QVERIFY(isToolOfMainWindow(chart, p.window));
        chart->btnChartStayOnTopClick();
        // The hint and the window type are checked apart: the first shows that the click took
        // effect, the second that the window still belongs to the main window.
        QVERIFY(chart->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(isToolOfMainWindow(chart, p.window));

        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Implementations));
        // The window is asked for only after the load has reported success.
        QVERIFY(pages.cev()->LoadCEValues(false, false, QString()));
        QVERIFY(isToolOfMainWindow(pages.cev()->window(), p.window));
    }

    // The cost-effectiveness window fits a 1024x768 screen with room for its frame, and every column
    // is as wide as its title.
    void theCevWindowFitsASmallScreenAndShowsWholeTitles() {
        Program p;
        QVERIFY(p.started);
        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Implementations));
        QVERIFY(p.window.pages().cev()->LoadCEValues(false, false, QString()));
        CevTableWindow* cev = p.window.pages().cev()->window();
        QVERIFY(cev);
        // Takes the larger of the two minimums in each direction, since either can keep the window
        // from shrinking: a hint of 900x500 and a set minimum of 800x650 give 900x650. The limits
        // below leave 24 pixels of width and 68 of height on the 1024x768 screen.
        const QSize minimum = cev->minimumSizeHint().expandedTo(cev->minimumSize());
        QVERIFY2(minimum.width() <= 1000 && minimum.height() <= 700,
                 qPrintable(QStringLiteral("%1x%2").arg(minimum.width()).arg(minimum.height())));
        auto* grid = cev->findChild<QTableWidget*>("sgCEValues");
        const QHeaderView* header = grid->horizontalHeader();
        // Column 0 is left out of the check.
        for (int c = 1; c < grid->columnCount(); ++c) {
            const QString title = grid->horizontalHeaderItem(c)->text();
            // Four pixels are asked for beyond the bare text, so a title of 90 pixels needs a
            // column of at least 94.
            QVERIFY2(header->sectionSize(c) >= titleWidth(header, title) + 4,
                     qPrintable(QStringLiteral("\"%1\": %2 px").arg(title).arg(header->sectionSize(c))));
        }
        saveShot(*cev, "desk_cev_window");
    }

    // Each row ties a tab to the object names of its grid and detail field and to the data field
    // both must agree on. The tab travels as an int, and the test casts it back to MainTab.
    void everyTabShowsItsCurrentRowOnFirstView_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("detail");
        QTest::newRow("catalog") << int(MainTab::Implementations) << "dbg_Implement"
                                 << "ImplementationID"
                                 << "ledImpID";
        QTest::newRow("measures") << int(MainTab::Measures) << "dbG_MeasList"
                                  << "MeasureID"
                                  << "ledMeasID";
        QTest::newRow("costs") << int(MainTab::TechnologyCosts) << "dbg_Costs"
                               << "MeasCostID"
                               << "ledCostID";
    }

    // The first time a tab is shown its detail panel already shows the grid's current row, without a
    // click on a row.
    void everyTabShowsItsCurrentRowOnFirstView() {
        QFETCH(int, tab);
        QFETCH(QString, grid);
        QFETCH(QString, field);
        QFETCH(QString, detail);
        Program p;
        QVERIFY(p.started);
        p.window.pageControl()->setCurrentWidget(p.window.tab(static_cast<MainTab>(tab)));
        auto* view = p.window.findChild<DataGridView*>(grid);
        QVERIFY(view);
        // Retries while the event loop runs, so a grid that fills a little after the tab change
        // still passes.
        QTRY_VERIFY(view->model()->rowCount() > 0);
        // Nothing has been clicked, so a valid index here must have been set by the program
        // itself.
        const QModelIndex current = view->currentIndex();
        QVERIFY2(current.isValid(), "a row is current");
        // The column is found by its field name, so the check does not depend on the order of the
        // columns.
        const QString id =
            view->model()->index(current.row(), view->findColumnByField(field)).data().toString();
        // Without this an empty cell and an empty detail field would compare equal and the test
        // would prove nothing.
        QVERIFY(!id.isEmpty());
        auto* edit = p.window.findChild<QLineEdit*>(detail);
        QVERIFY(edit);
        QCOMPARE(edit->text(), id);
        saveShot(p.window, "desk_first_view_" + QString(QTest::currentDataTag()));
    }

    // The number is the column of the count in the technology type grid; the tab is given by its
    // object name here, since that is what the test reads from the page in front.
    void aClassificationCountOpensATabShowingItsCurrentRow_data() {
        QTest::addColumn<int>("countColumn");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("detail");
        QTest::newRow("catalog") << 3 << "TabMeasImp"
                                 << "dbg_Implement"
                                 << "ImplementationID"
                                 << "ledImpID";
        QTest::newRow("measures") << 4 << "TabMeasures"
                                  << "dbG_MeasList"
                                  << "MeasureID"
                                  << "ledMeasID";
        QTest::newRow("costs") << 5 << "TabCosts"
                               << "dbg_Costs"
                               << "MeasCostID"
                               << "ledCostID";
    }

    // A double-click on a count of the technology types opens the tab filtered to that type, its
    // panel showing the current row.
    void aClassificationCountOpensATabShowingItsCurrentRow() {
        QFETCH(int, countColumn);
        QFETCH(QString, tab);
        QFETCH(QString, grid);
        QFETCH(QString, field);
        QFETCH(QString, detail);
        Program p;
        QVERIFY(p.started);
        ClassificationPage* classes = p.window.pages().classification();
        DataSet& types = classes->tables().dataSet(ClassGrid::TechType);
        // Moves the data set to the type, and its record number then serves directly as the grid
        // row. This relies on the grid showing the records in the data set's order, both counted
        // from zero.
        QVERIFY(types.locate("TechType", "LED_Fix"));
        auto* typeGrid = classes->grid(ClassGrid::TechType);
        const QModelIndex count = typeGrid->model()->index(types.recNo(), countColumn);
        // A cell outside the visible part has no place a click could hit, so it is scrolled into
        // view before its rectangle is read.
        typeGrid->scrollTo(count);
        const QPoint at = typeGrid->visualRect(count).center();
        // The single click comes first because Qt's item views accept a double-click only on the
        // cell that was pressed last. Both go to the viewport, as visualRect() gives viewport
        // coordinates.
        QTest::mouseClick(typeGrid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(typeGrid->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(p.window.pageControl()->currentWidget()->objectName(), tab);
        auto* view = p.window.findChild<DataGridView*>(grid);
        QTRY_VERIFY(view->model()->rowCount() > 0);
        const QModelIndex current = view->currentIndex();
        QVERIFY2(current.isValid(), "a row is current");
        const QString id =
            view->model()->index(current.row(), view->findColumnByField(field)).data().toString();
        QCOMPARE(p.window.findChild<QLineEdit*>(detail)->text(), id);
    }

    // "Log In..." in the Tools menu (beside the database choice) runs the log-in dialog; a reviewer who
    // may write gets "View Comments Window" at once, and the status bar names him.
    void logInFromTheMenuAppliesTheReviewersRights() {
        // Set up by hand instead of through Program, because this test must start as the public
        // account and not as the operator from the settings file.
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        w.show();
        auto* comments = w.findChild<QAction*>("menComments");
        QVERIFY2(!comments->isEnabled(), "the public account reads no comments window");
        auto* logIn = w.findChild<QAction*>("menLogIn");
        QVERIFY(logIn);
        // The action's parent is taken to be its menu; the cast gives null for any other parent,
        // and the next check catches that.
        auto* menu = qobject_cast<QMenu*>(logIn->parent());
        QVERIFY(menu);
        const QList<QAction*> entries = menu->actions();
        QVERIFY2(std::any_of(entries.begin(), entries.end(),
                             [](const QAction* a) { return a->text() == "Select database"; }),
                 "in the menu of the database choice");
        const QString user = demoReviewer("WriterUser");
        // The answer fills in the dialog's own fields before accepting, as a user would. It
        // captures by reference, which holds because the dialog is run from trigger() while this
        // test's variables are still alive.
        prompter.onDialog("TServerDiag", [&](QDialog& d) {
            d.findChild<QLineEdit*>("ledUserName")->setText(user);
            d.findChild<QLineEdit*>("ledPassWord")->setText(demoReviewer("WriterPassword"));
            return int(QDialog::Accepted);
        });
        logIn->trigger();
        QVERIFY2(prompter.dialogsShown.contains("TServerDiag"), qPrintable(prompter.dialogsShown.join(",")));
        QVERIFY(w.session().connection().isConnected());
        QVERIFY2(comments->isEnabled(), "the reviewer's rights apply without a restart");
        QVERIFY2(w.statusBar()->currentMessage().contains("User name: " + user + " (can write comments)"),
                 qPrintable(w.statusBar()->currentMessage()));
        // The writing reviewer has level 3; after the second log-in below the public account is
        // back at level 1.
        QCOMPARE(w.session().userLevel(), 3);

        // And back to the public account: the window's menu entry goes again.
        prompter.onDialog("TServerDiag", [&](QDialog& d) {
            d.findChild<QLineEdit*>("ledUserName")->setText("rezavavev");
            d.findChild<QLineEdit*>("ledPassWord")->setText(demoAccount("PublicPassword"));
            return int(QDialog::Accepted);
        });
        logIn->trigger();
        QVERIFY(w.session().connection().isConnected());
        QVERIFY(!comments->isEnabled());
        QCOMPARE(w.session().userLevel(), 1);
    }

    // A catalog double-click shows the values without a box and leaves the main window as it was: the
    // catalog tab in front, the measure list with the user's filter and measure, while the window is
    // open and after it closed.
    void aCatalogDoubleClickLeavesTheMainWindowAsItWas() {
        Program p;
        QVERIFY(p.started);
        PageHub& pages = p.window.pages();
        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Measures));
        MeasureList& list = pages.measures()->list();
        QVERIFY(list.isOpen());
        const int all = list.measures().recordCount();
        list.filterColumn("TechGroup", {"Ltg_Int"});
        const int filtered = list.measures().recordCount();
        // Proves that the filter removed something and left more than one record, so there is one
        // to pick besides the first. If nothing were filtered out, a lost filter would go
        // unnoticed below.
        QVERIFY(filtered > 1 && filtered < all);
        list.measures().setRecNo(1);
        // Kept as a copy, to compare with the panel after the double-click.
        const QString picked = list.panel().measureId.text;
        QVERIFY(!picked.isEmpty());

        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Implementations));
        DataSet& catalog = pages.catalog()->list().dataSet();
        QVERIFY(catalog.locate("ImplementationID", "SCE00047")); // its costs do not suit it: remarks
        // Position and count are noted before the double-click. The data set itself is held by
        // reference, so the later comparisons read its current state.
        const int catalogRow = catalog.recNo();
        const int catalogRows = catalog.recordCount();
        DataGridView* grid = pages.catalog()->grid();
        const QPoint at = grid->visualRect(grid->model()->index(catalogRow, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        CevTableWindow* cev = pages.cev()->window();
        QVERIFY2(cev && cev->isVisible(), "the values are shown");
        // The chosen entry has remarks to make, which is what gives this check its force: they
        // must not come up in a message box.
        QVERIFY2(p.prompter.messages.isEmpty(), qPrintable(p.prompter.messages.join("\n")));
        // A failing check returns only from this lambda: the test is marked as failed but carries
        // on with the next step. The text passed in appears only when the filter count is wrong.
        const auto unchanged = [&](const char* when) {
            QCOMPARE(p.window.pageControl()->currentWidget(), p.window.tab(MainTab::Implementations));
            QCOMPARE(catalog.recNo(), catalogRow);
            QCOMPARE(catalog.recordCount(), catalogRows);
            QVERIFY2(list.measures().recordCount() == filtered, when);
            QCOMPARE(list.panel().measureId.text, picked);
            QCOMPARE(list.measures().recNo(), 1);
        };
        unchanged("with the window open");
        cev->close();
        unchanged("after the window closed");
    }

    // The technology table shows each parameter name and value whole.
    void theTechnologyTableShowsWholeParametersAndValues() {
        Program p;
        QVERIFY(p.started);
        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Technologies));
        p.window.pages().technologies()->btnTechTableClick(true);
        TechTableWindow* window = p.window.pages().technologies()->techTableWindow();
        // Column widths and the viewport size are final only once the window has been laid out and
        // shown, so the measuring below waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTableWidget* table = window->table();
        // With no rows the loops below would pass without checking anything.
        QVERIFY(table->rowCount() > 0);
        for (int c : {1, 2})
            for (int r = 0; r < table->rowCount(); ++r) {
                const QString text = table->item(r, c)->text();
                // Eight pixels on top of the text allow for the cell's margins: a text of 100
                // pixels needs a column of 108.
                QVERIFY2(table->columnWidth(c) >= table->fontMetrics().horizontalAdvance(text) + 8,
                         qPrintable(QStringLiteral("\"%1\" in %2 px").arg(text).arg(table->columnWidth(c))));
            }
        const QRect description = table->visualRect(table->model()->index(0, 3));
        // In a viewport 600 wide a column that fills it ends at pixel 599, and 598 is still
        // accepted.
        QVERIFY(description.right() >= table->viewport()->width() - 2); // the description takes the rest
        saveShot(*window, "desk_tech_table");
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DeskWindowsTest)
#include "test_desk_windows.moc"
