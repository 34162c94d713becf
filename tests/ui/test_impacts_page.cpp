/*
 * Drives the impacts page and its chart window through their widgets, found by object name,
 * against a live demo database. One measure list is loaded up front and shared by both tests;
 * sourceFor moves it to a measure and hands its panel to the page, which then loads the matching
 * impacts. Expected row counts are queried from the same database, while texts and chart sizes are
 * fixed values. Dialogs and questions are answered by a ScriptedPrompter, whose replies have to be
 * queued before the click that needs them.
 */
#include "browse/measure_list.h"
#include "impacts/chart_window.h"
#include "impacts/impacts_page.h"
#include "support/demo_connection.h"
#include "support/pg_env.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "support/widget_reach.h"
#include "widgets/data_grid_view.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// Searches the whole subtree of the widget by object name. A missing widget ends the test program
// at once: QVERIFY works only in functions returning void, so a helper that returns a pointer
// can't use it, and a null would crash the caller.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (c == nullptr)
        qFatal("no child %s", name);
    return c;
}

QString text(QWidget& page, const char* edit) {
    return child<QLineEdit>(page, edit)->text();
}

} // namespace

// Qt Test runs all slots on one object, so the connection, the log and the position of the measure
// list carry over from one test to the next. Each test therefore picks its own measure through
// sourceFor.
class ImpactsPageTest : public QObject {
    Q_OBJECT

    Connection db;
    SelectionOptions options;
    SqlLog log;
    ColorScheme colors = ColorScheme::defaults();
    // Created in initTestCase, once the connection is open. As the last member it is destroyed
    // first, ahead of the connection, options, log and colours it was given pointers to.
    std::unique_ptr<MeasureList> measures;

    // Hands out pointers to the members, not copies, so the measure list and the pages built from
    // it share one set of options and one log.
    BrowseServices services() {
        BrowseServices s;
        s.connection = &db;
        s.options = &options;
        s.sqlLog = &log;
        s.colors = &colors;
        return s;
    }

    // The measure panel on a measure and qualifier, as the measures tab hands it over.
    MeasureImpactSource sourceFor(const QString& measureID, const QString& qualifier) {
        QString msg;
        // Moves the shared list to the measure and qualifier; the source is then taken from its
        // panel, so the order matters. A measure that can't be loaded ends the program with the
        // list's own message.
        if (!measures->loadImpMeasure(measureID, qualifier, msg))
            qFatal("measure %s: %s", qPrintable(measureID), qPrintable(msg));
        return impactSourceFor(measures->panel(), options);
    }

    // A result that isn't a number converts to 0, which the check for more than one row would
    // catch.
    int storedCount(const QString& sql) { return db.queryValue(sql).toInt(); }

private Q_SLOTS:
    // Runs once before the tests. A skip here skips both of them, so an empty impacts table
    // doesn't count as a failure.
    void initTestCase() {
        test::connectAsPublic(db);
        if (db.queryValue("SELECT count(*) FROM exante.\"EnergyImpact\"").toLongLong() == 0)
            QSKIP("no demo data");
        // Set before the list is built and loaded, since the list is handed this same object.
        options.notAvailable = options.statusOther = true;
        options.component = options.basis = options.measTypeOther = true;
        measures = std::make_unique<MeasureList>(services());
        QVERIFY(measures->load());
    }

    // Walks one page through load, filter, reload, links and panels. Each stage starts from the
    // state the previous one left, so a stage can't be moved or dropped without checking those
    // after it.
    void loadShowsTheCountTheHeaderAndTheFirstRow() {
        ScriptedPrompter prompts;
        ImpactsPage page(services());
        page.resize(1300, 820);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // A spy records only what is emitted after it is made, so it has to exist before the load.
        QSignalSpy tabRequests(&page, &ImpactsPage::impactsTabRequested);

        page.sbGetEnImpactsClick(sourceFor("RCLW-001", "Tier2"), false);
        // Repeats in SQL the conditions the page is expected to apply. The measure RCLW-001 with
        // qualifier Tier2 corresponds to the impact ID RCLW-001-T2.
        const int rows = storedCount("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" "
                                     "= 'RCLW-001-T2' AND \"Version\" "
                                     "= 'ExAnte2015' AND \"Flag\" > 0 AND \"PA\" IN ('SDG', 'Any') AND "
                                     "\"BldgVint\" IN ('New','Ex','Any')");
        // A single row would leave nothing for the later filter to narrow.
        QVERIFY(rows > 1);
        QCOMPARE(child<QLabel>(page, "lblEnCount")->text(), QString("count: %1").arg(rows));
        QCOMPARE(page.grid()->model()->rowCount(), rows);
        QCOMPARE(tabRequests.count(), 1);
        QCOMPARE(text(page, "ledEnMeasureID"), QString("RCLW-001"));
        QCOMPARE(text(page, "ledEnQual"), QString("Tier2"));
        QCOMPARE(text(page, "ledEnVersion"), QString("ExAnte2015"));
        QCOMPARE(text(page, "ledResultType"), QString(" Direct"));
        QCOMPARE(text(page, "ledEnergyImpactID"), QString("RCLW-001-T2"));
        // The log shows the statement as sent, with the values of its parameters below it.
        const QStringList logged = log.lines();
        // The measure list was loaded with this same log, yet the impacts statement has to stand
        // at its start.
        QCOMPARE(logged.first(), QString("-- SQL for retrieving EnergyImpacts for RCLW-001-T2"));
        // The blank after $1 keeps $10 and the like from matching.
        QVERIFY(logged.join('\n').contains("\"EnergyImpactID\" = $1 ")); // sent parameterised
        QVERIFY2(logged.contains("-- $1 = 'RCLW-001-T2'"), qPrintable(logged.join('\n')));
        QVERIFY2(logged.contains("-- $2 = 'ExAnte2015'"), qPrintable(logged.join('\n')));
        // First row: PA Any, DMo, CZ01 with APreWBkWh 95.86 and AStdEU 65.19 / 0.00847 / 7.7096.
        QCOMPARE(text(page, "edCA_WB_kWh"), QString("95.9"));
        // Numbers are expected with three significant digits: 65.19 becomes 65.2, 7.7096 becomes
        // 7.71, and 0.00847 already has three.
        QCOMPARE(text(page, "edCD_EU_kWh"), QString("65.2"));
        QCOMPARE(text(page, "edCD_EU_kW"), QString("0.00847"));
        QCOMPARE(text(page, "edCD_EU_therm"), QString("7.71"));
        QCOMPARE(text(page, "ledLoc"), QString("Climate Zone 1"));
        QCOMPARE(text(page, "ledNum"), QString("1.00"));
        QCOMPARE(child<QLabel>(page, "lblPerNorm")->text(), QString("All impacts are \"per Each\""));
        QVERIFY(child<QPushButton>(page, "btnGraph")->isEnabled());
        QVERIFY(prompts.messages.isEmpty());

        // A filter through the grid's title narrows the rows and the count.
        const int sdgRows = storedCount(
            "SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = 'RCLW-001-T2' AND "
            "\"Version\" "
            "= 'ExAnte2015' AND \"Flag\" > 0 AND \"PA\" = 'SDG' AND \"BldgVint\" IN ('New','Ex','Any')");
        // The dialog opens inside clickTitle, so its handler has to be in place before the click.
        prompts.onDialog("FilterColumnDialog", tickAndOkay({"SDG"}));
        clickTitle(page.grid(), "PA");
        QCOMPARE(prompts.dialogsShown, QStringList{"FilterColumnDialog"});
        QCOMPARE(child<QLabel>(page, "lblEnCount")->text(), QString("count: %1").arg(sdgRows));
        saveShot(page, "impacts_page_filtered");
        // Choosing the columns keeps the filter.
        prompts.onDialog("SelectColumnsDialog", [](QDialog& dialog) {
            // Accepts the columns as they stand, so the filter alone could make a difference to
            // the count.
            dialog.findChild<QPushButton*>("btnOkay")->click();
            return dialog.result();
        });
        page.grid()->selectColumnsAction()->trigger();
        QCOMPARE(prompts.dialogsShown.last(), QString("SelectColumnsDialog"));
        QCOMPARE(child<QLabel>(page, "lblEnCount")->text(), QString("count: %1").arg(sdgRows));
        // The column is looked up by its field, so the check doesn't depend on its position.
        QCOMPARE(page.grid()->columns()[page.grid()->findColumnByField("PA")].titleState,
                 TitleState::Filtered);
        child<QToolButton>(page, "imgEnRemoveFilt")->click();
        QCOMPARE(child<QLabel>(page, "lblEnCount")->text(), QString("count: %1").arg(rows));

        // "Include extended Measure info" loads again and clears the filters.
        prompts.onDialog("FilterColumnDialog", tickAndOkay({"SDG"}));
        clickTitle(page.grid(), "PA");
        QCOMPARE(child<QLabel>(page, "lblEnCount")->text(), QString("count: %1").arg(sdgRows));
        child<QCheckBox>(page, "cbExtendedInfo")->click();
        QCOMPARE(child<QLabel>(page, "lblEnCount")->text(), QString("count: %1").arg(rows));
        QCOMPARE(page.grid()->columns()[2].titleState, TitleState::Normal);
        QCOMPARE(text(page, "edCA_WB_kWh"), QString("95.9"));

        // The header's measure ID leads back to the measure.
        QSignalSpy measureRequests(&page, &ImpactsPage::measureRequested);
        QTest::mouseDClick(child<QLineEdit>(page, "ledEnMeasureID"), Qt::LeftButton);
        QCOMPARE(measureRequests.count(), 1);
        // The first front() is the first emission, the second its first argument.
        QCOMPARE(measureRequests.front().front().toString(), QString("RCLW-001"));

        // "Show More Info" brings the hidden panels back one by one.
        QVERIFY(child<QWidget>(page, "enPan2")->isVisible());
        // One of the three panels is open from the start, so two clicks bring back the rest, and
        // the button hides itself once nothing is left to show.
        QVERIFY(!child<QWidget>(page, "enPan3")->isVisible());
        child<QToolButton>(page, "imgEnMore")->click();
        QVERIFY(child<QWidget>(page, "enPan3")->isVisible());
        QVERIFY(child<QToolButton>(page, "imgEnMore")->isVisible());
        child<QToolButton>(page, "imgEnMore")->click();
        QVERIFY(child<QWidget>(page, "enPan4")->isVisible());
        QVERIFY(!child<QToolButton>(page, "imgEnMore")->isVisible());
        QCOMPARE(text(page, "ledNorm"), QString("Each"));

        // The normalizing unit is looked up in its support table; the user declines to go there.
        QSignalSpy supportRequests(&page, &ImpactsPage::supportTableRequested);
        // Drops earlier messages so that the comparison sees just this question.
        prompts.messages.clear();
        prompts.answerNext(MsgAnswer::No);
        QTest::mouseDClick(child<QLineEdit>(page, "ledNorm"), Qt::LeftButton);
        QCOMPARE(prompts.messages,
                 QStringList{
                     "Table Name: NormUnit\nfor NormUnit = Each:\nDescription: Per unit installed\n\nGo to "
                     "Support table for details?"});
        QCOMPARE(supportRequests.count(), 0);
        // With Yes the page emits a request carrying the value of the clicked field, here Any.
        prompts.answerNext(MsgAnswer::Yes);
        QTest::mouseDClick(child<QLineEdit>(page, "ledHVAC"), Qt::LeftButton);
        QCOMPARE(supportRequests.count(), 1);
        QCOMPARE(supportRequests.front().front().value<SupportTableRequest>().findVal, QString("Any"));

        // "Download Options" opens and folds the side panel.
        QWidget* downloadPanel = child<QWidget>(page, "panEnFilt");
        child<QPushButton>(page, "btnEnDL")->click();
        QVERIFY(downloadPanel->width() >= 145);
        // The open panel is exactly as wide as its layout asks; folded, it keeps a width of one
        // pixel.
        QCOMPARE(downloadPanel->width(), downloadPanel->layout()->sizeHint().width());
        child<QPushButton>(page, "btnEnDL")->click();
        QCOMPARE(downloadPanel->width(), 1);
        child<QPushButton>(page, "btnEnDL")->click();
        // Gives the event loop time to lay out and paint the reopened panel before the picture is
        // taken.
        QTest::qWait(50);
        saveShot(page, "impacts_page");
    }

    // Opens the chart from a loaded page, works its controls in turn, then loads another measure
    // while it is open. chartWindow() gives the open window, and null once it has been closed and
    // freed.
    void chartStepsReloadsAndSavesAPicture() {
        ScriptedPrompter prompts;
        ImpactsPage page(services());
        page.resize(1300, 820);
        page.show();
        page.sbGetEnImpactsClick(sourceFor("RFURN-001", "Single"), false);
        QVERIFY(child<QPushButton>(page, "btnGraph")->isEnabled());
        child<QPushButton>(page, "btnGraph")->click();
        ChartWindow* chart = page.chartWindow();
        QVERIFY(chart != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        QCOMPARE(chart->windowTitle(), QString("VANTO-Chart (exante)"));
        // A tool window of the page's window: above it, minimised with it.
        QVERIFY(chart->isWindow() && chart->parentWidget() == &page);
        // The mask leaves just the window type, so hint flags such as stay-on-top don't disturb
        // the comparison.
        QCOMPARE(chart->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(chart->size(), QSize(709, 467));
        QCOMPARE(chart->minimumSize(), QSize(660, 420));
        QCOMPARE(child<QLabel>(*chart, "chtLabel")->text(), QString("Measure: RFURN-001"));
        QCOMPARE(child<QLabel>(*chart, "lblChartMsrQual")->text(), QString("Measure Qualifier: Single"));
        QCOMPARE(child<QLabel>(*chart, "lblPerUnit")->text(), child<QLabel>(page, "lblPerNorm")->text());
        QCOMPARE(chart->qchart()->series().size(), 10);

        // By building type at location IOU: one point per building type for each drawn PA series.
        QCOMPARE(child<QComboBox>(*chart, "cbXOptions")->currentText(), QString("IOU"));
        QCOMPARE(chart->series(1)->count(), 3);
        // The drawn series have to match the computed ones in chart().series index by index, empty
        // ones included.
        for (int s = 0; s < 10; ++s)
            QCOMPARE(chart->series(s)->count(), static_cast<int>(chart->chart().series[s].points.size()));
        QCOMPARE(chart->series(5)->count(), 0);
        QVERIFY(child<QCheckBox>(*chart, "cbNew")->isEnabled());
        // The box starts clear; a later step ticks it and then expects points in series 6.
        QVERIFY(!child<QCheckBox>(*chart, "cbNew")->isChecked());
        saveShot(*chart, "impact_chart");

        // Zoom to the left half and back; stay on top and back.
        auto* xAxis = static_cast<QCategoryAxis*>(chart->qchart()->axes(Qt::Horizontal).front());
        // The full range is kept before zooming, as both zoom checks are measured against it. The
        // axis pointer serves these steps only; after the redraw by location the axis is fetched
        // again.
        const double left = xAxis->min();
        const double right = xAxis->max();
        QTest::mouseClick(child<QLabel>(*chart, "panShowLeft"), Qt::LeftButton);
        // The right end has to move to the middle of the old range: an axis from 0 to 4 would now
        // end at 2.
        QVERIFY(qAbs(xAxis->max() - (left + right) / 2) < 0.05);
        QTest::mouseClick(child<QLabel>(*chart, "panShowAll"), Qt::LeftButton);
        QVERIFY(qAbs(xAxis->max() - right) < 1e-9);
        child<QToolButton>(*chart, "btnChartStayOnTop")->click();
        QVERIFY(chart->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        child<QToolButton>(*chart, "btnChartStayOnTop")->click();
        QVERIFY(!chart->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Qt hides a window when its flags are changed, so it has to be shown again; the next
        // clicks wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(chart));

        child<QToolButton>(*chart, "imgChartRight")->click();
        QCOMPARE(child<QComboBox>(*chart, "cbXOptions")->currentText(), QString("CZ01"));
        // The labels name the neighbours of the current choice: one step right of IOU is CZ01,
        // with IOU before it and CZ02 after it.
        QCOMPARE(child<QLabel>(*chart, "lblNext")->text(), QString("CZ02"));
        QCOMPARE(child<QLabel>(*chart, "lblPrev")->text(), QString("IOU"));
        QCOMPARE(chart->series(1)->count(), 3);
        child<QCheckBox>(*chart, "cbNew")->click();
        QVERIFY(chart->series(6)->count() > 0);

        // By location: one point per location.
        child<QGroupBox>(*chart, "rgXaxis")->findChildren<QRadioButton*>().front()->click();
        // The box now offers building types instead of locations, and the 17 locations become the
        // categories of the axis.
        QCOMPARE(child<QComboBox>(*chart, "cbXOptions")->currentText(), QString("SFm"));
        QCOMPARE(chart->series(1)->count(), 17);
        QCOMPARE(static_cast<QCategoryAxis*>(chart->qchart()->axes(Qt::Horizontal).front())->count(), 17);
        saveShot(*chart, "impact_chart_by_location");

        // Saving the picture: the name comes from the prompter, ".png" is added.
        QTemporaryDir dir;
        prompts.nextFileName(dir.filePath("rfurn"));
        child<QPushButton>(*chart, "btnSaveChartPng")->click();
        QFile png(dir.filePath("rfurn.png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        // Every PNG file starts with these eight bytes. Loading the image afterwards shows that
        // the rest can be decoded too.
        QCOMPARE(png.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        QImage picture(png.fileName());
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() > 300);
        QVERIFY(prompts.messages.isEmpty());

        // A row double-click while the chart is open reloads it instead of switching tabs; the
        // view button switches.
        QSignalSpy tabRequests(&page, &ImpactsPage::impactsTabRequested);
        page.sbGetEnImpactsClick(sourceFor("RCLW-001", "Tier2"), false);
        // The spy was made after the first load, so its count covers just this one.
        QCOMPARE(tabRequests.count(), 0);
        QCOMPARE(child<QLabel>(*chart, "chtLabel")->text(), QString("Measure: RCLW-001"));
        QCOMPARE(child<QLabel>(*chart, "lblPerUnit")->text(), QString("All impacts are \"per Each\""));
        page.btnViewEnImpClick(sourceFor("RCLW-001", "Tier2"));
        QCOMPARE(tabRequests.count(), 1);

        // Closing frees the window; "Display Graph" makes a new one.
        chart->close();
        // QTRY_VERIFY runs the event loop while it waits, so a deletion posted by close() can take
        // place. From here on the pointer in chart must not be used.
        QTRY_VERIFY(page.chartWindow() == nullptr);
    }
};

// The class is declared in this .cpp file, so the code moc writes for its Q_OBJECT has to be
// included after it.
QTEST_MAIN(ImpactsPageTest)
#include "test_impacts_page.moc"
