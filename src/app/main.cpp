#include "app/main_window.h"
#include "app/program_icon_qt.h"
#include "app/splash_window.h"
#include "widgets/error_guard_qt.h"
#include "widgets/program_style_qt.h"
#include "widgets/prompter_qt.h"
#include "widgets/screen_fit_qt.h"
#include "widgets/widget_map_qt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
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

const QCommandLineOption
    screenshot("screenshot",
               "Take the start-up defaults, save a picture of the main window once the first page is loaded, "
               "print its path and quit.",
               "file");

void describeCommandLine(QCommandLineParser& parser) {
    QCoreApplication::setApplicationName("VANTO");
    QCoreApplication::setApplicationVersion(VANTO_VERSION);
    parser.setApplicationDescription("Client for the ex-ante energy-efficiency measure database.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(screenshot);
}

// --help and --version need no window system, so they answer on a machine without a display too
// (the manual page is made from them at build time).
bool asksOnlyForText(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (asksOnlyForText(argc, argv)) {
        const QCoreApplication core(argc, argv);
        QCommandLineParser parser;
        describeCommandLine(parser);
        parser.process(core);
        return 0;
    }
    vanto::GuardedApplication app(argc, argv);
    QCommandLineParser parser;
    describeCommandLine(parser);
    QApplication::setStyle(new vanto::ProgramStyle);
    QApplication::setWindowIcon(vanto::programIcon());
    QApplication::setDesktopFileName(VANTO_APP_ID); // the desktop entry, so docks show its icon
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
