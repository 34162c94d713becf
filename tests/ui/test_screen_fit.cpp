#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/measures_page.h"
#include "impacts/chart_window.h"
#include "impacts/impacts_page.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "widgets/data_grid_view.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// The screen of this run: VANTO_TEST_SCREEN is "1024x768", "1600x1000" or "3200x2000@2" (a scale
// factor of 2, which should look like 1600x1000).
struct TestScreen {
    int width = 1024;
    int height = 768;
    int scale = 1;
    QString name() const {
        return QStringLiteral("%1x%2%3").arg(width).arg(height).arg(scale > 1 ? "@2" : "");
    }
};

TestScreen testScreen() {
    TestScreen s;
    const QString spec = qEnvironmentVariable("VANTO_TEST_SCREEN", QStringLiteral("1024x768"));
    const QStringList sizeAndScale = spec.split('@');
    const QStringList size = sizeAndScale[0].split('x');
    s.width = size.value(0).toInt();
    s.height = size.value(1).toInt();
    s.scale = sizeAndScale.size() > 1 ? sizeAndScale[1].toInt() : 1;
    return s;
}

int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

// The grid rows the viewport shows whole.
int visibleRows(const QTableView* grid) {
    return grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
}

// Pairs of shown widgets of one layout that overlap on the screen.
QStringList overlapsIn(const QLayout* layout) {
    QList<QWidget*> shown;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        if (w != nullptr && w->isVisible() && !w->geometry().isEmpty())
            shown << w;
    }
    QStringList found;
    for (int a = 0; a < shown.size(); ++a) {
        for (int b = a + 1; b < shown.size(); ++b) {
            if (shown[a]->geometry().intersects(shown[b]->geometry()))
                found << shown[a]->objectName() + "/" + shown[b]->objectName() + " in " +
                             layout->parentWidget()->objectName();
        }
    }
    return found;
}

QString describe(const QWidget* w) {
    const auto* label = qobject_cast<const QLabel*>(w);
    return (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName()) +
           (label ? " \"" + label->text().left(40) + "\"" : QString());
}

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTabFitsTheScreen() {
        const TestScreen screen = testScreen();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(screen.width, screen.height) / screen.scale);
        ShellTestEnv env;
        env.writeIni("[ScreenOptions]\nScreenOption=All\n");
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(area.contains(w.geometry()), qPrintable(QString("window %1,%2 %3x%4 on %5x%6")
                                                             .arg(w.x())
                                                             .arg(w.y())
                                                             .arg(w.width())
                                                             .arg(w.height())
                                                             .arg(area.width())
                                                             .arg(area.height())));
        QTabWidget* tabs = w.pageControl();
        for (int t = 0; t < tabs->count(); ++t) {
            if (!tabs->isTabVisible(t))
                continue;
            if (tabs->widget(t)->objectName() == QLatin1String("TabImpacts"))
                w.pages().showCurrentImpacts();
            else
                tabs->setCurrentIndex(t);
            QApplication::processEvents();
            QWidget* page = tabs->currentWidget();
            const QString name = page->objectName();
            saveShot(w, "fit_" + screen.name() + "_" + name);
            QVERIFY2(w.statusBar()->isVisible(), qPrintable(name));
            QVERIFY2(QRect(QPoint(0, 0), w.size()).contains(w.statusBar()->geometry()), qPrintable(name));
            if (name == QLatin1String("TabMeasures")) {
                // The measure tree opens at its width on every screen.
                const QWidget* tree = page->findChild<QWidget*>("panMeasTree");
                QVERIFY2(std::abs(tree->width() - 260) <= 2, qPrintable(QString::number(tree->width())));
            }
            checkGrids(page, name);
            checkLayouts(page, name);
            checkLabels(page, name);
        }
    }

    void aTabWithoutItsPageSaysWhatItWillHold() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        for (const MainTab tab : {MainTab::Technologies, MainTab::InterMeasureWeights,
                                  MainTab::CrossMeasureWeights, MainTab::Comments, MainTab::AddMeasure}) {
            if (w.pages().page(tab) != nullptr)
                continue; // built meanwhile: its page replaces the line
            const auto* line = w.tab(tab)->findChild<QLabel*>("lblTabPlaceholder");
            QVERIFY2(line != nullptr, qPrintable(w.tab(tab)->objectName()));
            QVERIFY(line->text().size() > 20);
        }
        QVERIFY(w.tab(MainTab::Measures)->findChild<QLabel*>("lblTabPlaceholder") == nullptr);
    }

    void aPlacementSavedOnALargerScreenOpensOnThisOne() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        ShellTestEnv env;
        env.writeIni("[Placement]\nTop=1400\nLeft=2600\nWidth=3000\nHeight=1900\n");
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(area.contains(w.frameGeometry()));
        QVERIFY(w.width() >= w.minimumWidth());
        QVERIFY(w.height() >= w.minimumHeight());
        QVERIFY(QRect(QPoint(0, 0), w.size()).contains(w.statusBar()->geometry()));
    }

    void closingTheMainWindowClosesTheChart() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        w.show();
        w.pageControl()->setCurrentWidget(w.tab(MainTab::Measures));
        QVERIFY(w.pages().measures()->list().isOpen());
        w.pages().showCurrentImpacts();
        ImpactsPage* impacts = w.pages().impacts();
        QVERIFY(impacts->impactDataSet().recordCount() > 1);
        impacts->spdGraphClick();
        QPointer<ChartWindow> chart = impacts->chartWindow();
        QVERIFY(chart);
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(chart->geometry()));
        w.close();
        QTRY_VERIFY(chart.isNull() || !chart->isVisible());
        QVERIFY2(env.readIni().contains("VANTOokay=1"), "the settings are saved as the window closes");
    }

    void theChartLabelsWhatIsInViewAndItsPictureSaysWhatItShows() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        w.show();
        w.pageControl()->setCurrentWidget(w.tab(MainTab::Measures));
        w.pages().showCurrentImpacts();
        ImpactsPage* impacts = w.pages().impacts();
        impacts->spdGraphClick();
        QPointer<ChartWindow> chart = impacts->chartWindow();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        auto* axis = qobject_cast<QCategoryAxis*>(chart->qchart()->axes(Qt::Horizontal).value(0));
        QVERIFY(axis != nullptr);
        const QStringList all = chart->chart().choices.categories;
        QVERIFY(all.size() >= 2);
        QCOMPARE(axis->categoriesLabels(), all);
        chart->zoomTo(ChartZoom::LeftHalf);
        const QStringList zoomed = axis->categoriesLabels();
        QApplication::processEvents();
        saveShot(*chart, "fit_chart_zoomed_left");
        QVERIFY2(zoomed.size() < all.size(), qPrintable(zoomed.join(",")));
        for (const QString& label : zoomed)
            QVERIFY(axis->endValue(label) >= axis->min() && axis->endValue(label) <= axis->max());
        chart->panShowAllClick();
        QCOMPARE(axis->categoriesLabels(), all);
        QApplication::processEvents(); // the chart lays its axes out again

        QTemporaryDir dir;
        const QString file = dir.filePath("chart.png");
        QVERIFY(chart->saveChartAsPng(file));
        const QImage picture(file);
        const QImage plot = chart->chartView()->grab().toImage();
        QCOMPARE(picture.width(), plot.width());
        QVERIFY2(picture.height() > plot.height() + 3 * chart->fontMetrics().height(),
                 "three title lines above");
        QVERIFY(QFile::copy(file, "/tmp/vanto-shots/fit_chart_picture.png") ||
                QFile::exists("/tmp/vanto-shots/fit_chart_picture.png"));

        // A change of database takes the chart of the old one away.
        w.pages().databaseChanged();
        QTRY_VERIFY(chart.isNull());
    }

private:
    void checkGrids(QWidget* page, const QString& name) {
        for (const QTableView* grid : page->findChildren<QTableView*>()) {
            if (!grid->isVisible() || grid->model() == nullptr || grid->model()->rowCount() < 12)
                continue;
            QVERIFY2(
                visibleRows(grid) >= 12,
                qPrintable(
                    QString("%1 %2 shows %3 rows").arg(name, grid->objectName()).arg(visibleRows(grid))));
            QVERIFY2(grid->horizontalScrollBar()->value() == 0, qPrintable(name + " " + grid->objectName()));
        }
    }

    void checkLayouts(QWidget* page, const QString& name) {
        QStringList overlaps;
        for (const QWidget* w : page->findChildren<QWidget*>()) {
            if (w->isVisible() && w->layout() != nullptr)
                overlaps << overlapsIn(w->layout());
        }
        QVERIFY2(overlaps.isEmpty(), qPrintable(name + ": " + overlaps.join("; ")));
    }

    // A label shorter than its text is cut, unless it says so with an elision and a tooltip.
    void checkLabels(QWidget* page, const QString& name) {
        QStringList cut;
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() ||
                label->pixmap().isNull() == false)
                continue;
            if (label->width() + 1 < label->sizeHint().width() && label->toolTip().isEmpty())
                cut << describe(label) + QString(" %1<%2").arg(label->width()).arg(label->sizeHint().width());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(name + ": " + cut.join("; ")));
    }
};

int main(int argc, char* argv[]) {
    const TestScreen screen = testScreen();
    QTemporaryFile screens;
    screens.open();
    screens.write(QStringLiteral(R"({"screens":[{"name":"test","x":0,"y":0,"width":%1,"height":%2,)"
                                 R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                      .arg(screen.width)
                      .arg(screen.height)
                      .toUtf8());
    screens.flush();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName()).toLocal8Bit());
    if (screen.scale > 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(screen.scale));
    QApplication app(argc, argv);
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_screen_fit.moc"
