#pragma once

#include <QApplication>
#include <functional>

namespace vanto {

// Runs a user action: a database error is shown in the standard error box, any other exception in
// a plain error box with its text, and the program goes on. False when the action threw.
bool Guarded(const std::function<void()>& action);

// The application object: an exception that escapes an event handler or slot is shown through the
// same boxes instead of ending the program.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vanto
