/*
 * Starts vanto-cli: the interrupt handler goes in before any command runs, and the command's
 * result becomes the exit code.
 */
#include "cli/cli_commands.h"
#include "cli/cli_session.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vanto-cli"));
    vanto::cli::installInterruptHandler();
    return vanto::cli::run(QCoreApplication::arguments().mid(1));
}
