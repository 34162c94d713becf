/*
 * Checks how the progress window behaves towards its owner: what it displays, which actions ask it
 * to stop, and which input it lets through. Each test builds an Owner first and the progress
 * window over it second, so the progress window is destroyed while its owner still exists. The
 * Owner's command counter tells whether input reached the main window; cancelled() and the
 * callback's counter tell whether a stop was requested.
 */
#include "support/shell_test_env.h"
#include "widgets/progress_window.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// A main window with one button, standing in for any command the user could start.
struct Owner {
    Owner() {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton("command", &window);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++commands; });
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The window owns the button and its layout as children, so the button pointer is valid only
    // as long as this member lives.
    QWidget window;
    QPushButton* button = nullptr;
    int commands = 0;
};

} // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheCountDoneAndWhatRunsNow() {
        Owner owner;
        ProgressWindow progress(&owner.window, "Reload All Catalog CEV values");
        QVERIFY(progress.isVisible());
        // Qt::Tool shares bits with Qt::Dialog and Qt::Popup, so the whole type field is compared
        // rather than one bit.
        QCOMPARE(progress.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        progress.setProgress(3, 32, "Catalog record SCE00013");
        QCOMPARE(progress.findChild<QLabel*>("lblProgressCount")->text(), QString("3 of 32 done"));
        QCOMPARE(progress.findChild<QLabel*>("lblProgressStatus")->text(),
                 QString("Catalog record SCE00013"));
        QCOMPARE(progress.findChild<QProgressBar*>("pbProgress")->value(), 3);
        QCOMPARE(progress.findChild<QProgressBar*>("pbProgress")->maximum(), 32);
        saveShot(progress, "progress_window");
    }

    void stopRequests_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "cancel";
        QTest::newRow("Escape in the progress window") << "escape-progress";
        QTest::newRow("Escape in the main window") << "escape-main";
        QTest::newRow("closing the progress window") << "close";
    }

    // Each way of asking to stop stops the batch once (its statements are cancelled once).
    void stopRequests() {
        QFETCH(QString, how);
        Owner owner;
        int cancels = 0;
        ProgressWindow progress(&owner.window, "Group IM Weight", [&] { ++cancels; });
        QVERIFY(!progress.cancelled());
        // The second round repeats the request on a window that is still open; the callback count
        // must stay at 1, not reach 2.
        for (int twice = 0; twice < 2; ++twice) {
            if (how == "cancel")
                QTest::mouseClick(progress.findChild<QPushButton*>("btnProgressCancel"), Qt::LeftButton);
            else if (how == "escape-progress")
                QTest::keyClick(&progress, Qt::Key_Escape);
            else if (how == "escape-main")
                QTest::keyClick(owner.button, Qt::Key_Escape);
            else
                progress.close();
        }
        QVERIFY(progress.cancelled());
        QCOMPARE(cancels, 1);
        QVERIFY2(progress.isVisible(), "the window stays until the batch has stopped");
    }

    // While the batch runs no other command starts from the main window.
    void inputToTheMainWindowIsHeldOff() {
        Owner owner;
        {
            // The inner scope ends the progress window's life, after which the same click must
            // reach the button again.
            ProgressWindow progress(&owner.window, "Export");
            QTest::mouseClick(owner.button, Qt::LeftButton);
            QTest::keyClick(owner.button, Qt::Key_Space);
            QCOMPARE(owner.commands, 0);
            QVERIFY(!progress.cancelled());
        }
        QTest::mouseClick(owner.button, Qt::LeftButton);
        // Exactly 1 also shows that the click and the Space key from before were dropped, not kept
        // and delivered later.
        QCOMPARE(owner.commands, 1);
    }

    // A question the batch asks is answered as usual: its Escape closes it and does not stop the batch.
    void aBoxTheBatchOpensTakesItsOwnKeys() {
        Owner owner;
        ProgressWindow progress(&owner.window, "MeasEnImp update");
        QDialog box(&owner.window);
        // Set before show(), since a change of modality has no effect on a window that is already
        // visible.
        box.setModal(true);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(QApplication::activeModalWidget(), &box);
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());
        QVERIFY(!progress.cancelled());
    }
};

QTEST_MAIN(ProgressWindowTest)
#include "test_progress_window.moc"
