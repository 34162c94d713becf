/*
 * Puts up one small top-most message window around long operations, and lets a wait for the
 * database server show its progress there and be cancelled. The free functions share the window
 * pointer and the hold count. BusyWait is the connection's wait monitor: waitStarted arms a timer,
 * showProgress borrows the window already shown or opens one, rowsReceived refreshes the count in
 * it, and waitEnded undoes what showProgress did. Between start and end its application-wide event
 * filter drops input that could start a command.
 */
#include "widgets/busy_window.h"

#include "db/connection.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace vanto {

namespace {

// A QPointer turns null by itself when the window is destroyed, also by its own WA_DeleteOnClose,
// so the tests for null here stay valid.
QPointer<QWidget> current;
int holds = 0; // live BusyMessageHold objects

// A wait shorter than this shows nothing, so that quick statements do not flash a window.
constexpr int kShowAfterMs = 300;
const QString kWaitingText = QStringLiteral("Waiting for the database server ...");

// The event loop may not run again until the operation is over, so painting has to happen now.
// User input stays queued, so no click or key is handled from inside this call.
void repaintNow(QWidget* w) {
    w->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QLabel* messageLabel(QWidget* parent, const QString& text, const char* name, int pixels) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    return label;
}

// The line that shows while the connection waits: rows so far and Cancel; hidden otherwise.
QWidget* createWaitLine(QWidget* window) {
    auto* line = new QWidget(window);
    line->setObjectName("panBusyWait");
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(8, 0, 8, 4);
    layout->addWidget(messageLabel(line, {}, "lblBusyRows", 13), 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), line);
    cancel->setObjectName("btnBusyCancel");
    layout->addWidget(cancel);
    line->hide();
    return line;
}

// The window has no parent, so HideBusyMessage must delete it. The height of 25 holds the message
// alone; showWaitLine enlarges it for the second line.
QWidget* createBusyWindow(const QString& text) {
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setObjectName("BusyMessage");
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(500, 25);
    QLabel* label = messageLabel(window, text, "lblBusyMessage", 16);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label);
    layout->addWidget(createWaitLine(window));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Half of 500 by 25, rounded down, so the window is centred in the work area.
        window->move(area.center() - QPoint(250, 12));
    }
    return window;
}

QString rowsText(std::int64_t rows) {
    if (rows == 0)
        return QStringLiteral("Waiting for the first rows");
    return QStringLiteral("%1 rows received").arg(QLocale().toString(static_cast<qlonglong>(rows)));
}

// The size is fixed, so it has to change together with the line. The position stays, so the window
// grows downwards from 25 to 60.
void showWaitLine(bool shown) {
    if (!current)
        return;
    QWidget* line = current->findChild<QWidget*>("panBusyWait");
    line->setVisible(shown);
    current->setFixedSize(500, shown ? 60 : 25);
}

} // namespace

bool ShowBusyMessage(const QString& text) {
    if (current)
        return false;
    current = createBusyWindow(text);
    // Under a hold the window is created but left hidden; the destructor of the last hold shows
    // it.
    if (holds == 0) {
        current->show();
        repaintNow(current);
    }
    return true;
}

void UpdateBusyMessage(const QString& text) {
    if (QLabel* label = busyMessageLabel()) {
        label->setText(text);
        repaintNow(current);
    }
}

bool HideBusyMessage() {
    if (!current)
        return false;
    // The shared pointer is cleared first, so that anything run by hiding or deleting the window
    // finds no message.
    QWidget* window = current;
    current = nullptr;
    window->hide();
    delete window;
    return true;
}

QLabel* busyMessageLabel() {
    return current ? current->findChild<QLabel*>("lblBusyMessage") : nullptr;
}

BusyMessageHold::BusyMessageHold() {
    // Holds may nest: with two alive, the first hides the window (0 to 1), the second changes
    // nothing, and the window returns when the count falls back to 0.
    if (holds++ == 0 && current)
        current->hide();
}

BusyMessageHold::~BusyMessageHold() {
    if (--holds == 0 && current) {
        current->show();
        current->raise();
    }
}

const QWidget* TopLevelOf(QObject* watched) {
    if (const auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window();
    if (const auto* window = qobject_cast<QWindow*>(watched))
        for (const QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    return nullptr;
}

// Moves, paints and timers are not listed, so windows keep repainting during a wait.
bool startsCommand(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

BusyWait::BusyWait(Connection& connection, QObject* parent) : QObject(parent), m_connection(connection) {
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowAfterMs);
    connect(&m_showTimer, &QTimer::timeout, this, &BusyWait::showProgress);
    m_connection.setWaitMonitor(this);
    // Installed once, before any batch's own watch, which therefore sees Escape first.
    QCoreApplication::instance()->installEventFilter(this);
}

// The monitor is taken off first, so the connection cannot call a half-destroyed object; waitEnded
// then removes what is still on screen.
BusyWait::~BusyWait() {
    m_connection.setWaitMonitor(nullptr);
    waitEnded();
}

void BusyWait::waitStarted() {
    // Remembered so that eventFilter can tell a dialog opened during the wait from one that was
    // open before it.
    m_modalAtStart = QApplication::activeModalWidget();
    m_rows = 0;
    m_waiting = true;
    m_showTimer.start();
}

void BusyWait::rowsReceived(std::int64_t rows) {
    // Stored even while nothing is shown, because showProgress passes it back here to fill the
    // label at once.
    m_rows = rows;
    if (!m_shown)
        return;
    if (QLabel* label = current ? current->findChild<QLabel*>("lblBusyRows") : nullptr)
        label->setText(rowsText(rows));
}

void BusyWait::showProgress() {
    // False means another operation's message is up: its text stays and just the wait line is
    // added to it.
    m_ownWindow = ShowBusyMessage(kWaitingText);
    m_shown = true;
    showWaitLine(true);
    if (QPushButton* cancel = current->findChild<QPushButton*>("btnBusyCancel")) {
        // A borrowed window can outlive several waits. Without this, the second wait would leave
        // two connections and one click would cancel twice.
        cancel->disconnect();
        connect(cancel, &QPushButton::clicked, this, [this] { m_connection.cancel(); });
    }
    rowsReceived(m_rows);
}

void BusyWait::waitEnded() {
    m_waiting = false;
    m_showTimer.stop();
    // A window opened by this wait is destroyed, while a borrowed one merely loses its wait line.
    // A wait ended before the timer fired has neither.
    if (m_ownWindow)
        HideBusyMessage();
    else if (m_shown)
        showWaitLine(false);
    m_shown = m_ownWindow = false;
}

bool BusyWait::eventFilter(QObject* watched, QEvent* event) {
    if (!m_waiting || !startsCommand(event->type()))
        return false;
    const QWidget* window = TopLevelOf(watched);
    if (window &&
        ((current && window == current.data()) || window->property(kTakesInputWhileWaiting).toBool()))
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    if (window && modal && modal != m_modalAtStart && window == modal)
        return false;
    // Windows let through above handle Escape themselves. Testing the press alone keeps the
    // release from cancelling again.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_connection.cancel();
    event->ignore(); // a close that is not accepted leaves the window open
    return true;
}

} // namespace vanto
