/*
 * Drives the new-measure wizard in the real main window, from the start question on a scaled
 * measure through its three steps to a saved CSV file, and reads that file back into the measure
 * list. Two pages work together: the wizard page holds the definition, while the technologies page
 * switches to a selection mode and hands picked technologies back. Each test builds its own
 * environment, prompter and window. Answers and file names are queued in the prompter before the
 * click that needs them, and the recorded messages are compared afterwards, so the list is cleared
 * between steps.
 */
#include "app/main_window.h"
#include "app/new_measure_host_qt.h"
#include "app/page_hub_qt.h"
#include "authoring/new_measure_page.h"
#include "browse/measures_page.h"
#include "grid/grid_row_style.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "support/widget_reach.h"
#include "tech/technologies_page.h"
#include "widgets/data_grid_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

// Marks a wizard field whose content was newly chosen and not taken over from the base measure.
// The tests compare the whole string, so the space and the semicolon count too.
const QString kGreenSheet = "color: #008000;";

// The technology IDs of the list's rows drawn blue.
QStringList blueRows(TechnologiesPage& page) {
    QStringList blue;
    QAbstractItemModel* model = page.grid()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        // Rows without a colour of their own give an invalid variant. The ID is read from the same
        // column 0, so the technology ID has to stay the first column of the grid.
        const QVariant color = model->data(model->index(r, 0), Qt::ForegroundRole);
        if (color.isValid() && color.value<QColor>() == QColor::fromRgba(kBlueText))
            blue << model->index(r, 0).data().toString();
    }
    // Sorted, so the result does not depend on the grid's order. The expected lists below are
    // written in this case-sensitive order: Hal before Inc before LED.
    blue.sort();
    return blue;
}

} // namespace

// The objects in a test are declared in the order they are needed: the prompter must know its
// dialog answer before startUp(), and at the end the window is destroyed first, while the prompter
// and the environment still exist.
class NewMeasureWizardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From a scaled demo measure to a saved local file, and the file read back into the list.
    void aSavedMeasureReadsBackWithItsLookUp() {
        ShellTestEnv env;
        // The user's short format writes two-digit years ("M/d/yy"); the file gets four.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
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
        // A hidden tab keeps its index, so this one stays valid while the tab is shown and hidden
        // below.
        const int addTab = tabs->indexOf(w.tab(MainTab::AddMeasure));
        QVERIFY(!tabs->isTabVisible(addTab));

        // Cancel at the first question changes nothing.
        prompter.answerNext(MsgAnswer::Cancel);
        w.pages().newMeasureHost()->CreateNewMeasureClick();
        QVERIFY(!tabs->isTabVisible(addTab));

        prompter.messages.clear();
        prompter.answerNext(MsgAnswer::Ok);
        w.pages().newMeasureHost()->CreateNewMeasureClick();
        QCOMPARE(prompter.messages,
                 QStringList{"You are about to create a new measure based on the currently selected Scaled "
                             "measure. Would you like to continue?"});
        QVERIFY(tabs->isTabVisible(addTab));
        QCOMPARE(tabs->currentWidget(), w.tab(MainTab::AddMeasure));
        NewMeasurePage* wizard = w.pages().newMeasure();
        auto* steps = wizard->findChild<QTabWidget*>("PageControl4");
        // Page 0 holds the instructions, so the page index equals the step number and the wizard
        // opens at Step 1.
        QCOMPARE(steps->currentIndex(), 1);
        QCOMPARE(steps->tabText(0), QString("Instructions"));
        QCOMPARE(steps->tabText(3), QString("Step 3: Review Measure Data"));
        // Looks the field up and reads it at each call, so the same name gives the current text
        // after every step. The name has to be that of a QLineEdit under the wizard.
        const auto text = [wizard](const char* name) { return wizard->findChild<QLineEdit*>(name)->text(); };
        // The first suggestion is the base measure's ID with "-NewMsr" added; picking another
        // technology replaces it with an ID built from the technologies.
        QCOMPARE(text("ledNewMsrID"), QString("CLEDSIE-001-NewMsr"));
        QCOMPARE(text("ledNewMsrTechID"), QString("LED-A19-09W"));
        QCOMPARE(text("ledNewStdTechID"), QString("Hal-A19-43W"));
        QCOMPARE(text("ledNewPreTechID"), QString("Inc-A19-60W"));
        auto* save = wizard->findChild<QPushButton*>("btnNewMsrSave");
        QVERIFY(!save->isEnabled());
        QCOMPARE(wizard->findChild<QLabel*>("lblNewMsrStep1")->text(),
                 QString("Technology Specifications (action required)"));
        saveShot(*wizard, "new_measure_step1");

        // "Find New Technology": the technologies page on the measure technology, the three chosen
        // technologies blue, the pop-up in selection mode.
        TechnologiesPage* techPage = w.pages().technologies();
        wizard->findChild<QPushButton*>("btnNewMeasTech")->click();
        QCOMPARE(tabs->currentWidget(), w.tab(MainTab::Technologies));
        QCOMPARE(techPage->list().currentTechnology(), QString("LED-A19-09W"));
        QCOMPARE(blueRows(*techPage), (QStringList{"Hal-A19-43W", "Inc-A19-60W", "LED-A19-09W"}));
        QVERIFY(w.findChild<QAction*>("menSelectMsrTech")->isEnabled());
        QVERIFY(w.findChild<QPushButton*>("btnFindMeas")->isHidden());
        QCOMPARE(techPage->grid()->toolTip(),
                 QString("Right-click to assign a technology to the new Measure Definition"));
        QVERIFY(!w.findChild<QAction*>("TMenNewScaledMsr")->isEnabled());
        QVERIFY(!w.findChild<QAction*>("miCreateScaled")->isEnabled());

        // Picked as the measure technology: the question, the code technologies offered, the
        // row filled and green, the suggestions set, the new technology blue instead of the old.
        QVERIFY(techPage->list().selectTechnology("LED-A19-12W"));
        prompter.messages.clear();
        prompter.answerNext(MsgAnswer::Ok);
        w.findChild<QAction*>("menSelectMsrTech")->trigger();
        QCOMPARE(prompter.messages,
                 (QStringList{"Use LED-A19-12W as the Measure technology in the new measure definition?",
                              "Default code technologies have been selected for this Measure technology. "
                              "Double-click on one to select. "}));
        QCOMPARE(tabs->currentWidget(), w.tab(MainTab::AddMeasure));
        QCOMPARE(text("ledNewMsrTechID"), QString("LED-A19-12W"));
        QCOMPARE(text("ledNewMsrTechDesc"), QString("LED A19 lamp, 12 W, 1100 lm"));
        QCOMPARE(text("ledNewMsrScalVal"), QString("12"));
        // Only the row that was picked turns green; the code/standard row still holds the base
        // measure's technology and has no style of its own.
        QCOMPARE(wizard->findChild<QLineEdit*>("ledNewMsrTechID")->styleSheet(), kGreenSheet);
        QCOMPARE(wizard->findChild<QLineEdit*>("ledNewStdTechID")->styleSheet(), QString());
        // The suggested ID ends in the pre-existing and the measure technology, here Inc-A19-60W
        // and LED-A19-12W. The code technology is not part of it, so the check after btnNewMsrUpID
        // expects the same text although a code technology has been chosen in between.
        QCOMPARE(text("ledNewMsrID"), QString("Com-Lighting-LtgInt_Inc-A19-60W_LED-A19-12W"));
        QCOMPARE(text("ledNewMsrDesc"),
                 QString("Incandescent A19 lamp, 60 W (pre-existing) ==> LED A19 lamp, 12 W, 1100 lm"));
        auto* codeTechs = wizard->findChild<QListWidget*>("lbCodeTechs");
        QVERIFY(!codeTechs->isHidden());
        // The same technology can be offered twice, each time for another reason given in
        // brackets. The brackets are for display: the question after the double-click names just
        // the ID.
        QCOMPARE(codeTechs->count(), 2);
        QCOMPARE(codeTechs->item(0)->text(), QString("Hal-A19-43W (New construction)"));
        QCOMPARE(codeTechs->item(1)->text(), QString("Hal-A19-43W (Starting Measure Code Technology)"));
        QCOMPARE(wizard->findChild<QLabel*>("lblCodeTechs")->text(),
                 QString(" Possible Code Technologies:  (action required)"));
        QCOMPARE(blueRows(*techPage), (QStringList{"Hal-A19-43W", "Inc-A19-60W", "LED-A19-12W"}));
        saveShot(*wizard, "new_measure_step1_code_technologies");

        // A technology of another group is refused, and nothing changes.
        tabs->setCurrentWidget(w.tab(MainTab::Technologies));
        // Loads another technology group into the list, so its current row no longer fits the
        // wizard's group. The group is checked before the question: no answer is queued, and the
        // refusal is the only message.
        techPage->techIndexBox()->setText("4");
        techPage->btnLoadTechsClick();
        prompter.messages.clear();
        w.findChild<QAction*>("menSelectPreTech")->trigger();
        QCOMPARE(
            prompter.messages,
            QStringList{"The new technology must be in the same technology group as the orginal "
                        "measure.\n\nSelect a technology from the \"Interior Lighting\" technology group."});
        QCOMPARE(text("ledNewPreTechID"), QString("Inc-A19-60W"));

        // A double-click on a code technology: shown on its page, then taken as the code/standard
        // technology; the offer's marker goes.
        prompter.messages.clear();
        prompter.answerNext(MsgAnswer::Ok);
        // Emitting the signal reaches the wizard without the item's position on the screen being
        // needed. The handler runs to its end inside this call, question included, so the messages
        // can be compared straight away.
        Q_EMIT codeTechs->itemDoubleClicked(codeTechs->item(0));
        QCOMPARE(
            prompter.messages,
            QStringList{"Use Hal-A19-43W as the Code/Standard technology in the new measure definition?"});
        QCOMPARE(techPage->list().currentTechnology(), QString("Hal-A19-43W"));
        QCOMPARE(tabs->currentWidget(), w.tab(MainTab::AddMeasure));
        QCOMPARE(wizard->findChild<QLabel*>("lblCodeTechs")->text(),
                 QString(" Possible Code Technologies: "));
        tabs->setCurrentWidget(w.tab(MainTab::Technologies));
        saveShot(*techPage, "technologies_wizard_blue_rows");
        tabs->setCurrentWidget(w.tab(MainTab::AddMeasure));

        // A scale value exit computes the Step 3 values: Delta, baseline minus measure.
        QMetaObject::invokeMethod(wizard->findChild<QLineEdit*>("ledNewMsrScalVal"), "editingFinished");
        QCOMPARE(wizard->findChild<QLabel*>("lblNewMsrStep1")->text(), QString("Technology Specifications"));
        const QString codeAbove = text("ledNewMsrStdScale");
        // "na" is what a value above a baseline shows when the scale bases do not match. Here they
        // do, so a number is expected, from 43 for the code lamp and 12 for the new one.
        QVERIFY2(codeAbove != "na" && !codeAbove.isEmpty(), qPrintable(codeAbove));

        // Unlinked, the scale value takes typed numbers only, rounded to two decimals.
        auto* value = wizard->findChild<QLineEdit*>("ledNewMsrScalVal");
        QVERIFY(value->isReadOnly());
        // Unlinking frees the scale value alone; the technology ID stays read-only, so it cannot
        // drift away from a technology picked on the technologies page.
        wizard->findChild<QCheckBox*>("cbNewMsrLink")->setChecked(false);
        QVERIFY(!value->isReadOnly());
        QVERIFY(wizard->findChild<QLineEdit*>("ledNewMsrTechID")->isReadOnly());
        prompter.messages.clear();
        // At the end of "12" the letter makes "12x", the text the message quotes. The refused key
        // is taken back, which leaves "12".
        value->setCursorPosition(value->text().size());
        QTest::keyClicks(value, "x");
        QCOMPARE(prompter.messages,
                 QStringList{"The value entered: \"12x\" is not a number.  Please re-enter."});
        QCOMPARE(value->text(), QString("12"));
        QCOMPARE(wizard->findChild<QLabel*>("lblNewMsrStep1")->text(),
                 QString("Technology Specifications (action required)"));
        // Selecting everything makes the typing replace the old number. 12.345 ends as 12.34, not
        // 12.35, so another treatment of the halfway case would break this check.
        value->selectAll();
        QTest::keyClicks(value, "12.345");
        QCOMPARE(value->text(), QString("12.34"));
        value->selectAll();
        QTest::keyClicks(value, "12");
        wizard->findChild<QCheckBox*>("cbNewMsrLink")->setChecked(true);
        // The Step 3 values are computed when the field is left. The test does not move the focus
        // away, so the signal is raised by hand.
        QMetaObject::invokeMethod(value, "editingFinished");

        steps->setCurrentIndex(2);
        // The suggested ID, kept; the suggested description, refused.
        wizard->findChild<QLineEdit*>("ledNewMsrID")->setText("CLEDSIE-001-NewMsr");
        prompter.messages.clear();
        // Yes keeps the suggested text; No, as with the description further down, leaves the field
        // as it was typed. When the field already matches the suggestion there is nothing to ask,
        // so the second click needs no queued answer.
        prompter.answerNext(MsgAnswer::Yes);
        wizard->findChild<QPushButton*>("btnNewMsrUpID")->click();
        QCOMPARE(text("ledNewMsrID"), QString("Com-Lighting-LtgInt_Inc-A19-60W_LED-A19-12W"));
        QCOMPARE(prompter.messages,
                 QStringList{"A standard measure ID has been created based on the new measure "
                             "technologies. Do you want to keep the new measure ID?"});
        prompter.messages.clear();
        wizard->findChild<QPushButton*>("btnNewMsrUpID")->click();
        QCOMPARE(prompter.messages, QStringList{"The current measure ID looks good!"});
        wizard->findChild<QLineEdit*>("ledNewMsrDesc")->setText("Typed description");
        const QString description = text("ledNewMsrDesc");
        prompter.answerNext(MsgAnswer::No);
        wizard->findChild<QPushButton*>("btnNewMsrUpDesc")->click();
        QCOMPARE(text("ledNewMsrDesc"), description);
        wizard->findChild<QLineEdit*>("ledNewMsrID")->setText("LOCAL-WIZ-001");
        wizard->findChild<QLineEdit*>("ledNewMsrComment")->setText("Made by the window test");
        QVERIFY(!wizard->findChild<QLabel*>("lblNewMsrStep2ID")->text().contains("action required"));
        // Supported applications: the base measure's entry, grey; another one asks, Cancel keeps
        // the base's, OK takes it in green with its explanation.
        auto* robNc = wizard->findChild<QRadioButton*>("rgSupportedApps_RobNc");
        auto* er = wizard->findChild<QRadioButton*>("rgSupportedApps_ER");
        auto* memo = wizard->findChild<QPlainTextEdit*>("memSupportedApps");
        QVERIFY(robNc->isChecked());
        QCOMPARE(text("ledNewMsrSupportedApps"), QString("RobNc"));
        QVERIFY(memo->toPlainText().startsWith("In a replace-on-burnout or new construction application"));
        prompter.messages.clear();
        prompter.answerNext(MsgAnswer::Cancel);
        // click() has already checked the button when its handler asks, so after Cancel the page
        // has to check the earlier one again. That is why both buttons are tested, not just the
        // text.
        er->click();
        QCOMPARE(prompter.messages,
                 QStringList{"Changing the Supported Applications may also require additional technology and "
                             "cost data to be added to this measure definition."});
        QVERIFY(robNc->isChecked());
        QVERIFY(!er->isChecked());
        QCOMPARE(text("ledNewMsrSupportedApps"), QString("RobNc"));
        QCOMPARE(wizard->findChild<QLineEdit*>("ledNewMsrSupportedApps")->styleSheet(),
                 QString("color: #808080;"));
        prompter.answerNext(MsgAnswer::Ok);
        er->click();
        QVERIFY(er->isChecked());
        QVERIFY(!robNc->isChecked());
        QCOMPARE(text("ledNewMsrSupportedApps"), QString("ER"));
        QCOMPARE(wizard->findChild<QLineEdit*>("ledNewMsrSupportedApps")->styleSheet(), kGreenSheet);
        QCOMPARE(
            memo->toPlainText(),
            QString("An Early Retirement application implies a \"dual-baseline\" or an analysis that covers "
                    "the RUL period of the pre-existing technology and the (EUL - RUL) period of the measure "
                    "technology.\n \nBoth the measure technology and code/standard replacement technology "
                    "costs are needed."));
        auto* pa = wizard->findChild<QComboBox*>("cbNewMsrIOU");
        pa->setCurrentIndex(1);
        // setCurrentIndex() does not raise activated(), which Qt sends for a user's choice only,
        // so a page listening to that signal would not notice the change without this line.
        Q_EMIT pa->activated(1);
        saveShot(*wizard, "new_measure_step2");
        QVERIFY(!save->isEnabled());
        steps->setCurrentIndex(3);
        // The review's marker goes after a pause with Step 3 in view; then "Save" is allowed.
        QVERIFY(!save->isEnabled());
        // Keeps the event loop running while it waits, so the page's pause can run out. The 5000
        // ms are an upper limit, not a fixed delay.
        QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), 5000);
        QCOMPARE(wizard->findChild<QLabel*>("lblNewMsrStep3")->text(), QString("Review Other Measure data"));
        // Step 3 as the measure gives it: the sector from its cost records, the type "TARN".
        const QStringList review{text("ledNewMsrSector"), text("ledNewMsrType"),
                                 text("ledNewMsrIndex"),  text("ledNewMsrEnImpID"),
                                 text("ledNewMsrUseCat"), text("ledNewMsrTechTypeName")};
        // The fourth value is the base measure's ID, not LOCAL-WIZ-001: in this field the new
        // measure goes on pointing to its base.
        QCOMPARE(review, (QStringList{"Com", "TARN", "1", "CLEDSIE-001", "Lighting", "LED Lamp"}));
        saveShot(*wizard, "new_measure_step3");
        steps->setCurrentIndex(0);
        saveShot(*wizard, "new_measure_instructions");

        QTemporaryDir dir;
        const QString path = dir.filePath("NewMsr_LED-A19-09W.CSV");
        prompter.nextFileName(path);
        prompter.messages.clear();
        save->click();
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(" / ")));
        QCOMPARE(w.statusBar()->currentMessage(), "Saved: " + QFileInfo(path).absoluteFilePath());
        QVERIFY(!tabs->isTabVisible(addTab));
        QCOMPARE(tabs->currentWidget(), w.tab(MainTab::Measures));
        // The page outlives the wizard run, so its fields have to be emptied, or old entries would
        // still stand there afterwards.
        QCOMPARE(text("ledNewMsrTechID"), QString());
        // Ended: the entries as the measure shown allows, the technologies page back to normal.
        QVERIFY(w.findChild<QAction*>("TMenNewScaledMsr")->isEnabled());
        QVERIFY(w.findChild<QAction*>("miCreateScaled")->isEnabled());
        QVERIFY(!w.findChild<QAction*>("menSelectMsrTech")->isEnabled());
        // isHidden() reads the widget's own flag, so it works although the technologies page is
        // not the current tab; isVisible() would be false here either way.
        QVERIFY(!w.findChild<QPushButton*>("btnFindMeas")->isHidden());
        QCOMPARE(blueRows(*techPage), QStringList());
        QCOMPARE(techPage->grid()->toolTip(), QString("Double-click a row to find measures that include the "
                                                      "technology; Right-click to download table"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Splitting at the line feed leaves the carriage return on each piece, and a line break at
        // the end of the file gives one empty piece more. The measure's row is piece 3, below the
        // heading lines.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QByteArray("! New Measure Definition created using VANTO\r"));
        QVERIFY(lines[3].startsWith("\"1\",\"LOCAL-WIZ-001\",\"Typed description\","));
        // The fragments include the commas around them, so they also fix which columns stand side
        // by side. A column without a value is written as nothing, not as an empty pair of quotes:
        // the five commas before "ER" enclose four such columns.
        QVERIFY(lines[3].contains(",\"PGE\",\"Lighting\","));
        QVERIFY(lines[3].contains(",,,,,\"ER\",\"CLEDSIE-001\",\"TARN\","));
        QVERIFY(lines[3].contains(",\"Com\",\"PGE\",\"Lighting\","));
        QVERIFY(lines[3].contains(",\"Inc-A19-60W\",\"Hal-A19-43W\",\"LED-A19-12W\","));
        const QDate today = QDate::currentDate();
        // Put together from the numbers: month and day without leading zeros and a four-digit
        // year, whatever the locale's short format says.
        const QByteArray modified = QStringLiteral(",\"%1/%2/%3\",\"Proposed New Measure\",")
                                        .arg(today.month())
                                        .arg(today.day())
                                        .arg(today.year())
                                        .toUtf8();
        QVERIFY2(lines[3].contains(modified), lines[3].constData());
        file.close();

        // The import adds to the list in view, so the difference of one counts, not the total.
        const int before = measures.recordCount();
        prompter.nextFileName(path);
        w.findChild<QAction*>("menImportMeasures")->trigger();
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(" / ")));
        QCOMPARE(measures.recordCount(), before + 1);
        QVERIFY(measures.locate("MeasureID", "LOCAL-WIZ-001"));
        QVERIFY2(w.statusBar()->currentMessage().endsWith("1 rows added. File: " +
                                                          QFileInfo(path).absoluteFilePath()),
                 qPrintable(w.statusBar()->currentMessage()));
        QCOMPARE(measures.field("Status").asString(), QString("LocalMeasure"));
        QCOMPARE(measures.field("MeasTechID").asString(), QString("LED-A19-12W"));
        QCOMPARE(measures.field("PA").asString(), QString("PGE"));
        QCOMPARE(measures.field("TechBased").asBoolean(), true);
        QVERIFY(!w.findChild<QPushButton*>("btnTechLookup")->isHidden());

        // Its "Look-up": the technologies' scale values, and the factors by the Delta basis
        // (43 - 12 above code, 60 - 12 above the pre-existing lamp).
        const MeasurePanel& panel = page->list().panel();
        // The panel is held by reference, so the same variable shows the values before and after
        // the click. They are empty until the look-up runs.
        QCOMPARE(panel.tech.msScaleVal, QString());
        w.findChild<QPushButton*>("btnTechLookup")->click();
        QCOMPARE(panel.tech.msScaleVal, QString("12"));
        QCOMPARE(panel.tech.cdScaleVal, QString("43"));
        QCOMPARE(panel.tech.exScaleVal, QString("60"));
        QCOMPARE(panel.codeStdScale.text, QString("31.00"));
        QCOMPARE(panel.preScale.text, QString("48.00"));

        // A wizard started from the local measure looks its scale values up first.
        page->list().refreshPanel();
        // Refreshing the panel drops the looked-up values. The wizard still gets 12, 43 and 48.00
        // without the button being clicked again, so its start has to do the look-up itself.
        QCOMPARE(panel.tech.msScaleVal, QString());
        prompter.answerNext(MsgAnswer::Ok);
        w.pages().newMeasureHost()->CreateNewMeasureClick();
        QCOMPARE(text("ledNewMsrScalVal"), QString("12"));
        QCOMPARE(text("ledNewStdScalVal"), QString("43"));
        QCOMPARE(text("ledNewMsrPreScale"), QString("48.00"));
        QCOMPARE(text("ledNewMsrID"), QString("LOCAL-WIZ-001-NewMsr"));
    }

    // Leaving Step 1 tells why a value above a baseline is "na"; the saved file gets the default
    // extension; a file that cannot be opened gets the export's message and a second try.
    void leavingStepOneAndSavingTellWhatHappens() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        w.show();
        QVERIFY(w.startUp());
        QTabWidget* tabs = w.pageControl();
        tabs->setCurrentWidget(w.tab(MainTab::Measures));
        QVERIFY(w.pages().measures()->list().measures().locate("MeasureID", "CLEDSIE-001"));
        prompter.answerNext(MsgAnswer::Ok);
        w.pages().newMeasureHost()->CreateNewMeasureClick();
        NewMeasurePage* wizard = w.pages().newMeasure();
        auto* steps = wizard->findChild<QTabWidget*>("PageControl4");
        QCOMPARE(steps->currentIndex(), 1);
        const QString incompatible =
            "The scale basis for the Measure and Pre-Existing technologies are not compatible.";
        // Changing one label is enough: the check goes by the basis text on the page, and "Lumens"
        // does not match the basis of the measure technology.
        wizard->findChild<QLabel*>("lblNewPreBasis")->setText("Lumens");
        prompter.messages.clear();
        steps->setCurrentIndex(2);
        QCOMPARE(prompter.messages, QStringList{incompatible});
        QCOMPARE(wizard->findChild<QLineEdit*>("ledNewMsrPreScale")->text(), QString("na"));
        steps->setCurrentIndex(3);
        QCOMPARE(prompter.messages, QStringList{incompatible}); // only leaving Step 1 tells it

        QTemporaryDir dir;
        const QStringList fields{"Index", "MeasureID"};
        prompter.messages.clear();
        prompter.nextFileName(dir.filePath("NoExtension"));
        // Called directly, so the state of the Save button plays no part. The result is empty when
        // nothing was saved and not empty otherwise.
        QVERIFY(!wizard->saveToFile(dir.path(), fields).isEmpty());
        QCOMPARE(prompter.messages, QStringList{incompatible}); // computed again before saving
        QVERIFY(QFileInfo(dir.filePath("NoExtension.CSV")).isFile());
        QVERIFY(!QFileInfo::exists(dir.filePath("NoExtension")));

        // A folder of the chosen name cannot be opened as a file: the message; removed while the
        // message is open, the second try saves.
        const QString locked = dir.filePath("Locked.CSV");
        const QString cannotWrite =
            "Cannot write to the file: " + locked +
            "\n\n This file might already be open.  Please close the file if possible.";
        // A folder in place of the file makes opening it for writing fail without any change of
        // permissions.
        QVERIFY(QDir().mkdir(locked));
        prompter.messages.clear();
        prompter.nextFileName(locked);
        // The hook runs while the message is open, between the first and the second try. It
        // compares the whole text, because the notice on the scale basis comes earlier in the same
        // save: removing the folder at that point would let the first try succeed, and the message
        // under test would not appear.
        prompter.onMessage = [&](const QString& text) {
            if (text == cannotWrite)
                QDir(locked).removeRecursively();
        };
        QVERIFY(!wizard->saveToFile(dir.path(), fields).isEmpty());
        // cannotWrite is there once, as the second try worked. The scale notice comes first
        // because the values are computed before the file is opened.
        QCOMPARE(prompter.messages, (QStringList{incompatible, cannotWrite}));
        QVERIFY(QFileInfo(locked).isFile());
        // Still in the way after the message: nothing saved, the wizard goes on.
        const QString stays = dir.filePath("Stays.CSV");
        QVERIFY(QDir().mkdir(stays));
        // With the hook gone nothing removes the folder, so the second try fails too.
        prompter.onMessage = {};
        prompter.messages.clear();
        prompter.nextFileName(stays);
        QVERIFY(wizard->saveToFile(dir.path(), fields).isEmpty());
        QCOMPARE(prompter.messages.last(),
                 "Cannot write to the file: " + stays +
                     "\n\n This file might already be open.  Please close the file if possible.");
        QVERIFY(QFileInfo(stays).isDir());
        // Neither this failed save nor the two successful ones above closed the tab: saveToFile()
        // writes the file, and ending the wizard is left to its caller.
        QVERIFY(tabs->isTabVisible(tabs->indexOf(w.tab(MainTab::AddMeasure))));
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
        w.pages().newMeasureHost()->CreateNewMeasureClick();
        // Started again while running: the second question, Cancel keeps the wizard as it is.
        prompter.messages.clear();
        prompter.answerNext(MsgAnswer::Ok);
        // Answers are used in the order they were queued: Ok for the usual start question, Cancel
        // for the one about losing the current definition.
        prompter.answerNext(MsgAnswer::Cancel);
        w.pages().newMeasureHost()->CreateNewMeasureClick();
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.messages[1],
                 QString("The current measure definition that you are working on will be "
                         "lost. Would you like to continue?"));
        auto* cancel = w.pages().newMeasure()->findChild<QPushButton*>("btnNewMsrCancel");
        prompter.answerNext(MsgAnswer::No);
        cancel->click();
        QVERIFY(tabs->isTabVisible(addTab));
        prompter.answerNext(MsgAnswer::Yes);
        // Ends with the tab hidden and the measures page in front, as after a save, but without a
        // file.
        cancel->click();
        QVERIFY(!tabs->isTabVisible(addTab));
        QCOMPARE(tabs->currentWidget(), w.tab(MainTab::Measures));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it.
QTEST_MAIN(NewMeasureWizardTest)
#include "test_new_measure_wizard.moc"
