#pragma once

#include "app/csv_downloads.h"
#include "db/batch_loads.h"
#include "db/dataset.h"
#include "model/prompter.h"
#include "ops/operation_feedback.h"
#include "widgets/busy_window.h"
#include "widgets/progress_window.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>

// What the main window's batch runs over the measure list share while they let events through
// once per measure.
namespace vanto {

// While a batch runs: its progress window over the main window shows the count done and what runs
// now; Cancel, Escape (in any of the program's windows) or closing it stops the batch before the
// next item and cancels the statements in flight on the server (on every connection of the
// batch's loads, when given). Other input is dropped, so that no command (nor closing the main
// window) runs in the middle of the batch. Messages the batch shows stay usable.
class BatchProgress {
public:
    BatchProgress(QWidget& window, const QString& title, Connection& connection, BatchLoads* batch = nullptr)
        : BatchProgress(window, title, [&connection, batch] {
              if (batch)
                  batch->cancel();
              else
                  connection.cancel();
          }) {}
    BatchProgress(QWidget& window, const QString& title, std::function<void()> cancel)
        : m_window(&window, title, std::move(cancel)) {}

    bool pressed() const { return m_window.cancelled(); }
    // Item `done` of `total` with its status; lets events through (the window repaints, Cancel and
    // Escape are seen). False once the user asked to stop.
    bool next(int done, int total, const QString& status = QString()) {
        m_window.setProgress(done, total, status);
        QCoreApplication::processEvents();
        return !pressed();
    }
    void status(const QString& text) { m_window.setStatus(text); }

private:
    ProgressWindow m_window;
};

// An operation's feedback in the main window: its progress window shows each item, the status bar
// its last status; a stop asked for there ends the run before the next item and cancels what is in
// flight.
class ProgressFeedback : public OperationFeedback {
public:
    ProgressFeedback(QMainWindow& window, const QString& title, std::function<bool()> reconnect)
        : m_window(window), m_title(title), m_reconnect(std::move(reconnect)) {}

    bool progress(int done, int total, const QString& status) override {
        m_window.statusBar()->showMessage(status);
        return m_progress ? m_progress->next(done - 1, total, status) : true;
    }
    void status(const QString& text) override {
        m_window.statusBar()->showMessage(text);
        if (m_progress)
            m_progress->status(text);
    }
    void notice(const QString& message) override { m_window.statusBar()->showMessage(message); }
    void cancelThrough(std::function<void()> cancel) override {
        // A stop asked for outlives the window: the run reads it after its last item.
        m_stopped = m_stopped || (m_progress && m_progress->pressed());
        m_progress.reset();
        if (cancel)
            m_progress.emplace(m_window, m_title, std::move(cancel));
    }
    bool stopRequested() const override { return m_stopped || (m_progress && m_progress->pressed()); }
    bool reconnect() override { return m_reconnect(); }

private:
    QMainWindow& m_window;
    QString m_title;
    std::function<bool()> m_reconnect;
    std::optional<BatchProgress> m_progress;
    bool m_stopped = false;
};

// The measure list's row changes are muted while the export walks it (the export computes each
// measure's panel itself); afterwards the list is back on the measure the user had picked.
class MeasureListPaused {
public:
    explicit MeasureListPaused(DataSet& measures) : m_measures(measures), m_row(measures.recNo()) {
        m_measures.disableControls();
    }
    ~MeasureListPaused() {
        m_measures.enableControls();
        if (m_measures.isOpen() && !m_measures.isEmpty())
            m_measures.setRecNo(std::clamp(m_row, 0, m_measures.recordCount() - 1));
    }
    MeasureListPaused(const MeasureListPaused&) = delete;
    MeasureListPaused& operator=(const MeasureListPaused&) = delete;

private:
    DataSet& m_measures;
    int m_row;
};

// The size check before a batch over the measure list: too many measures are refused, a large list
// is questioned (OK: filter the list first, Ignore: go on). True when the batch may run.
inline bool MeasureListSizeAccepted(int count, int most, bool oneTypeOrSubCategory) {
    switch (impactListSize(count, most, oneTypeOrSubCategory)) {
    case ImpactListSize::TooMany:
        prompter().message(tooManyMeasuresMessage(most));
        return false;
    case ImpactListSize::Large:
        return prompter().message(manyMeasuresWarning(count), MsgIcon::Warning, MsgButtons::OkIgnore) ==
               MsgAnswer::Ignore;
    case ImpactListSize::Fine:
        break;
    }
    return true;
}

} // namespace vanto
