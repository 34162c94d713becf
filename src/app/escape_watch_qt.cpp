/*
 * Listens to the whole application's events while it exists, swallows input meant for the one
 * window, and remembers an Escape press among it until the batch asks through pressed().
 */
#include "app/escape_watch_qt.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vanto {

namespace {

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

} // namespace

EscapeWatch::EscapeWatch(QWidget& window) : window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

EscapeWatch::~EscapeWatch() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool EscapeWatch::eventFilter(QObject* watched, QEvent* event) {
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Paint and timer events of the window pass, so progress still shows. A dialog is its own
    // window(), so its input passes too.
    if (widget == nullptr || widget->window() != &window_ || !startsCommand(event->type()))
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        pressed_ = true;
    event->ignore(); // a close that is not accepted leaves the window open
    return true;
}

} // namespace vanto
