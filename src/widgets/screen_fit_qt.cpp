/*
 * Keeps top-level windows inside the usable area of their screen. PlaceOnScreen() gathers the
 * area, the frame margins and the minimum size, lets fittedToArea() work out the placement and
 * applies it. The other two functions feed a window's current geometry through the same path, at
 * once or when its frame has appeared.
 */
#include "widgets/screen_fit_qt.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace vanto {

QMargins WindowFrame(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // Equal rectangles mean that no frame is known yet, so the estimate below is used: a title bar
    // of 30 gives margins of 4, 34, 4 and 4.
    if (window->isVisible() && frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    const int border = 4;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, title + border, border, border};
}

QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = window->isVisible() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

void PlaceOnScreen(QWidget* window, const WindowPlacement& placement) {
    const WindowPlacement p =
        fittedToArea(placement, AvailableArea(window), WindowFrame(window), window->minimumSize());
    // setGeometry() places the client area without the frame, which is why the frame margins have
    // to go into the fitting.
    window->setGeometry(p.left, p.top, p.width, p.height);
}

void KeepOnScreen(QWidget* window) {
    const QRect g = window->geometry();
    // The placement takes top before left, the reverse of QRect's order.
    PlaceOnScreen(window, {g.top(), g.left(), g.width(), g.height()});
}

// The frame's arrival sends no event of its own: it is looked for a few times a second, for three
// seconds at most.
void KeepOnScreenWhenFramed(QWidget* window) {
    // As a child of the window, the timer goes away with it, so the lambda never runs on a
    // destroyed window.
    auto* watch = new QTimer(window);
    auto tries = std::make_shared<int>(0);
    QObject::connect(watch, &QTimer::timeout, window, [window, watch, tries] {
        const bool framed = window->isVisible() && window->frameGeometry() != window->geometry();
        if (framed)
            KeepOnScreen(window);
        // deleteLater() is needed because the timer is still sending its own signal here.
        if (framed || ++*tries > 60)
            watch->deleteLater();
    });
    watch->start(50);
}

} // namespace vanto
