#include "app/main_window.h"

#include <QTabWidget>
#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hasTheTwelvePagesInOrder() {
        vanto::MainWindow window;
        QTabWidget* tabs = window.pageControl();
        QCOMPARE(tabs->objectName(), QString("PageControl1"));
        const QStringList names{"TabIntro",   "TabClass",   "TabMeasImp",   "TabMeasures",
                                "TabAddMeas", "TabImpacts", "TabCosts",     "TabTech",
                                "TabSupport", "TabWeights", "TabXMWeights", "TabComments"};
        QCOMPARE(tabs->count(), names.size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(tabs->widget(i)->objectName(), names[i]);
        QCOMPARE(tabs->tabText(0), QString("Intro && Help  "));
        QCOMPARE(window.minimumSize(), QSize(788, 613));
        QCOMPARE(window.windowTitle(), QString("VANTO v.2.4.7"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
