/*
 * Splits database errors by cancelled(): failures become a box through ShowPGErrorMsg,
 * cancellations a note in the status bar.
 */
#include "widgets/error_message_qt.h"

#include "db/db_error.h"
#include "db/error_message.h"
#include "model/prompter.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace vanto {

void ShowPGErrorMsg(const QString& message, const QString& code, const QString& detail) {
    prompter().message(pgErrorMessageText(message, code, detail), MsgIcon::Error, MsgButtons::Ok);
}

void ShowDbError(const DbError& error) {
    if (!error.cancelled()) {
        ShowPGErrorMsg(error.message(), error.code(), error.detail());
        return;
    }
    // No main window is passed in, so every top-level QMainWindow gets the note; without a timeout
    // it stays until replaced or cleared.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(window))
            main->statusBar()->showMessage(QStringLiteral("Cancelled"));
}

} // namespace vanto
