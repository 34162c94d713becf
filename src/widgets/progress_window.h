#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vanto {

// The window a long batch shows while it runs: what it does now, how many items of how many are
// done, and Cancel. Cancel, Escape in any of the program's windows or closing this window asks
// the batch to stop; other input to the program's windows is held off meanwhile, so that no
// command starts in the middle of the batch. Boxes and dialogs the batch opens stay usable.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    // A tool window of the owner (kept above it); shown at once. onCancel runs once, on the first
    // request to stop (it may cancel statements in flight).
    ProgressWindow(QWidget* owner, const QString& title, std::function<void()> onCancel = {});
    ~ProgressWindow() override;

    // Item `done` of `total` finished or starting, with what it is.
    void setProgress(int done, int total, const QString& status);
    void setStatus(const QString& status);
    bool cancelled() const { return m_cancelled; }
    // Marks the request to stop as if the user had made it.
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_status = nullptr;
    QLabel* m_count = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    std::function<void()> m_onCancel;
    QPointer<QWidget> m_modalAtStart;
    bool m_cancelled = false;
};

} // namespace vanto
