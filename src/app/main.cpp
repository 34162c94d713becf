#include "app/main_window.h"
#include "app/splash_window.h"
#include "widgets/error_guard_qt.h"
#include "widgets/program_style_qt.h"
#include "widgets/prompter_qt.h"
#include "widgets/screen_fit_qt.h"
#include "widgets/widget_map_qt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QTimer>
#include <cstdio>

namespace {

// For --screenshot: the start-up dialog is taken with its defaults, every other dialog is cancelled and
// every message is answered with its first button and printed, so the run needs nobody.
class UnattendedPrompter : public vanto::PrompterQt {
public:
    vanto::MsgAnswer message(const QString& text, vanto::MsgIcon, vanto::MsgButtons buttons,
                             const QString&) override {
        std::fprintf(stderr, "vanto: %s\n", qPrintable(text));
        return buttons == vanto::MsgButtons::YesNo || buttons == vanto::MsgButtons::YesNoCancel
                   ? vanto::MsgAnswer::Yes
                   : vanto::MsgAnswer::Ok;
    }
    int runDialog(QDialog& dialog) override {
        return dialog.objectName() == QLatin1String("TfrmStartUp") ? QDialog::Accepted : QDialog::Rejected;
    }
};

int saveScreenshot(vanto::MainWindow& window, const QString& path) {
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "vanto: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    vanto::GuardedApplication app(argc, argv);
    QApplication::setApplicationName("VANTO");
    QApplication::setApplicationVersion(VANTO_VERSION);
    QApplication::setStyle(new vanto::ProgramStyle);

    QCommandLineParser parser;
    parser.setApplicationDescription("Client for the ex-ante energy-efficiency measure database.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(
        "screenshot",
        "Take the start-up defaults, save a picture of the main window once the first page is loaded, "
        "print its path and quit.",
        "file");
    parser.addOption(screenshot);
    parser.process(app);

    UnattendedPrompter unattended;
    if (parser.isSet(screenshot))
        vanto::setPrompter(&unattended);

    vanto::StartWidgetMap(&app);
    auto splash = std::make_unique<vanto::SplashWindow>();
    splash->show();
    QApplication::processEvents();
    QApplication::setApplicationDisplayName("VANTO");

    vanto::MainWindow window;
    if (!window.startUp(splash.get()))
        return 0;
    window.setWindowState(Qt::WindowNoState);
    splash.reset();
    window.show();
    vanto::KeepOnScreenWhenFramed(&window);

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        // A moment for a window manager to place and frame the window, as a user would see it.
        QTimer::singleShot(500, &window, [&window, path] {
            const int rc = saveScreenshot(window, path);
            window.close();
            QApplication::exit(rc);
        });
    }
    return QApplication::exec();
}
