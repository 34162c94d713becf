#pragma once

#include <QString>

namespace vanto {

// The start-up as the main window carries it out: each step is the window's, the order and the
// splash lines between them are decided here.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    virtual void splashLine(const QString& line) = 0;
    // The settings file, the placement, fonts and colours.
    virtual void loadSettings() = 0;
    // Work area, first pages, the panels as the start-up leaves them.
    virtual void prepareWindow() = 0;
    virtual void checkUserCredentials() = 0;
    // False when the user cancelled it: the program ends without writing its settings.
    virtual bool runStartupDialog() = 0;
    virtual void decideSavedLayouts() = 0;
    virtual bool isConnected() const = 0;
    // The log-in after the silent one failed; true when connected.
    virtual bool logInAgain() = 0;
    // After two failed log-ins: the server status page.
    virtual void checkServerStatus() = 0;
    virtual void showFirstPage() = 0;
};

// Runs the steps in order; false when the start-up dialog was cancelled.
bool RunStartUp(StartupSteps& steps);

} // namespace vanto
