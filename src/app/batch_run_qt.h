#pragma once

#include "app/csv_downloads.h"
#include "db/batch_loads.h"
#include "db/dataset.h"
#include "model/prompter.h"
#include "ops/operation_feedback.h"
#include "widgets/busy_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>
#include <functional>
#include <optional>

// What the main window's batch runs over the measure list share while they let events through
// once per measure.
namespace vanto {

// While a batch lets events through once per measure: Escape pressed in the main window stops it
// before the next measure and cancels the statements in flight on the server (on every
// connection of the batch's loads, when given); other input to the
// main window is dropped, so that no command (nor closing the window) runs in the middle of the
// batch. Messages the batch shows are windows of their own and stay usable.
class EscapeWatch : public QObject {
public:
    EscapeWatch(QWidget& window, Connection& connection, BatchLoads* batch = nullptr)
        : EscapeWatch(window, [&connection, batch] {
              if (batch)
                  batch->cancel();
              else
                  connection.cancel();
          }) {}
    EscapeWatch(QWidget& window, std::function<void()> cancel)
        : m_window(window), m_cancel(std::move(cancel)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EscapeWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;

    bool pressed() const { return m_pressed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != &m_window || !startsCommand(event->type()))
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_pressed = true;
            m_cancel();
        }
        event->ignore(); // a close that is not accepted leaves the window open
        return true;
    }

private:
    QWidget& m_window;
    std::function<void()> m_cancel;
    bool m_pressed = false;
};

// An operation's feedback in the main window: each item lets events through and shows its status
// in the status bar; Escape stops the run before the next item and cancels what is in flight.
class StatusBarFeedback : public OperationFeedback {
public:
    StatusBarFeedback(QMainWindow& window, std::function<bool()> reconnect)
        : m_window(window), m_reconnect(std::move(reconnect)) {}

    bool progress(int, int, const QString& status) override {
        QCoreApplication::processEvents();
        if (stopRequested())
            return false;
        m_window.statusBar()->showMessage(status);
        return true;
    }
    void status(const QString& text) override { m_window.statusBar()->showMessage(text); }
    void notice(const QString& message) override { m_window.statusBar()->showMessage(message); }
    void cancelThrough(std::function<void()> cancel) override {
        m_escape.reset();
        if (cancel)
            m_escape.emplace(m_window, std::move(cancel));
    }
    bool stopRequested() const override { return m_escape && m_escape->pressed(); }
    bool reconnect() override { return m_reconnect(); }

private:
    QMainWindow& m_window;
    std::function<bool()> m_reconnect;
    std::optional<EscapeWatch> m_escape;
};

// The measure list's row changes are muted while the export walks it (the export computes each
// measure's panel itself); afterwards the panel shows the first measure.
class MeasureListPaused {
public:
    explicit MeasureListPaused(DataSet& measures) : m_measures(measures) { m_measures.disableControls(); }
    ~MeasureListPaused() {
        m_measures.enableControls();
        if (m_measures.isOpen())
            m_measures.first();
    }
    MeasureListPaused(const MeasureListPaused&) = delete;
    MeasureListPaused& operator=(const MeasureListPaused&) = delete;

private:
    DataSet& m_measures;
};

// The size check before a batch over the measure list: too many measures are refused, a large list
// is questioned (Yes: filter the list first). True when the batch may run.
inline bool MeasureListSizeAccepted(int count, int most, bool oneTypeOrSubCategory) {
    switch (impactListSize(count, most, oneTypeOrSubCategory)) {
    case ImpactListSize::TooMany:
        prompter().message(tooManyMeasuresMessage(most));
        return false;
    case ImpactListSize::Large:
        return prompter().message(manyMeasuresWarning(count), MsgIcon::Warning, MsgButtons::YesNo) ==
               MsgAnswer::No;
    case ImpactListSize::Fine:
        break;
    }
    return true;
}

} // namespace vanto
