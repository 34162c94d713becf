#pragma once

#include <QEvent>
#include <QObject>

class QWidget;

namespace vanto {

// While a batch over a list lets events through once per item: Escape pressed in the main window
// stops it, and other input to the main window is dropped, so that no command (nor closing the
// window) runs in the middle of the batch. Messages the batch shows are windows of their own
// and stay usable.
class EscapeWatch : public QObject {
public:
    explicit EscapeWatch(QWidget& window);
    ~EscapeWatch() override;
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;

    bool pressed() const { return pressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    bool pressed_ = false;
};

} // namespace vanto
