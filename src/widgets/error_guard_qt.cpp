/*
 * Turns exceptions into messages at two levels: around a single action through Guarded, and around
 * event delivery through notify, which itself runs inside Guarded.
 */
#include "widgets/error_guard_qt.h"

#include "db/db_error.h"
#include "model/prompter.h"
#include "widgets/error_message_qt.h"

#include <exception>

namespace vanto {

namespace {

void showFailure(const QString& text) {
    prompter().message(text, MsgIcon::Error);
}

} // namespace

bool Guarded(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const DbError& e) {
        ShowDbError(e);
    } catch (const std::exception& e) {
        showFailure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showFailure(QStringLiteral("An unexpected error stopped the last action."));
    }
    return false;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // Stays false when the delivery threw, so the event then counts as not handled.
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace vanto
