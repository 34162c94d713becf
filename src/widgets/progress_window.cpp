/*
 * Shows the progress of a batch and, as long as the window exists, filters the events of the whole
 * application. The constructor shows the window, and the batch then reports through setProgress()
 * and setStatus(). The button, Escape and closing all lead to cancel(), which only records the
 * request and runs the callback; the batch itself has to check cancelled() and stop.
 */
#include "widgets/progress_window.h"

#include "widgets/busy_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vanto {

// The modal widget active now is remembered so that eventFilter() can tell it from the boxes
// opened during the batch.
ProgressWindow::ProgressWindow(QWidget* owner, const QString& title, std::function<void()> onCancel)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_onCancel(std::move(onCancel)), m_modalAtStart(QApplication::activeModalWidget()) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(title);
    setProperty(kTakesInputWhileWaiting, true);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblProgressStatus"));
    m_status->setWordWrap(true);
    // The window is laid out before the first status arrives: room for three wrapped lines keeps
    // the usual texts whole.
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setMinimumHeight(3 * m_status->fontMetrics().lineSpacing());
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblProgressCount"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbProgress"));
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnProgressCancel"));
    m_cancel->setToolTip(QStringLiteral("Stop after the current item (Escape does the same)"));
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    QApplication::instance()->installEventFilter(this);
    // 210 is half the minimum width of 420, which centres the window across its owner at that
    // width.
    if (owner)
        move(owner->window()->geometry().center() - QPoint(210, 60));
    show();
    raise();
    // Gets the window painted before the batch keeps the event loop waiting. User input stays
    // queued, so no command can start from here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ProgressWindow::~ProgressWindow() {
    QApplication::instance()->removeEventFilter(this);
}

void ProgressWindow::setProgress(int done, int total, const QString& status) {
    const QLocale locale;
    m_count->setText(QStringLiteral("%1 of %2 done").arg(locale.toString(done), locale.toString(total)));
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so an empty batch gets 0 to
    // 1. The value is clamped too: 7 of 5 fills the bar at 5, while the label shows the numbers as
    // given.
    m_bar->setRange(0, std::max(total, 1));
    m_bar->setValue(std::clamp(done, 0, std::max(total, 1)));
    // A null status keeps the text shown; an empty but non-null one clears it.
    if (!status.isNull())
        m_status->setText(status);
}

void ProgressWindow::setStatus(const QString& status) {
    m_status->setText(status);
}

void ProgressWindow::cancel() {
    if (m_cancelled)
        return;
    // Set before the callback runs, so a second request, even one made from inside the callback,
    // does nothing.
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_status->setText(QStringLiteral("Stopping after the current item ..."));
    if (m_onCancel)
        m_onCancel();
}

bool ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!startsCommand(event->type()))
        return false;
    const QWidget* window = TopLevelOf(watched);
    // A box or dialog the batch opened is answered as usual, Escape included.
    const QWidget* modal = QApplication::activeModalWidget();
    // A modal window that was already open at the start does not pass here; its input is held off
    // like that of the other windows.
    if (window && modal && modal != m_modalAtStart && window == modal)
        return false;
    // Tested after the batch's own boxes, which keep their Escape, but before this window's
    // pass-through, so that Escape cancels here too.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    if (window == this)
        return false;
    event->ignore(); // a close that is not accepted leaves the window open
    return true;
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    // Closing is only a request to stop: the window stays until the batch destroys it.
    cancel();
    event->ignore();
}

} // namespace vanto
