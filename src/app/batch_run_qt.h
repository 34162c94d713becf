#pragma once

#include "app/csv_downloads.h"
#include "db/batch_loads.h"
#include "db/dataset.h"
#include "model/prompter.h"
#include "widgets/busy_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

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
        : m_window(window), m_connection(connection), m_batch(batch) {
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
            if (m_batch)
                m_batch->cancel();
            else
                m_connection.cancel();
        }
        event->ignore(); // a close that is not accepted leaves the window open
        return true;
    }

private:
    QWidget& m_window;
    Connection& m_connection;
    BatchLoads* m_batch;
    bool m_pressed = false;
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
