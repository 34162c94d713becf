#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "authoring/new_measure_page.h"
#include "browse/measures_page.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

} // namespace

class NewMeasureWizardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From a scaled demo measure to a saved local file, and the file read back into the list.
    void aSavedMeasureReadsBackWithItsLookUp() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        w.resize(1400, 900);
        w.show();
        QVERIFY(w.startUp());
        prompter.messages.clear();
        QTabWidget* tabs = w.pageControl();
        tabs->setCurrentWidget(w.tab(MainTab::Measures));
        MeasuresPage* page = w.pages().measures();
        DataSet& measures = page->list().measures();
        QVERIFY(measures.locate("MeasureID", "CLEDSIE-001"));
        const int addTab = tabs->indexOf(w.tab(MainTab::AddMeasure));
        QVERIFY(!tabs->isTabVisible(addTab));

        // Cancel at the first question changes nothing.
        prompter.answerNext(MsgAnswer::Cancel);
        w.pages().CreateNewMeasureClick();
        QVERIFY(!tabs->isTabVisible(addTab));

        prompter.messages.clear();
        prompter.answerNext(MsgAnswer::Ok);
        w.pages().CreateNewMeasureClick();
        QCOMPARE(prompter.messages,
                 QStringList{"You are about to create a new measure based on the currently selected Scaled "
                             "measure. Would you like to continue?"});
        QVERIFY(tabs->isTabVisible(addTab));
        QCOMPARE(tabs->currentWidget(), w.tab(MainTab::AddMeasure));
        NewMeasurePage* wizard = w.pages().newMeasure();
        auto* steps = wizard->findChild<QTabWidget*>("PageControl4");
        QCOMPARE(steps->currentIndex(), 1);
        QCOMPARE(steps->tabText(0), QString("Instructions"));
        QCOMPARE(steps->tabText(3), QString("Step 3: Review Measure Data"));
        const auto text = [wizard](const char* name) { return wizard->findChild<QLineEdit*>(name)->text(); };
        QCOMPARE(text("ledNewMsrID"), QString("CLEDSIE-001-NewMsr"));
        QCOMPARE(text("ledNewMsrTechID"), QString("LED-A19-09W"));
        QCOMPARE(text("ledNewStdTechID"), QString("Hal-A19-43W"));
        QCOMPARE(text("ledNewPreTechID"), QString("Inc-A19-60W"));
        auto* save = wizard->findChild<QPushButton*>("btnNewMsrSave");
        QVERIFY(!save->isEnabled());
        QCOMPARE(wizard->findChild<QLabel*>("lblNewMsrStep1")->text(),
                 QString("Technology Specifications (action required)"));
        saveShot(*wizard, "new_measure_step1");

        // A scale value exit computes the Step 3 values: Delta, baseline minus measure.
        QMetaObject::invokeMethod(wizard->findChild<QLineEdit*>("ledNewMsrScalVal"), "editingFinished");
        QCOMPARE(wizard->findChild<QLabel*>("lblNewMsrStep1")->text(), QString("Technology Specifications"));
        const QString codeAbove = text("ledNewMsrStdScale");
        QVERIFY2(codeAbove != "na" && !codeAbove.isEmpty(), qPrintable(codeAbove));

        // Unlinked, the scale value takes typed numbers only, rounded to two decimals.
        auto* value = wizard->findChild<QLineEdit*>("ledNewMsrScalVal");
        QVERIFY(value->isReadOnly());
        wizard->findChild<QCheckBox*>("cbNewMsrLink")->setChecked(false);
        QVERIFY(!value->isReadOnly());
        QVERIFY(wizard->findChild<QLineEdit*>("ledNewMsrTechID")->isReadOnly());
        prompter.messages.clear();
        value->setCursorPosition(value->text().size());
        QTest::keyClicks(value, "x");
        QCOMPARE(prompter.messages,
                 QStringList{"The value entered: \"9x\" is not a number.  Please re-enter."});
        QCOMPARE(value->text(), QString("9"));
        QCOMPARE(wizard->findChild<QLabel*>("lblNewMsrStep1")->text(),
                 QString("Technology Specifications (action required)"));
        value->selectAll();
        QTest::keyClicks(value, "12.345");
        QCOMPARE(value->text(), QString("12.34"));
        value->selectAll();
        QTest::keyClicks(value, "9");
        wizard->findChild<QCheckBox*>("cbNewMsrLink")->setChecked(true);
        QMetaObject::invokeMethod(value, "editingFinished");

        steps->setCurrentIndex(2);
        // The suggested ID, kept; the suggested description, refused.
        prompter.messages.clear();
        prompter.answerNext(MsgAnswer::Yes);
        wizard->findChild<QPushButton*>("btnNewMsrUpID")->click();
        QCOMPARE(text("ledNewMsrID"), QString("-Lighting-LtgInt_Inc-A19-60W_LED-A19-09W"));
        QCOMPARE(prompter.messages,
                 QStringList{"A standard measure ID has been created based on the new measure "
                             "technologies. Do you want to keep the new measure ID?"});
        prompter.messages.clear();
        wizard->findChild<QPushButton*>("btnNewMsrUpID")->click();
        QCOMPARE(prompter.messages, QStringList{"The current measure ID looks good!"});
        const QString description = text("ledNewMsrDesc");
        prompter.answerNext(MsgAnswer::No);
        wizard->findChild<QPushButton*>("btnNewMsrUpDesc")->click();
        QCOMPARE(text("ledNewMsrDesc"), description);
        wizard->findChild<QLineEdit*>("ledNewMsrID")->setText("LOCAL-WIZ-001");
        wizard->findChild<QLineEdit*>("ledNewMsrComment")->setText("Made by the window test");
        QVERIFY(!wizard->findChild<QLabel*>("lblNewMsrStep2ID")->text().contains("action required"));
        auto* pa = wizard->findChild<QComboBox*>("cbNewMsrIOU");
        pa->setCurrentIndex(1);
        Q_EMIT pa->activated(1);
        saveShot(*wizard, "new_measure_step2");
        QVERIFY(!save->isEnabled());
        steps->setCurrentIndex(3);
        QVERIFY(save->isEnabled());
        saveShot(*wizard, "new_measure_step3");
        steps->setCurrentIndex(0);
        saveShot(*wizard, "new_measure_instructions");

        QTemporaryDir dir;
        const QString path = dir.filePath("NewMsr_LED-A19-09W.CSV");
        prompter.nextFileName(path);
        prompter.messages.clear();
        save->click();
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(" / ")));
        QVERIFY(!tabs->isTabVisible(addTab));
        QCOMPARE(tabs->currentWidget(), w.tab(MainTab::Measures));
        QCOMPARE(text("ledNewMsrTechID"), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QByteArray("! New Measure Definition created using VANTO\r"));
        QVERIFY(lines[3].startsWith("\"1\",\"LOCAL-WIZ-001\",\"Old Measure Description = "));
        QVERIFY(lines[3].contains(",\"PGE\",\"Lighting\","));
        file.close();

        const int before = measures.recordCount();
        prompter.nextFileName(path);
        w.findChild<QAction*>("menImportMeasures")->trigger();
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(" / ")));
        QCOMPARE(measures.recordCount(), before + 1);
        QVERIFY(measures.locate("MeasureID", "LOCAL-WIZ-001"));
        QCOMPARE(measures.field("Status").asString(), QString("LocalMeasure"));
        QCOMPARE(measures.field("MeasTechID").asString(), QString("LED-A19-09W"));
        QCOMPARE(measures.field("PA").asString(), QString("PGE"));
        QCOMPARE(measures.field("TechBased").asBoolean(), true);
        QVERIFY(!w.findChild<QPushButton*>("btnTechLookup")->isHidden());
    }

    void cancelAsksAndEnds() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        w.show();
        QVERIFY(w.startUp());
        QTabWidget* tabs = w.pageControl();
        tabs->setCurrentWidget(w.tab(MainTab::Measures));
        QVERIFY(w.pages().measures()->list().measures().locate("MeasureID", "CLEDSIE-001"));
        const int addTab = tabs->indexOf(w.tab(MainTab::AddMeasure));
        prompter.answerNext(MsgAnswer::Ok);
        w.pages().CreateNewMeasureClick();
        // Started again while running: the second question, Cancel keeps the wizard as it is.
        prompter.messages.clear();
        prompter.answerNext(MsgAnswer::Ok);
        prompter.answerNext(MsgAnswer::Cancel);
        w.pages().CreateNewMeasureClick();
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.messages[1],
                 QString("The current measure definition that you are working on will be "
                         "lost. Would you like to continue?"));
        auto* cancel = w.pages().newMeasure()->findChild<QPushButton*>("btnNewMsrCancel");
        prompter.answerNext(MsgAnswer::No);
        cancel->click();
        QVERIFY(tabs->isTabVisible(addTab));
        prompter.answerNext(MsgAnswer::Yes);
        cancel->click();
        QVERIFY(!tabs->isTabVisible(addTab));
        QCOMPARE(tabs->currentWidget(), w.tab(MainTab::Measures));
    }
};

QTEST_MAIN(NewMeasureWizardTest)
#include "test_new_measure_wizard.moc"
