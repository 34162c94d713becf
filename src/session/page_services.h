#pragma once

#include "db/connection.h"
#include "db/sql_log.h"
#include "model/message_sink.h"
#include "model/program_options.h"
#include "model/review_database.h"
#include "model/selection_options.h"
#include "settings/screen_layout.h"

#include <QString>
#include <functional>

namespace vanto {

// What the catalog and measure lists use of the main window: the connection and its check, the
// data-selection options, the SQL log, colours, program options, the busy message and the
// message box. Pointers stay owned by the main window; unset hooks do nothing.
struct BrowseServices {
    Connection* connection = nullptr;
    const SelectionOptions* options = nullptr;
    SqlLog* sqlLog = nullptr;
    const ColorScheme* colors = nullptr;
    const ProgramOptions* programOptions = nullptr;
    // EnsureConnected; unset: whether the connection is open.
    std::function<bool()> ensureConnected;
    std::function<void(const QString&)> showBusy;
    std::function<void(const QString&)> updateBusy;
    std::function<void()> hideBusy;
    MessageSink report;

    bool connected() const {
        if (ensureConnected)
            return ensureConnected();
        return connection && connection->isConnected();
    }
    void busy(const QString& text) const {
        if (showBusy)
            showBusy(text);
    }
    void changeBusy(const QString& text) const {
        if (updateBusy)
            updateBusy(text);
    }
    void notBusy() const {
        if (hideBusy)
            hideBusy();
    }
    void tell(const QString& text) const {
        if (report)
            report(text);
    }
    // The review columns are shown on the preliminary review database only.
    bool reviewDatabase() const { return connection && showsReviewColumns(connection->database()); }
    unsigned classificationColor() const { return colors ? colors->classificationFields : 0; }
    unsigned reviewRecordsColor() const { return colors ? colors->reviewRecords : 0; }
    bool addMeasureGranted() const { return programOptions && programOptions->addMeasure; }
    SelectionOptions selection() const { return options ? *options : SelectionOptions{}; }
};

// Hides the busy message however the block is left.
class BusyMessage {
public:
    BusyMessage(const BrowseServices& services, const QString& text) : m_services(services) {
        m_services.busy(text);
    }
    ~BusyMessage() { m_services.notBusy(); }
    BusyMessage(const BusyMessage&) = delete;
    BusyMessage& operator=(const BusyMessage&) = delete;
    void update(const QString& text) { m_services.changeBusy(text); }

private:
    const BrowseServices& m_services;
};

} // namespace vanto
