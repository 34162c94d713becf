/*
 * Checks how a stack of detail sections hides and returns its parts, and how the main window shows
 * status hints. The first test follows the area's height, its "more" button and the sections'
 * visibility through one sequence, so each step builds on the one before. The second sends status
 * tip events straight to a main window that has not been started.
 */
#include "app/main_window.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "widgets/detail_sections_widget.h"

#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// The fixed height makes the area's total predictable.
QLabel* section(const QString& text, int height) {
    auto* l = new QLabel(text);
    l->setFixedHeight(height);
    return l;
}

} // namespace

class DetailSectionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sectionsHideAndComeBackInOrder() {
        ScriptedPrompter prompter;
        auto* fixed = section("Measure", 80);
        DetailSectionsWidget area(fixed);
        QLabel* two = section("Section 2", 40);
        QLabel* three = section("Section 3", 50);
        QLabel* four = section("Section 4", 60);
        for (QLabel* s : {two, three, four})
            area.addSection(s);
        area.show();
        // The six extra pixels belong to the area as a whole, not to each section: with two
        // sections hidden the sum is 80 + 40 + 6 = 126.
        QCOMPARE(area.areaHeight(), 80 + 40 + 50 + 60 + 6);
        QVERIFY(area.showMoreButton()->isHidden());
        area.hideSection(four);
        area.hideSection(three);
        QCOMPARE(area.areaHeight(), 80 + 40 + 6);
        QCOMPARE(area.height(), 126);
        QVERIFY(!area.showMoreButton()->isHidden());
        QVERIFY(!three->isVisible());
        saveShot(area, "detail_sections");
        // One click brings back a single section, the upper of the two hidden ones, so the
        // original order is kept; the button stays useful until none is hidden.
        area.showMoreButton()->click();
        QVERIFY(three->isVisible());
        QVERIFY(!four->isVisible());
        area.showAllSections();
        QVERIFY(four->isVisible());
        QVERIFY(area.showMoreButton()->isHidden());
        QVERIFY(prompter.messages.isEmpty());
        QLabel stranger("not a section");
        // A widget that was never added is reported through the prompter and changes nothing else
        // checked here.
        area.hideSection(&stranger);
        QCOMPARE(prompter.messages, QStringList({"attempting to hide unknown panel"}));
    }

    void theStatusBarShowsTheLongPartOfTheCurrentHint() {
        ShellTestEnv env;
        MainWindow w;
        QStatusTipEvent hint("Short|The long part of the hint");
        // sendEvent() delivers at once, so the message can be read on the next line. The text
        // before the bar is dropped; a hint without a bar, as below, is shown whole.
        QCoreApplication::sendEvent(&w, &hint);
        QCOMPARE(w.statusBar()->currentMessage(), QString("The long part of the hint"));
        QStatusTipEvent plain("Help for current screen");
        QCoreApplication::sendEvent(&w, &plain);
        QCOMPARE(w.statusBar()->currentMessage(), QString("Help for current screen"));
    }
};

QTEST_MAIN(DetailSectionsTest)
#include "test_detail_sections.moc"
