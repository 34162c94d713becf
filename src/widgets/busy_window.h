#pragma once

#include "db/wait_monitor.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>

class QLabel;
class QWidget;

namespace vanto {

class Connection;

// The busy message shown around long operations: at most one exists at a time.
// Returns false and does nothing when one is already shown.
bool ShowBusyMessage(const QString& text);
void UpdateBusyMessage(const QString& text);
// Hides and destroys the message; returns whether there was one.
bool HideBusyMessage();
// The label of the message shown now, or nullptr.
QLabel* busyMessageLabel();

// While one lives, the busy message (if any, or one shown meanwhile) is hidden, so that a box or
// dialog the user must answer is never under it.
class BusyMessageHold {
public:
    BusyMessageHold();
    ~BusyMessageHold();
    BusyMessageHold(const BusyMessageHold&) = delete;
    BusyMessageHold& operator=(const BusyMessageHold&) = delete;
};

// Events that start a command: clicks, keys, the wheel, context menus, closing a window.
bool startsCommand(QEvent::Type type);

// The top-level widget an event goes to: input from the window system reaches a window's QWindow
// before its widgets.
const QWidget* TopLevelOf(QObject* watched);

// A window with this dynamic property set (a batch's progress window) takes input also while the
// connection waits for the server: its Cancel must work then.
inline constexpr const char* kTakesInputWhileWaiting = "vantoTakesInputWhileWaiting";

// While the connection waits for the server, input that could start a command is held off,
// except in the busy window, whose Cancel button (like the Escape key anywhere) cancels the
// statement; so does a box or dialog opened during the wait (a "connection lost" box, say), which
// must be answered before the wait can end. A wait that lasts shows the rows received so far in the busy
// window (opening one that names the wait when none is shown).
class BusyWait : public QObject, public WaitMonitor {
public:
    explicit BusyWait(Connection& connection, QObject* parent = nullptr);
    ~BusyWait() override;
    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

    void waitStarted() override;
    void rowsReceived(std::int64_t rows) override;
    void waitEnded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showProgress();

    Connection& m_connection;
    QTimer m_showTimer;
    std::int64_t m_rows = 0;
    bool m_waiting = false;
    bool m_shown = false;
    bool m_ownWindow = false;
    QPointer<QWidget> m_modalAtStart;
};

} // namespace vanto
