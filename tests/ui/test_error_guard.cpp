// An exception that escapes a slot is shown in a box and the program goes on.

#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/measures_page.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "support/demo_connection.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "widgets/error_guard_qt.h"

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

// The tests let a slot throw, then check that the error text reached the prompter and that the
// program still responds.
class ErrorGuardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Through the application's event delivery, as a user's click arrives.
    void aClosedDataSetInASlotShowsItsTextAndTheNextClickStillRuns() {
        ScriptedPrompter prompter;
        QPushButton button("Reload");
        // Never opened, so refresh() throws.
        DataSet closed;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] {
            // Counted before the throw, so the counter shows that the slot ran even though it did
            // not finish.
            ++clicks;
            closed.refresh();
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(prompter.messages, QStringList({"refresh of a closed data set"}));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        // The same error is reported again on the second click, not just the first time.
        QCOMPARE(prompter.messages.size(), 2);
    }

    void aDatabaseErrorInASlotShowsTheStandardBox() {
        ScriptedPrompter prompter;
        Connection db;
        connectAsPublic(db);
        QPushButton button("Load");
        connect(&button, &QPushButton::clicked, this,
                [&] { db.exec("SELECT no_such_column FROM spt.\"ProgramOptions\""); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages[0].contains("no_such_column"), qPrintable(prompter.messages[0]));
        // 42703 is PostgreSQL's code for an undefined column; the box must show it along with the
        // server's text.
        QVERIFY2(prompter.messages[0].contains("42703"), qPrintable(prompter.messages[0]));
        // A failed statement must not cost the connection.
        QVERIFY(db.isConnected());
    }

    // A filter expression that the program's own filter cannot apply, set from the main window's
    // catalog tab: the box shows and the window takes the next action.
    void theMainWindowGoesOnAfterAFailingPageAction() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        // Answers the start-up dialog in place of a user, so that startUp() can go on.
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        MainWindow w;
        QVERIFY(w.startUp());
        CatalogPage* catalog = w.pages().catalog();
        // Declared after the window, so it is destroyed first and leaves its parent page before
        // the window deletes its children.
        QPushButton trigger("Broken", catalog);
        connect(&trigger, &QPushButton::clicked, this,
                [&] { catalog->list().dataSet().locate("NoSuchField", QString("x")); });
        trigger.show();
        // The catalog list must be open before the click; otherwise the error would not be about
        // the missing field.
        w.pageControl()->setCurrentWidget(tabNamed(w, "TabMeasImp"));
        QVERIFY(catalog->list().isOpen());
        prompter.messages.clear();
        QTest::mouseClick(&trigger, Qt::LeftButton);
        QCOMPARE(prompter.messages, QStringList({"field not found: NoSuchField"}));
        w.pageControl()->setCurrentWidget(tabNamed(w, "TabMeasures"));
        QVERIFY(w.pages().measures()->list().isOpen());
    }
};

int main(int argc, char** argv) {
    // The guard sits in this application class, so QTEST_MAIN, which creates a plain QApplication,
    // would not do here. The result of qExec becomes the exit code and is not 0 when a test fails.
    GuardedApplication app(argc, argv);
    ErrorGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_error_guard.moc"
