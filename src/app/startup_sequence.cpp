/*
 * Drives the start-up through the StartupSteps interface, so the order lives here and the work
 * elsewhere. Cancelling the dialog is the one early end; a failed connection still leads to the
 * first page.
 */
#include "app/startup_sequence.h"

#include "settings/settings.h"

namespace vanto {

bool RunStartUp(StartupSteps& steps) {
    steps.splashLine("Starting VANTO version " + programVersion);
    steps.splashLine(QString());
    steps.splashLine(QStringLiteral("Reading INI file data."));
    steps.loadSettings();
    steps.prepareWindow();
    steps.checkUserCredentials();
    if (!steps.runStartupDialog())
        return false;
    steps.decideSavedLayouts();
    // runStartupDialog has already tried to connect, so this is the second attempt.
    if (!steps.isConnected()) {
        steps.splashLine(QStringLiteral("Prompting user to login ..."));
        if (steps.logInAgain()) {
            steps.splashLine(QStringLiteral("Second attempt to connect was successful."));
            steps.splashLine(QStringLiteral("Updating help screens ..."));
        } else {
            steps.splashLine(QStringLiteral("Second attempt to connect failed."));
            steps.splashLine(QStringLiteral("Checking database server status ..."));
            steps.checkServerStatus();
        }
    }
    steps.showFirstPage();
    return true;
}

} // namespace vanto
