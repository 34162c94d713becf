/*
 * Drives the program's dialogs and its message box through their named child widgets, and compares
 * what they show with what they hand back. The dialogs are filled from plain value structs,
 * changed by clicks and setters, and read again through values(), choices() or state(), so filling
 * and reading are both covered. The message box blocks its caller, so its answer is queued on a
 * timer before it opens. Where a dialog puts up a message, a ScriptedPrompter on the stack records
 * the text and can be given the answer beforehand; nothing passes it to the dialog, so it must
 * exist before the click.
 */
#include "app/login_dialog.h"
#include "app/options_dialog.h"
#include "app/startup_dialog.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "widgets/prompter_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// The current settings differ from what the default button restores: user, password, database and
// SSL all change when it is clicked, so a button that did nothing would be noticed. The host index
// counts from 0, so 2 selects the last of the three labels.
LoginDialogValues sampleLogIn() {
    LoginDialogValues v;
    v.user = "vt_reviewer";
    v.password = "secret";
    v.serverLabels = {"local test server", "Amazon RDS URL", "127.0.0.1"};
    v.hostIndex = 2;
    v.database = "currentbp";
    v.requireSSL = true;
    v.rememberPassword = true;
    v.defaultUser = "rezavavev";
    v.defaultPassword = "public-pw";
    return v;
}

// Searches the whole tree below w; a child with the right name but another type is not found
// either. qFatal ends the whole test program, because QVERIFY returns without a value and cannot
// be used in a function that returns a pointer.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (c == nullptr)
        qFatal("no child %s", name);
    return c;
}

// The row must exist: item() gives null for a row outside the list, and the result is used
// directly.
bool checked(QListWidget* list, int row) {
    return list->item(row)->checkState() == Qt::Checked;
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The box of each button set shows those buttons, and each button gives its own answer.
    void theMessageBoxShowsItsButtonsAndGivesTheAnswerClicked_data() {
        // Qt Test calls this function for the rows of the test with the same name. The column
        // names and types must match the QFETCH lines there; the enums travel as int and are cast
        // back for the call.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("answer");
        // This button set appears in two rows that differ only in the button clicked, so an answer
        // fixed per set would fail one of them.
        QTest::newRow("OK, Ignore: Ignore")
            << int(MsgButtons::OkIgnore) << QStringList{"OK", "Ignore"} << "Ignore" << int(MsgAnswer::Ignore);
        QTest::newRow("OK, Ignore: OK")
            << int(MsgButtons::OkIgnore) << QStringList{"OK", "Ignore"} << "OK" << int(MsgAnswer::Ok);
        QTest::newRow("Yes, No: No") << int(MsgButtons::YesNo) << QStringList{"Yes", "No"} << "No"
                                     << int(MsgAnswer::No);
        QTest::newRow("OK, Cancel: Cancel")
            << int(MsgButtons::OkCancel) << QStringList{"OK", "Cancel"} << "Cancel" << int(MsgAnswer::Cancel);
    }
    void theMessageBoxShowsItsButtonsAndGivesTheAnswerClicked() {
        QFETCH(int, buttons);
        QFETCH(QStringList, shown);
        QFETCH(QString, clicked);
        QFETCH(int, answer);
        const QString manyMeasuresText =
            "There are a lot of records in the Measure List to process (210). This may take a long time to "
            "download. Filter the measure list before proceeding?";
        QStringList seen;
        // message() does not return until the box is answered, so the click has to be queued
        // first. The zero timer fires once the box runs its own event loop, when the box is the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            // A button text may carry a mnemonic mark, as in "&OK", which is removed before
            // comparing. Labels and screenshot are taken before the click, since the click closes
            // the box.
            for (QAbstractButton* button : box->buttons())
                seen << button->text().remove('&');
            saveShot(*box, QStringLiteral("message_box_") + QTest::currentDataTag());
            for (QAbstractButton* button : box->buttons())
                if (button->text().remove('&') == clicked)
                    button->click();
        });
        PrompterQt qt;
        const MsgAnswer given =
            qt.message(manyMeasuresText, MsgIcon::Warning, static_cast<MsgButtons>(buttons), QString());
        // The order of buttons in a QMessageBox follows the platform's layout, so both lists are
        // sorted: "OK", "Ignore" becomes "Ignore", "OK" on either side.
        seen.sort();
        shown.sort();
        QCOMPARE(seen, shown);
        QCOMPARE(int(given), answer);
    }

    void theLogInDialogShowsAndReturnsTheSettings() {
        LoginDialog d(sampleLogIn());
        QCOMPARE(d.objectName(), QString("TServerDiag"));
        QCOMPARE(d.windowTitle(), QString("Log-in Information"));
        QCOMPARE(child<QLineEdit>(d, "ledUserName")->text(), QString("vt_reviewer"));
        QCOMPARE(child<QLineEdit>(d, "ledPassWord")->echoMode(), QLineEdit::Password);
        auto* server = child<QComboBox>(d, "cbServer");
        QCOMPARE(server->count(), 3);
        QCOMPARE(server->itemText(1), QString("Amazon RDS URL"));
        QCOMPARE(server->currentIndex(), 2);
        // The dialog has not been shown, so isVisible() would be false for all its children;
        // isHidden() tells whether this one was hidden explicitly.
        QVERIFY(child<QLineEdit>(d, "ledServer")->isHidden());
        // sampleLogIn() gives no port, so 5432 is a default, and the disabled box keeps the user
        // from changing it.
        QCOMPARE(child<QSpinBox>(d, "ledPort")->value(), 5432);
        QVERIFY(!child<QSpinBox>(d, "ledPort")->isEnabled());
        QCOMPARE(child<QLineEdit>(d, "ledDatabase")->text(), QString("currentbp"));
        auto* protocol = child<QGroupBox>(d, "rgProtocol");
        QVERIFY(!protocol->isEnabled());
        // findChildren() lists the buttons in child order, so index 1 is the second one. The blank
        // at the end of "3.0 " belongs to the expected text.
        const auto radios = protocol->findChildren<QRadioButton*>();
        QCOMPARE(radios.size(), 2);
        QVERIFY(radios[1]->isChecked());
        QCOMPARE(radios[1]->text(), QString("3.0 "));
        QVERIFY(child<QCheckBox>(d, "cbReqSSL")->isChecked());
        QCOMPARE(child<QCheckBox>(d, "cbReqSSL")->text(), QString(" Require SSL connection"));
        QCOMPARE(child<QPushButton>(d, "btnSetDef")->toolTip(),
                 QString("restore default connection settings"));
        saveShot(d, "login_dialog");

        // Three settings are changed and SSL is left alone, so values() must return the edits
        // together with the untouched setting. It is called after the edits because its result is
        // a copy of that moment.
        server->setCurrentIndex(0);
        child<QLineEdit>(d, "ledDatabase")->setText("otherdb");
        child<QCheckBox>(d, "cbRememberPW")->setChecked(false);
        const LoginDialogValues v = d.values();
        QCOMPARE(v.hostIndex, 0);
        QCOMPARE(v.database, QString("otherdb"));
        QVERIFY(!v.rememberPassword);
        QVERIFY(v.requireSSL);
    }

    void defaultsRestoreThePublicAccount() {
        LoginDialog d(sampleLogIn());
        // Unticked first, so that the tick found afterwards can only come from the default button.
        child<QCheckBox>(d, "cbRememberPW")->setChecked(false);
        child<QPushButton>(d, "btnSetDef")->click();
        const LoginDialogValues v = d.values();
        QCOMPARE(v.user, QString("rezavavev"));
        QCOMPARE(v.password, QString("public-pw"));
        QCOMPARE(v.database, QString("exante"));
        QVERIFY(!v.requireSSL);
        QVERIFY(v.rememberPassword);
        // The defaults leave the chosen server alone: index 2 is still selected, although user,
        // password, database and SSL have changed.
        QCOMPARE(v.hostIndex, 2);
        QCOMPARE(child<QSpinBox>(d, "ledPort")->value(), 5432);
    }

    void theInformationIconExplains() {
        ScriptedPrompter prompter;
        LoginDialog d(sampleLogIn());
        child<QToolButton>(d, "Image1")->click();
        // Comparing the whole list also proves that one click gives exactly one message.
        QCOMPARE(
            prompter.messages,
            QStringList({"The default user name and password can be used to view and download the ex ante "
                         "data tables.\n\nAn SSL connection establishes a secure and encrypted connection "
                         "between the user's computer and the database server."}));
    }

    void theStartUpDialogAppliesTheVintageRule() {
        SelectionOptions loaded;
        StartupDialog d(loaded);
        QCOMPARE(d.windowTitle(), QString("VANTO Start-up Options"));
        auto* start = child<QDateEdit>(d, "DtpStart");
        auto* end = child<QDateEdit>(d, "DtpExpiry");
        QCOMPARE(start->date(), QDate(2013, 1, 1));
        QCOMPARE(end->date(), QDate(2025, 12, 31));
        saveShot(d, "startup_dialog");

        // click() toggles the box and emits clicked() as a user's press does, which setChecked()
        // would not. With the four older vintages off, the start moves from 2013-01-01 to
        // 2018-01-01 and the end from 2025-12-31 to 2020-01-01.
        for (const char* box : {"cbTARN2011", "cbTARN2015", "cbTARN2016", "cbTARN2017"})
            child<QCheckBox>(d, box)->click();
        QCOMPARE(start->date(), QDate(2018, 1, 1));
        QCOMPARE(end->date(), QDate(2020, 1, 1));

        // Ticking the oldest vintage pulls in the later ones: 2015 is ticked and locked, and the
        // label of 2016 is greyed. The start goes back to 2013-01-01, while the end stays at
        // 2020-01-01.
        child<QCheckBox>(d, "cbTARN2011")->click();
        QVERIFY(child<QCheckBox>(d, "cbTARN2015")->isChecked());
        QVERIFY(!child<QCheckBox>(d, "cbTARN2015")->isEnabled());
        QVERIFY(!child<QLabel>(d, "lblTARN2016")->isEnabled());
        QCOMPARE(start->date(), QDate(2013, 1, 1));
        QCOMPARE(end->date(), QDate(2020, 1, 1));
        saveShot(d, "startup_dialog_vintages");
        const StartupChoices c = d.choices();
        QCOMPARE(c.period.start, QDate(2013, 1, 1));
        QVERIFY(!c.preliminary);
    }

    void theStartUpDialogFollowsTheLoadedPeriodAndDatabaseChoice() {
        SelectionOptions loaded;
        // The rule also works from dates to boxes: a period starting in 2018 leaves 2017 unticked
        // and ticks 2018.
        loaded.startDate = QDate(2018, 1, 1);
        loaded.endDate = QDate(2020, 1, 1);
        loaded.srcNonTARN = false;
        loaded.sce = false;
        StartupDialog d(loaded);
        QVERIFY(!child<QCheckBox>(d, "cbTARN2017")->isChecked());
        QVERIFY(child<QCheckBox>(d, "cbTARN2018")->isChecked());
        QVERIFY(child<QWidget>(d, "panPAs")->isHidden());
        // Showing the panel does not alter the choices in it: SCE was loaded as false and stays
        // unticked.
        child<QCheckBox>(d, "cbNonTARN")->click();
        QVERIFY(!child<QWidget>(d, "panPAs")->isHidden());
        QVERIFY(!child<QCheckBox>(d, "cbSCE")->isChecked());
        QVERIFY(!child<QCheckBox>(d, "cbProposed")->isEnabled());

        // Best and Official exclude each other, and one of them stays on. Ticking Best clears
        // Official and ticks Proposed; ticking Official clears both; unticking Official brings
        // Best back, and the choices then report preliminary and proposed.
        child<QCheckBox>(d, "cbBest")->click();
        QVERIFY(!child<QCheckBox>(d, "cbOfficial")->isChecked());
        QVERIFY(child<QCheckBox>(d, "cbProposed")->isChecked());
        child<QCheckBox>(d, "cbOfficial")->click();
        QVERIFY(!child<QCheckBox>(d, "cbBest")->isChecked());
        QVERIFY(!child<QCheckBox>(d, "cbProposed")->isChecked());
        child<QCheckBox>(d, "cbOfficial")->click();
        QVERIFY(child<QCheckBox>(d, "cbBest")->isChecked());
        const StartupChoices c = d.choices();
        QVERIFY(c.preliminary && c.proposed && c.nonTARN && !c.sce);
    }

    void theOptionsDialogsExpiryDateCanBeLeftBlank() {
        // The date text follows the default locale, and "12/31/2025" is the United States form. It
        // must be set before the dialog is built, because widgets take the default locale when
        // they are created.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        OptionsState state;
        state.selection.validDates = true;
        state.selection.endDate = QDate(2025, 12, 31);
        OptionsDialog d(state, ProgramOptions{});
        auto* expiry = child<QDateEdit>(d, "dtpExpiry");
        QCOMPARE(expiry->toolTip(), QString("Leave blank if there is no end date"));
        QCOMPARE(expiry->text(), QString("12/31/2025"));
        d.show();
        expiry->setFocus();
        expiry->selectAll();
        QTest::keyClick(expiry, Qt::Key_Delete);
        QCOMPARE(expiry->text().trimmed(), QString());
        // An emptied field is read back as an invalid QDate, which is how "no end date" is stored.
        QVERIFY(!d.state().selection.endDate.isValid());
        child<QTabWidget>(d, "PageControlOptions")->setCurrentIndex(2);
        saveShot(d, "options_dialog_blank_expiry");

        // The other direction: an invalid date in the state must open as a blank field and survive
        // being read again unchanged.
        state.selection.endDate = QDate();
        OptionsDialog again(state, ProgramOptions{});
        QCOMPARE(child<QDateEdit>(again, "dtpExpiry")->text().trimmed(), QString());
        QVERIFY(!again.state().selection.endDate.isValid());
        // The default locale belongs to the whole process, so it is put back for the tests that
        // follow.
        QLocale::setDefault(QLocale::system());
    }

    void theOptionsDialogFillsResetsAndShowsEverything() {
        OptionsState state;
        state.fontSize = FontSize::Large;
        state.tabMode = TabMode::Standard;
        state.selection.validDates = true;
        state.selection.validThru = true;
        ProgramOptions options;
        options.screenOptionsImp = true;
        OptionsDialog d(state, options);
        QCOMPARE(d.windowTitle(), QString("VANTO Options"));
        auto* pages = child<QTabWidget>(d, "PageControlOptions");
        QCOMPARE(pages->count(), 4);
        // A doubled ampersand is how Qt writes a literal one in a tab title; the user sees a
        // single "&".
        QCOMPARE(pages->tabText(1), QString("Measures && Ex Ante data"));
        auto* custom = child<QListWidget>(d, "clbCustomTabs");
        QCOMPARE(custom->count(), 12);
        // The list as a whole is disabled while the tab mode is Standard; choosing the third radio
        // button enables it. The item flags are a separate matter: row 3 is disabled by itself,
        // and row 6 has no check box to tick while row 2 has.
        QVERIFY(!custom->isEnabled());
        QVERIFY(!(custom->item(3)->flags() & Qt::ItemIsEnabled));
        QVERIFY(custom->item(2)->flags() & Qt::ItemIsUserCheckable);
        QVERIFY(!(custom->item(6)->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(child<QGroupBox>(d, "rgHVAC")->isHidden());
        child<QGroupBox>(d, "rgShowTabs")->findChildren<QRadioButton*>()[2]->click();
        QVERIFY(custom->isEnabled());
        for (int i = 0; i < 4; ++i) {
            pages->setCurrentIndex(i);
            saveShot(d, QString("options_dialog_page%1").arg(i + 1));
        }

        ScriptedPrompter prompter;
        // The answer is queued before the call that asks. After No the function returns false and
        // the state is unchanged.
        prompter.answerNext(MsgAnswer::No);
        QVERIFY(!d.btnShowAllClick());
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.first().startsWith(
            "This option temporarily sets VANTO to show all available data."));
        QVERIFY(!d.state().selection.showEverything);
        // No answer is queued this time and the action goes ahead. It overrides the settings given
        // at the start: Standard becomes All, Large becomes Medium, and validDates is dropped.
        child<QPushButton>(d, "btnShowAll")->click();
        OptionsState s = d.state();
        QVERIFY(s.selection.showEverything);
        QCOMPARE(s.tabMode, TabMode::All);
        QCOMPARE(s.fontSize, FontSize::Medium);
        QVERIFY(s.selection.notAvailable && s.selection.basis && s.selection.allVintages &&
                s.selection.allHVAC);
        QVERIFY(!s.selection.validDates);
        QVERIFY(checked(child<QListWidget>(d, "clbStatus"), 3));

        child<QPushButton>(d, "btnReset")->click();
        // The state is a copy, so it has to be fetched again after the reset.
        s = d.state();
        QVERIFY(!s.selection.showEverything);
        QCOMPARE(s.tabMode, TabMode::Standard);
        QVERIFY(!s.selection.notAvailable && !s.selection.component && !s.selection.allVintages);
        QVERIFY(s.selection.validThru);
    }
};

// Supplies main() with an application object. The moc output is included below because a Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
