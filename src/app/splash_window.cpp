/*
 * Builds a fixed-size window with three centred headings above a read-only text box that collects
 * progress lines. While the window is visible, addLine paints at once, without waiting for its
 * caller to return to the event loop. The text box is the sole store of the lines, and lines()
 * splits its text to give them back.
 */
#include "app/splash_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace vanto {

namespace {

QLabel* makeLabel(const QString& text, int pointSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("TSplashScreen");
    setCursor(Qt::WaitCursor);
    setFixedSize(600, 340);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xF4, 0xF8, 0xFC));
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeLabel("VANTO", 36, true, this));
    layout->addWidget(makeLabel("Ex-Ante measure data viewer, version " VANTO_VERSION, 9, false, this));
    layout->addWidget(makeLabel("A utility for viewing the ORKA's database of Ex-Ante energy measure data ",
                                10, false, this));
    m_memStatus = new QPlainTextEdit(this);
    m_memStatus->setObjectName("memStatus");
    m_memStatus->setReadOnly(true);
    m_memStatus->setFrameStyle(QFrame::NoFrame);
    m_memStatus->viewport()->setCursor(Qt::WaitCursor);
    layout->addWidget(m_memStatus, 1);
    // The window's centre is put on the work area's centre. With a work area of 1920 x 1040 at 0,0
    // that is (959, 519) - (299, 169), so the window goes to (660, 350).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::addLine(const QString& line) {
    m_memStatus->appendPlainText(line);
    if (isVisible()) {
        m_memStatus->repaint();
        // Handles pending events but leaves clicks and keys queued, so that user input cannot
        // start an action from within this call.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

QStringList SplashWindow::lines() const {
    return m_memStatus->toPlainText().split('\n');
}

} // namespace vanto
