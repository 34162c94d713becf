#pragma once

#include "cli/cli_args.h"
#include "db/batch_loads.h"
#include "db/connection.h"
#include "export/csv_writer.h"
#include "model/selection_options.h"
#include "ops/operation_feedback.h"
#include "settings/deploy_settings.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace vanto::cli {

// What vanto-cli takes from the user's VANTO.ini: the log-in and the data-selection options.
struct CliSettings {
    QString user = QStringLiteral("rezavavev");
    std::optional<QString> password; // the remembered password, in clear text in memory only
    bool requireSSL = false;
    QString database = QStringLiteral("exante");
    int hostIndex = 0;
    int statementTimeout = 60;
    int lockTimeout = 10;
    int batchConnections = BatchLoads::kDefaultConnections;
    SelectionOptions selection;
};

// Reads the settings file of folder without writing to it: the program's clean-shutdown flag and
// everything else stay as the program left them. A missing key gives the program's default (the
// password: the deployment's public one; "none": no password remembered).
CliSettings readSettings(const QString& folder, const DeploySettings& deploy);

const std::vector<OptionSpec>& connectionOptions();
const std::vector<OptionSpec>& selectionOptions();
// --connections N of the batches over the measure list.
const std::vector<OptionSpec>& batchOptions();

// The data-selection flags over options read from the settings. Throws UsageError.
void applySelectionFlags(const ParsedArgs& args, SelectionOptions& options);

// The caption the program shows for a database and options (line 3 of the header block).
QString programCaptionFor(const QString& database, const SelectionOptions& options);

// The settings, the deployment and the command-line flags of one run, and its connection.
class CliSession {
public:
    explicit CliSession(const ParsedArgs& args);

    const SelectionOptions& options() const { return m_options; }
    const QString& database() const { return m_database; }
    const QString& user() const { return m_user; }
    CsvHeaderInfo header() const;
    const DeploySettings& deploy() const { return m_deploy; }
    // The server entry the connection goes to: --server, else the deployment's for the settings.
    QString serverEntry() const;
    bool requireSSL() const;
    // The remembered password of the user, when the user is the settings' one.
    std::optional<QString> rememberedPassword() const;
    // Connects as the user with the remembered password, else with none (libpq then reads its
    // password file), and asks on the terminal, without echo, when the server wants a password
    // it did not get. Throws DbError and UsageError.
    Connection& connect();
    Connection& connection() { return m_connection; }
    // The extra connections a batch loads ahead on: --connections, else the settings'. Throws
    // UsageError for a value outside 0 .. BatchLoads::kMostConnections.
    int batchConnections() const;

private:
    ParsedArgs m_args;
    CliSettings m_settings;
    DeploySettings m_deploy;
    SelectionOptions m_options;
    QString m_database;
    QString m_user;
    Connection m_connection;
};

// Ctrl+C: the handler only sets a flag, which exports check before every row; while it is set a
// watcher also cancels the statement running on the server, so a query that has not yet
// returned a row stops too.
void installInterruptHandler();
const std::atomic_bool& interrupted();

class CancelOnInterrupt {
public:
    explicit CancelOnInterrupt(Connection& connection);
    // The batch's statements in flight, on every connection.
    explicit CancelOnInterrupt(BatchLoads& batch);
    explicit CancelOnInterrupt(std::function<void()> cancel);
    ~CancelOnInterrupt();
    CancelOnInterrupt(const CancelOnInterrupt&) = delete;
    CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;

private:
    std::atomic_bool m_done{false};
    std::thread m_watcher;
};

// An operation's feedback on standard error: the progress line of the first item at once, then at
// most once a second and the last one; notices as they come. Ctrl+C stops the run between items
// and cancels the statements in flight; a broken link is connected again once per failure.
class StderrFeedback : public OperationFeedback {
public:
    StderrFeedback(Connection& connection, std::function<QString(int done, int total)> progressLine);

    bool progress(int done, int total, const QString& status) override;
    void status(const QString&) override {}
    void notice(const QString& message) override;
    void cancelThrough(std::function<void()> cancel) override;
    bool stopRequested() const override { return interrupted().load(); }
    bool reconnect() override;

private:
    Connection& m_connection;
    std::function<QString(int, int)> m_line;
    QElapsedTimer m_timer;
    qint64 m_last = -1;
    std::optional<CancelOnInterrupt> m_cancel;
};

} // namespace vanto::cli
