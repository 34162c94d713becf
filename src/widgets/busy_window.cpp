#include "widgets/busy_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace vanto {

namespace {

QPointer<QWidget> current;

void repaintNow(QWidget* w) {
    w->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QWidget* createBusyWindow(const QString& text) {
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setObjectName("BusyMessage");
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(500, 25);
    auto* label = new QLabel(text, window);
    label->setObjectName("lblBusyMessage");
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(250, 12));
    }
    return window;
}

} // namespace

bool ShowBusyMessage(const QString& text) {
    if (current)
        return false;
    current = createBusyWindow(text);
    current->show();
    repaintNow(current);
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
    QWidget* window = current;
    current = nullptr;
    window->hide();
    delete window;
    return true;
}

QLabel* busyMessageLabel() {
    return current ? current->findChild<QLabel*>("lblBusyMessage") : nullptr;
}

} // namespace vanto
