#include "app/main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("VANTO");
    QApplication::setApplicationVersion(VANTO_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription("Client for the ex-ante energy-efficiency measure database.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(
        "screenshot", "Take the start-up defaults, save a picture of the main window once the first page is loaded, "
                      "print its path and quit.",
        "file");
    parser.addOption(screenshot);
    parser.process(app);

    vanto::MainWindow window;
    window.show();

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        QTimer::singleShot(0, &window, [&window, path] {
            if (!window.grab().save(path)) {
                std::fprintf(stderr, "vanto: cannot write %s\n", qPrintable(path));
                QApplication::exit(1);
                return;
            }
            std::printf("%s\n", qPrintable(path));
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
