/*
 * Turns the command line, the settings file and the deployment settings into a configured
 * connection, and carries Ctrl+C and progress through long runs. Values are settled in layers:
 * built-in defaults, then the settings file, then the flags. The CliSession constructor does this,
 * and connect() afterwards picks the server, applies link security, timeouts and password, and may
 * ask for a password. The signal handler only sets a shared flag, which watcher threads and the
 * progress callback poll.
 */
#include "cli/cli_session.h"

#include "cli/cli_commands.h"
#include "session/link_security.h"
#include "settings/ini_file.h"
#include "settings/password_store.h"
#include "settings/settings.h"
#include "settings/startup_options.h"

#include <QDir>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace vanto::cli {

namespace {

// Means no password, both as the stored entry and as the text revealed from it.
const QString kNone = QStringLiteral("none");

// Never reset here: after one Ctrl+C, a watcher started later cancels at once and further progress
// calls ask to stop.
std::atomic_bool g_interrupted{false};

// Does nothing but store the flag, because cancelling or printing is not allowed inside a signal
// handler.
void onInterrupt(int) {
    g_interrupted.store(true);
}

// An absent entry falls back to the deployment's public password, if there is one. An entry that
// is empty or "none" means no password and does not fall back.
std::optional<QString> rememberedPassword(const IniFile& ini, const QString& folder,
                                          const DeploySettings& deploy) {
    const QString section = QStringLiteral("LogIn");
    if (!ini.contains(section, QStringLiteral("Password"))) {
        if (deploy.publicPassword.isEmpty())
            return std::nullopt;
        return deploy.publicPassword;
    }
    const QString stored = ini.readString(section, QStringLiteral("Password"));
    if (stored == kNone || stored.isEmpty())
        return std::nullopt;
    const QString password = PasswordStore(folder, PasswordStore::keyringReachable()).reveal(stored);
    if (password == kNone)
        return std::nullopt;
    return password;
}

// A list flag such as --status Available,Proposed: each name (any letter case) sets its option;
// the options of the list not named are cleared.
void applyList(const ParsedArgs& args, const QString& flag,
               const std::vector<std::pair<QString, bool SelectionOptions::*>>& names, SelectionOptions& o) {
    if (!args.values.contains(flag))
        return;
    // Cleared before the names are read, so the flag replaces the settings instead of adding to
    // them: with Available set in the file, --status Proposed leaves only Proposed on.
    for (const auto& [name, field] : names)
        o.*field = false;
    // Empty parts are dropped, so "PGE,,SCE" names two items and an empty value leaves the whole
    // list cleared. A part made of blanks is kept, trims to nothing and is refused as unknown.
    const QStringList given = args.value(flag).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : given) {
        const QString item = raw.trimmed();
        bool known = false;
        for (const auto& [name, field] : names) {
            if (item.compare(name, Qt::CaseInsensitive) == 0) {
                o.*field = true;
                known = true;
            }
        }
        if (!known)
            throw UsageError{QStringLiteral("%1: unknown value %2").arg(flag, item)};
    }
}

QDate isoDate(const ParsedArgs& args, const QString& flag) {
    // Text that does not parse and days that do not exist, such as 2024-02-30, both give an
    // invalid date.
    const QDate date = QDate::fromString(args.value(flag), Qt::ISODate);
    if (!date.isValid())
        throw UsageError{QStringLiteral("%1 takes a date as YYYY-MM-DD").arg(flag)};
    return date;
}

// Covers two cases: 28P01 is the PostgreSQL code for a rejected password, while a client with no
// password to send fails on its own side, which is recognised by the message text.
bool needsPassword(const DbError& error) {
    return error.code() == QLatin1String("28P01") ||
           error.message().contains(QLatin1String("no password supplied"), Qt::CaseInsensitive);
}

// Reads a password from the terminal with echo off; nothing when there is no terminal.
std::optional<QString> promptPassword(const QString& user) {
    // Opens the terminal itself rather than stdin and stdout, so the prompt works while those are
    // redirected and never mixes with exported data.
    std::FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return std::nullopt;
    const int fd = fileno(tty);
    termios saved{};
    const bool isTerminal = tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        // Works on a copy, so the saved state can be put back. Only echo is turned off; line
        // editing and Ctrl+C keep working.
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(fd, TCSAFLUSH, &silent);
    }
    std::fprintf(tty, "Password for user %s: ", user.toLocal8Bit().constData());
    std::fflush(tty);
    char line[1024];
    // The result is kept for later, because echo must be restored and the terminal closed before
    // any return.
    const bool read = std::fgets(line, sizeof line, tty) != nullptr;
    if (isTerminal)
        tcsetattr(fd, TCSAFLUSH, &saved);
    // The Enter key was not echoed, so the line break is written here.
    std::fputc('\n', tty);
    std::fclose(tty);
    if (!read)
        return std::nullopt;
    QString password = QString::fromLocal8Bit(line);
    // Only line ends are removed, since blanks may belong to the password. Pressing Enter alone
    // gives an empty password, which is still a value and leads to another attempt in connect().
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    return password;
}

} // namespace

CliSettings readSettings(const QString& folder, const DeploySettings& deploy) {
    IniFile ini(QDir(folder).filePath(QStringLiteral("VANTO.ini")));
    ini.load();
    // Each field's initial value is passed as the default of its own read, so an absent key leaves
    // the built-in value.
    CliSettings s;
    const QString section = QStringLiteral("LogIn");
    s.user = ini.readString(section, QStringLiteral("User"), s.user);
    s.password = rememberedPassword(ini, folder, deploy);
    s.requireSSL = ini.readBool(section, QStringLiteral("RequireSSL"), s.requireSSL);
    s.database = ini.readString(section, QStringLiteral("Database"), s.database);
    s.hostIndex = ini.readInt(section, QStringLiteral("HostIndex"), s.hostIndex);
    s.statementTimeout = readTimeOut(ini, QStringLiteral("StatementTimeout"), s.statementTimeout);
    s.lockTimeout = readTimeOut(ini, QStringLiteral("LockTimeout"), s.lockTimeout);
    s.batchConnections = readBatchConnections(ini, s.batchConnections);
    readSelectionOptions(ini, s.selection);
    return s;
}

// Shared table: commands combine it with their own options for parsing and help. The defaults
// named in the texts are applied elsewhere, so a changed default needs its text changed too.
const std::vector<OptionSpec>& connectionOptions() {
    static const std::vector<OptionSpec> specs{
        {"--server", true,
         "host name, address or socket folder, optionally :PORT (default: the deployment's)"},
        {"--database", true, "database name (default: the settings' database, else exante)"},
        {"--user", true, "user name (default: the settings' user, else rezavavev)"},
        {"--ssl", false, "require an SSL connection (TCP servers only; without it SSL is used when offered)"},
        {"--no-settings", false, "ignore the settings file VANTO.ini (its options and remembered password)"},
    };
    return specs;
}

const std::vector<OptionSpec>& batchOptions() {
    static const std::vector<OptionSpec> specs{
        {"--connections", true,
         "extra connections that load the next items while one is worked on (default: the settings' "
         "BatchConnections, else 4; 0: one statement at a time)"},
    };
    return specs;
}

const std::vector<OptionSpec>& selectionOptions() {
    static const std::vector<OptionSpec> specs{
        {"--status", true, "statuses shown: Available,Proposed,NotAvailable,Other"},
        {"--types", true, "measure types shown: Standard,Component,Basis,Other"},
        {"--pa", true, "program administrators shown: PGE,SCE,SDG,SCG,Other"},
        {"--source", true, "data sources shown: TARN,NonTARN"},
        {"--valid-from", true, "filter by validity dates, period start YYYY-MM-DD"},
        {"--valid-to", true, "filter by validity dates, period end YYYY-MM-DD"},
        {"--valid-thru", false, "with the dates: valid for the entire period"},
        {"--no-dates", false, "do not filter by validity dates"},
        {"--all-vintages", false, "energy impacts of all building vintages"},
    };
    return specs;
}

void applySelectionFlags(const ParsedArgs& args, SelectionOptions& o) {
    using S = SelectionOptions;
    applyList(args, QStringLiteral("--status"),
              {{"Available", &S::available},
               {"Proposed", &S::proposed},
               {"NotAvailable", &S::notAvailable},
               {"Other", &S::statusOther}},
              o);
    applyList(args, QStringLiteral("--types"),
              {{"Standard", &S::standard},
               {"Component", &S::component},
               {"Basis", &S::basis},
               {"Other", &S::measTypeOther}},
              o);
    applyList(
        args, QStringLiteral("--pa"),
        {{"PGE", &S::pge}, {"SCE", &S::sce}, {"SDG", &S::sdg}, {"SCG", &S::scg}, {"Other", &S::paOther}}, o);
    applyList(args, QStringLiteral("--source"), {{"TARN", &S::srcTARN}, {"NonTARN", &S::srcNonTARN}}, o);
    // Has to follow the --pa list, so that it works from the final fields, whether they came from
    // the flags or the settings.
    o.recomputeAllPAs();
    // Any of the three turns the date filter on, even if the settings have it off. A bound not
    // given keeps its value: --valid-from 2024-01-01 alone changes startDate and leaves endDate as
    // it was.
    const bool dated = args.has(QStringLiteral("--valid-from")) || args.has(QStringLiteral("--valid-to")) ||
                       args.has(QStringLiteral("--valid-thru"));
    if (dated && args.has(QStringLiteral("--no-dates")))
        throw UsageError{
            QStringLiteral("--no-dates cannot be combined with --valid-from, --valid-to or --valid-thru")};
    if (args.has(QStringLiteral("--no-dates")))
        o.validDates = false;
    if (dated)
        o.validDates = true;
    if (args.has(QStringLiteral("--valid-from")))
        o.startDate = isoDate(args, QStringLiteral("--valid-from"));
    if (args.has(QStringLiteral("--valid-to")))
        o.endDate = isoDate(args, QStringLiteral("--valid-to"));
    // This switch and --all-vintages can only turn an option on; without them the value from the
    // settings stands.
    if (args.has(QStringLiteral("--valid-thru")))
        o.validThru = true;
    if (args.has(QStringLiteral("--all-vintages")))
        o.allVintages = true;
}

QString programCaptionFor(const QString& database, const SelectionOptions& options) {
    // Only the exact name currentbp gets the preliminary caption; any other database, including
    // one given with --database, is called current.
    const QString dbComment = database == QLatin1String("currentbp")
                                  ? QStringLiteral("Preliminary Ex Ante Review data")
                                  : QStringLiteral("Current Ex Ante data");
    return programCaption(dbComment, options);
}

CliSession::CliSession(const ParsedArgs& args) : m_args(args), m_deploy(loadDeploySettings()) {
    // Without the settings file the fields keep their built-in values, but the deployment's public
    // password still applies, as it does not come from that file.
    if (args.has(QStringLiteral("--no-settings"))) {
        if (!m_deploy.publicPassword.isEmpty())
            m_settings.password = m_deploy.publicPassword;
    } else {
        m_settings = readSettings(SettingsFile::defaultFolder(), m_deploy);
    }
    // The settings must be complete by now: the selection flags change a copy of them, and the
    // database and user fall back to them.
    m_options = m_settings.selection;
    applySelectionFlags(args, m_options);
    m_database = args.value(QStringLiteral("--database"), m_settings.database);
    m_user = args.value(QStringLiteral("--user"), m_settings.user);
    m_connection.setNoticeHandler(say);
}

// The flag is checked when a command asks for the number, not in the constructor. Text such as
// "4x", a negative number or one above the limit is refused; 0 is valid.
int CliSession::batchConnections() const {
    const QString given = m_args.value(QStringLiteral("--connections"));
    if (given.isEmpty())
        return m_settings.batchConnections;
    bool ok = false;
    const int connections = given.toInt(&ok);
    if (!ok || connections < 0 || connections > BatchLoads::kMostConnections)
        throw UsageError{
            QStringLiteral("--connections takes a number from 0 to %1").arg(BatchLoads::kMostConnections)};
    return connections;
}

CsvHeaderInfo CliSession::header() const {
    CsvHeaderInfo info;
    info.databaseName = m_database;
    info.userName = m_user;
    info.programCaption = programCaptionFor(m_database, m_options);
    return info;
}

QString CliSession::serverEntry() const {
    QString server = m_args.value(QStringLiteral("--server"));
    // The index picks one of three deployment servers, 0 to 2. With any other index the entry
    // stays empty, and connect() reports that no server is known.
    if (server.isEmpty() && m_deploy.loaded() && m_settings.hostIndex >= 0 && m_settings.hostIndex < 3)
        server = m_deploy.servers[static_cast<std::size_t>(m_settings.hostIndex)];
    return server;
}

bool CliSession::requireSSL() const {
    return m_args.has(QStringLiteral("--ssl")) || m_settings.requireSSL;
}

std::optional<QString> CliSession::rememberedPassword() const {
    // The remembered password belongs to the user in the settings. With --user naming someone else
    // it is not offered, and connect() asks for one if the server wants it.
    if (m_user != m_settings.user)
        return std::nullopt;
    return m_settings.password;
}

Connection& CliSession::connect() {
    const QString server = serverEntry();
    // Two messages for an empty entry: here the deployment settings did not load and their problem
    // is quoted; below they loaded but gave no server.
    if (server.isEmpty() && !m_deploy.loaded())
        throw UsageError{
            QStringLiteral("no server: give --server, or a deployment settings file (VANTO_DEPLOY). ") +
            m_deploy.problem.simplified()};
    if (server.isEmpty())
        throw UsageError{
            QStringLiteral("no server: give --server, or name one in the deployment settings file ") +
            m_deploy.path};
    const ServerEndpoint endpoint = parseServerEntry(server);
    m_connection.setDatabase(m_database);
    // An explicit --ssl cannot be met on a socket, so it is an error, whereas RequireSSL from the
    // settings is simply dropped below. One settings file can thus serve local and TCP servers.
    if (m_args.has(QStringLiteral("--ssl")) && isSocketDirectory(endpoint.host))
        throw UsageError{QStringLiteral("--ssl needs a TCP server: %1 is a local socket folder, which "
                                        "is never encrypted")
                             .arg(endpoint.host)};
    const bool ssl = requireSSL() && !isSocketDirectory(endpoint.host);
    const LinkSecurity link = linkSecurityFor(endpoint.host, m_user, ssl, m_deploy.rootCert);
    applyLinkSecurity(m_connection, link);
    m_connection.setStatementTimeoutSeconds(m_settings.statementTimeout);
    m_connection.setLockTimeoutSeconds(m_settings.lockTimeout);
    m_connection.setUserName(m_user);
    if (const std::optional<QString> password = rememberedPassword())
        m_connection.setPassword(*password);
    useEndpoint(m_connection, endpoint, m_connection.userName() == m_deploy.publicUser);
    try {
        // The inner block allows one more attempt with a typed password. The outer one sees the
        // failure of either attempt, so a refused link is explained in both cases.
        try {
            m_connection.connectToServer();
        } catch (const DbError& error) {
            if (!needsPassword(error))
                throw;
            const std::optional<QString> typed = promptPassword(m_user);
            // With no terminal to ask on, the server's first error is passed on.
            if (!typed)
                throw;
            m_connection.setPassword(*typed);
            m_connection.connectToServer();
        }
    } catch (const DbError& error) {
        // Replaces the text only when the link had to be stricter than Prefer; the error code is
        // kept for callers that test it.
        if (link.mode != SslMode::Prefer && isUnsafeLinkRefusal(error))
            throw DbError(unsafeLinkMessage(m_user, link, error).simplified(), error.code());
        throw;
    }
    return m_connection;
}

void installInterruptHandler() {
    // Zeroed, so SA_RESTART is not set: a blocking read, such as the one at the password prompt,
    // returns on Ctrl+C instead of resuming, and the code after it can restore the echo.
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

const std::atomic_bool& interrupted() {
    return g_interrupted;
}

// The connection is captured by reference and must outlive this object, as must the batch in the
// next constructor.
CancelOnInterrupt::CancelOnInterrupt(Connection& connection)
    : CancelOnInterrupt([&connection] { connection.cancel(); }) {}

CancelOnInterrupt::CancelOnInterrupt(BatchLoads& batch) : CancelOnInterrupt([&batch] { batch.cancel(); }) {}

// Starts a thread that looks at the flag every 20 ms and calls cancel at most once. The call comes
// from that thread while the owner may be blocked in a statement, so cancel must be usable from
// another thread. The thread reads m_done at once, so that member has to be declared before
// m_watcher.
CancelOnInterrupt::CancelOnInterrupt(std::function<void()> cancel)
    : m_watcher([this, cancel = std::move(cancel)] {
          while (!m_done.load()) {
              if (g_interrupted.load()) {
                  cancel();
                  return;
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
      }) {}

CancelOnInterrupt::~CancelOnInterrupt() {
    // Set before the join, which would otherwise wait until someone pressed Ctrl+C. The join takes
    // up to about 20 ms, or as long as a cancel in progress.
    m_done.store(true);
    m_watcher.join();
}

StderrFeedback::StderrFeedback(Connection& connection, std::function<QString(int, int)> progressLine)
    : m_connection(connection), m_line(std::move(progressLine)) {
    m_timer.start();
}

bool StderrFeedback::progress(int done, int total, const QString&) {
    // Returning false asks the run to stop, which also works between statements, when there is
    // nothing to cancel.
    if (interrupted().load())
        return false;
    // Prints the first call, then at most one line a second, and the last item regardless. Calls
    // at 0, 400 and 1000 ms print the first and the third.
    if (m_last < 0 || m_timer.elapsed() - m_last >= 1000 || done == total) {
        m_last = m_timer.elapsed();
        say(m_line(done, total));
    }
    return true;
}

void StderrFeedback::notice(const QString& message) {
    say(message);
}

void StderrFeedback::cancelThrough(std::function<void()> cancel) {
    // Ends and joins the previous watcher before a new one starts, so two never run at once. An
    // empty function only ends the watching.
    m_cancel.reset();
    if (cancel)
        m_cancel.emplace(std::move(cancel));
}

// Uses what connect() stored in the connection, including a typed password, and does not prompt
// again. A DbError becomes false, so the caller decides what follows.
bool StderrFeedback::reconnect() {
    try {
        m_connection.connectToServer();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace vanto::cli
