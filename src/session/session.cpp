/*
 * Keeps the program's database connection and runs the log-in around it. logInToDB shows the
 * dialog and looks up the rights when needed, connects, and passes on to finishLogIn, which checks
 * the program version, reads the options and settles the user level. ensureConnected and
 * changeCurrentDB take the same path silently. The account is held twice, in the session's fields
 * and in the connection: checkUserCreds copies the first to the second, and usePublicAccount
 * changes the connection alone.
 */
#include "session/session.h"

#include "db/error_message.h"

#include <QScopeGuard>

namespace vanto {

namespace {

const QString noPassword = QStringLiteral("none");
const QString officialDb = QStringLiteral("exante");
const QString preliminaryDb = QStringLiteral("currentbp");

} // namespace

Session::Session(DeploySettings deploy, SessionView& view, QObject* parent)
    : QObject(parent), m_deploy(std::move(deploy)), m_view(view) {
    // Gives the connection an account and a database from the start, since a silent log-in uses
    // whatever the connection already holds.
    user = publicUserName;
    password = m_deploy.publicPassword;
    m_connection.setDatabase(officialDb);
    m_connection.setConnectTimeoutSeconds(5);
    m_connection.setUserName(user);
    m_connection.setPassword(password);
    connect(&m_connection, &Connection::connectionLost, this, &Session::connectionLost);
}

ServerEndpoint Session::endpoint(int index) const {
    // An index outside 0 to 2 takes the first server instead of reading beyond the list.
    const int i = index >= 0 && index < 3 ? index : 0;
    return parseServerEntry(m_deploy.servers[i]);
}

int Session::userLevelFor(const QString& connectionUser, bool canWriteComments, int desiredUserStatus) {
    int level = 1;
    if (connectionUser == QLatin1String("TARNop") || connectionUser == QLatin1String("postgres"))
        level = 4;
    else if (canWriteComments)
        level = 3;
    // The wish can lower the level but not raise it: "TARNop" with a wish of 2 gets 2, while an
    // ordinary account with a wish of 4 stays at 1.
    return std::min(level, desiredUserStatus);
}

void Session::close() {
    m_connection.disconnectFromServer();
}

bool Session::logInToDB(bool startup, QString& msg) {
    msg.clear();
    m_connection.disconnectFromServer();
    // tryConnect does this again, because the dialog may change the server and the account in
    // between.
    useEndpoint(m_connection, endpoint(hostIndex), m_connection.userName() == publicUserName);
    // The dialog comes up when no password is remembered, also for a silent log-in. The rights are
    // looked up after the dialog only: a silent log-in keeps the account and rights already in use.
    if (!startup || password == noPassword) {
        runLoginDialog();
        checkUserCreds();
    }
    tryConnect(startup);
    if (!m_connection.isConnected()) {
        msg = loginmsg::problem;
        m_summary = loginmsg::notConnectedSummary;
        m_view.setConnectionSummary(m_summary);
        // Left out while ensureConnected retries. The silent log-in of changeCurrentDB does report
        // its failure here.
        if (!m_reconnecting)
            m_view.logInFailed();
        return false;
    }
    return finishLogIn(startup, msg);
}

void Session::runLoginDialog() {
    LoginDialogValues v;
    v.user = user;
    v.password = password;
    for (int i = 0; i < 3; ++i)
        v.serverLabels << m_deploy.labels[i];
    v.hostIndex = hostIndex;
    v.port = m_connection.port();
    v.database = m_connection.database();
    v.requireSSL = requireSSL;
    v.rememberPassword = rememberPassword;
    v.defaultUser = publicUserName;
    v.defaultPassword = m_deploy.publicPassword;
    // A cancelled dialog changes no field, but logInToDB still goes on to check the rights and
    // connect with the earlier values.
    if (!m_view.runLoginDialog(v))
        return;
    rememberPassword = v.rememberPassword;
    user = v.user;
    password = v.password;
    hostIndex = v.hostIndex >= 0 && v.hostIndex < 3 ? v.hostIndex : 0;
    // The database goes straight to the connection, while user and password wait in the session
    // until checkUserCreds copies them.
    m_connection.setDatabase(v.database);
    requireSSL = v.requireSSL;
}

LinkSecurity Session::linkSecurity() const {
    // Reads the connection, so the endpoint must be set first. Its user name, unlike the
    // session's, already reflects a fallback to the public account.
    return linkSecurityFor(m_connection.server(), m_connection.userName(), requireSSL, m_deploy.rootCert);
}

void Session::tryConnect(bool startup) {
    // After the rights look-up: the account decides which of several servers is taken.
    useEndpoint(m_connection, endpoint(hostIndex), m_connection.userName() == publicUserName);
    const LinkSecurity link = linkSecurity();
    applyLinkSecurity(m_connection, link);
    // Without a deployment file there is no server; libpq would otherwise fall back to a local default.
    if (m_connection.server().isEmpty()) {
        if (!startup)
            m_view.showMessage(loginmsg::unableToConnect);
        return;
    }
    // A failed attempt is shown or, in a silent log-in, swallowed. It is not returned: logInToDB
    // judges the outcome by isConnected().
    try {
        m_connection.connectToServer();
    } catch (const DbError& e) {
        if (startup)
            return;
        // With Prefer the client made no demand on the link that could have stopped the log-in, so
        // the general message is shown.
        if (link.mode != SslMode::Prefer && isUnsafeLinkRefusal(e))
            m_view.showMessage(unsafeLinkMessage(m_connection.userName(), link, e));
        else
            m_view.showMessage(loginmsg::refused(e.message(), e.code(), e.detail()));
    } catch (const std::exception&) {
        if (!startup)
            m_view.showMessage(loginmsg::unableToConnect);
    }
}

bool Session::finishLogIn(bool startup, QString& msg) {
    msg = encryptedLink() ? loginmsg::secure : loginmsg::standard;
    if (!startup)
        m_view.showMessage(msg);
    m_view.connected();
    VersionVerdict verdict;
    try {
        verdict = checkProgramVersion(m_connection);
    } catch (const DbError& e) {
        // A register that cannot be read is reported like any other connection problem.
        if (!startup)
            m_view.showMessage(loginmsg::refused(e.message(), e.code(), e.detail()));
        // The view was told connected() before the register was read, so the link is dropped and
        // logInFailed() follows.
        m_connection.disconnectFromServer();
        msg = loginmsg::problem;
        m_summary = loginmsg::notConnectedSummary;
        m_view.setConnectionSummary(m_summary);
        m_view.logInFailed();
        return false;
    }
    if (!verdict.message.isEmpty())
        m_view.showMessage(verdict.message);
    // A version that is not allowed stays connected and the log-in still returns true; the pages
    // are disabled and msg gets a second part after the "|".
    if (!verdict.allowed)
        msg += "|" + loginmsg::updateRequired;
    m_view.versionChecked(verdict);
    m_view.setPagesEnabled(verdict.allowed);
    // The cap of 99 is above the highest level, 4, so this is the account's full level. The user's
    // wish is applied only after the option callbacks below have run.
    m_userLevel = userLevelFor(m_connection.userName(), m_rights.canWriteComments, 99);
    readProgramOptions();
    // The cleared rights also hold for later silent log-ins, since only checkUserCreds looks them
    // up again. Clearing them before the summary is built keeps the comment note out of it.
    if (!m_options.screenOptionsCom) {
        m_rights.canWriteComments = false;
        m_rights.canReadComments = false;
        m_rights.canReadAllComments = false;
        m_view.commentsSwitchedOff();
    }
    m_userLevel = std::min(m_userLevel, desiredUserStatus);
    m_view.makeFieldsReadOnly();
    m_summary = buildConnectionSummary();
    m_view.setConnectionSummary(m_summary);
    return true;
}

void Session::readProgramOptions() {
    // The flag's address is used unchecked, so each name in programOptionNames needs a flag in
    // m_options. Each option costs one query.
    for (const char* name : programOptionNames)
        *programOptionFlag(m_options, QLatin1String(name)) = checkProgramOptions(QLatin1String(name));
    m_view.programOptionsRead();
}

bool Session::checkProgramOptions(const QString& option) {
    try {
        const QVariant enabled = m_connection.queryValue(
            R"(SELECT "Enabled" FROM spt."ProgramOptions" WHERE "Option" = $1)", {option});
        // An option without a valid value counts as switched off, as does one whose query fails,
        // so reading goes on with the next name.
        return enabled.isValid() && enabled.toBool();
    } catch (const DbError& e) {
        m_view.showPGError(e.message(), e.code(), e.detail());
        return false;
    }
}

QString Session::buildConnectionSummary() const {
    const QString server = m_connection.server();
    QString s =
        server == QLatin1String("localhost") ? QStringLiteral("Server: local host") : "Server: " + server;
    if (encryptedLink())
        s += " (SSL connection) ";
    s += ";   Database: " + m_connection.database();
    s += ";   User name: " + user;
    // Only the stronger right is named: an account that can write comments does not get the note
    // about reading them all.
    if (m_rights.canWriteComments)
        s += " (can write comments)";
    else if (m_rights.canReadAllComments)
        s += " (can read all comments)";
    return s;
}

bool Session::ensureConnected() {
    try {
        // The probe is one short round trip: keys typed meanwhile wait for the action it guards
        // (a batch watching for Escape, say) instead of cancelling the probe.
        const bool eventWaits = m_connection.eventWaits();
        m_connection.setEventWaits(false);
        // Set up before the query, so the earlier setting is back even when the probe throws, and
        // before the handler starts its log-in.
        const auto restore = qScopeGuard([&] { m_connection.setEventWaits(eventWaits); });
        // The count is dropped; what matters is whether the query throws.
        m_connection.queryValue(R"(Select count(*) from spt."rezavavev";)");
    } catch (const DbError&) {
        m_view.showBusyMessage(loginmsg::reconnecting);
        QString msg;
        // A lost link that cannot be restored yet leaves the tabs usable: the next action tries again.
        m_reconnecting = true;
        // Silent, with the account already in the connection; the dialog appears only when the
        // password is "none". The return value is not used, as the connection state is asked
        // below.
        logInToDB(true, msg);
        m_reconnecting = false;
        m_view.hideBusyMessage();
        if (m_connection.isConnected())
            Q_EMIT reconnected();
    }
    return m_connection.isConnected();
}

void Session::usePublicAccount() {
    m_connection.setUserName(publicUserName);
    m_connection.setPassword(m_deploy.publicPassword);
}

Rights readUserRights(Connection& connection) {
    Rights rights;
    connection.stream(R"(SELECT "CanWriteCom", "CanReadCom", "CanReadAllCom" FROM config.user_rights())", {},
                      [&](const ResultRow& r) {
                          // PostgreSQL's text form of a true boolean is "t"; any other text counts
                          // as no right.
                          const auto flag = [&](int c) { return r.text(c) == QLatin1String("t"); };
                          rights = {flag(0), flag(1), flag(2)};
                          return false;
                      });
    return rights;
}

void Session::checkUserCreds() {
    // Reset first, so that no early return below keeps the rights of the previous account.
    m_rights = {};
    m_connection.setUserName(user);
    m_connection.setPassword(password);
    // The public account and a password that is not remembered need no look-up: there is nothing to check.
    if (user == publicUserName || password == noPassword)
        return;
    m_connection.disconnectFromServer();
    const ServerEndpoint server = endpoint(hostIndex);
    if (server.host.isEmpty()) {
        m_view.showMessage(loginmsg::unableToConnect);
        return;
    }
    Connection lookup;
    // Copied first, because the endpoint, database and link settings that follow must replace the
    // copied ones. The look-up runs in the official database, whichever one the session's
    // connection has selected.
    lookup.copySettingsFrom(m_connection);
    useEndpoint(lookup, server, true);
    lookup.setDatabase(officialDb);
    // Worked out for the entered user, whose password travels over this link, and not for the
    // session's connection.
    const LinkSecurity link = linkSecurityFor(server.host, user, requireSSL, m_deploy.rootCert);
    applyLinkSecurity(lookup, link);
    try {
        lookup.connectToServer();
    } catch (const DbError& e) {
        if (e.code() == QLatin1String("28P01")) {
            // The server knows no such name and password (it does not say which).
            m_view.showMessage(loginmsg::invalidCredentials(user));
            // Of the connection failures only this one switches to the public account. After the
            // others the connection keeps the entered account, and tryConnect goes on to try it.
            usePublicAccount();
        } else if (link.mode != SslMode::Prefer && isUnsafeLinkRefusal(e)) {
            m_view.showMessage(unsafeLinkMessage(user, link, e));
        } else {
            m_view.showMessage(loginmsg::rightsServerError(e.message()));
        }
        return;
    } catch (const std::exception&) {
        m_view.showMessage(loginmsg::unableToConnect);
        return;
    }
    try {
        m_rights = readUserRights(lookup);
    } catch (const DbError&) {
        m_view.showTitle(loginmsg::unableToRetrieveUser);
        m_rights = {};
        // The password was accepted here but the rights stayed unknown, so the log-in continues as
        // the public account.
        usePublicAccount();
    }
    lookup.disconnectFromServer();
}

bool Session::confirmPreliminary() {
    // No question when the loaded settings already name the preliminary database.
    return settingsDatabase == preliminaryDb || m_view.confirm(loginmsg::preliminaryQuestion);
}

void Session::setUpCurrentDB(bool preliminary, bool askFirst) {
    // changeCurrentDB passes askFirst as false because it has already asked. A "no" to the
    // question here selects the official database.
    const bool usePreliminary = preliminary && (!askFirst || confirmPreliminary());
    if (usePreliminary) {
        m_connection.setDatabase(preliminaryDb);
        dbComment = QStringLiteral("Preliminary Ex Ante Review data");
        dbDescription = QStringLiteral("Current Non-Official, Preliminary Review Ex Ante data");
    } else {
        m_connection.setDatabase(officialDb);
        dbComment = QStringLiteral("Current Ex Ante data");
        dbDescription = QStringLiteral("ORKA Official, TARN and Non-TARN, Ex Ante data");
    }
    m_view.databaseSelected(usePreliminary);
}

bool Session::changeCurrentDB(bool preliminary) {
    const QString current = m_connection.database();
    // The question comes only when the preliminary database is wanted and not yet in use; going to
    // the official one needs no consent.
    const bool change =
        preliminary ? current != preliminaryDb && confirmPreliminary() : current != officialDb;
    if (!change) {
        // Tells the view which database stays in use, also after the question was answered with
        // no.
        m_view.databaseSelected(current == preliminaryDb);
        return false;
    }
    setUpCurrentDB(preliminary, false);
    QString msg;
    logInToDB(true, msg);
    // True means that the database was switched, not that the log-in succeeded; the view learns
    // that from logInToDB.
    return true;
}

void Session::takeSettings(const Settings& settings) {
    // Fills the session's fields only. The connection's account and database stay as they are
    // until checkUserCreds and setUpCurrentDB run; just the two timeouts go to it directly.
    user = settings.user;
    password = settings.password;
    requireSSL = settings.requireSSL;
    hostIndex = settings.hostIndex;
    rememberPassword = true;
    desiredUserStatus = settings.desiredUserStatus;
    m_connection.setStatementTimeoutSeconds(settings.statementTimeout);
    m_connection.setLockTimeoutSeconds(settings.lockTimeout);
    settingsDatabase = settings.database;
    dbComment = settings.dbComment;
    dbDescription = settings.dbDescription;
}

void Session::storeSettings(Settings& settings) const {
    // The wished user level and the timeouts are not written, so the values already in settings
    // stand.
    settings.user = user;
    settings.password = password;
    settings.requireSSL = requireSSL;
    settings.hostIndex = hostIndex;
    settings.database = database();
    settings.dbComment = dbComment;
    settings.dbDescription = dbDescription;
}

} // namespace vanto
