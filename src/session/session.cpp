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
    : QObject(parent), deploy_(std::move(deploy)), view_(view) {
    user = publicUserName;
    password = deploy_.publicPassword;
    connection_.setDatabase(officialDb);
    connection_.setConnectTimeoutSeconds(5);
    connection_.setUserName(user);
    connection_.setPassword(password);
    connect(&connection_, &Connection::connectionLost, this, &Session::connectionLost);
}

ServerEndpoint Session::endpoint(int index) const {
    const int i = index >= 0 && index < 3 ? index : 0;
    return parseServerEntry(deploy_.servers[i]);
}

int Session::userLevelFor(const QString& connectionUser, bool canWriteComments, int desiredUserStatus) {
    int level = 1;
    if (connectionUser == QLatin1String("TARNop") || connectionUser == QLatin1String("postgres"))
        level = 4;
    else if (canWriteComments)
        level = 3;
    return std::min(level, desiredUserStatus);
}

void Session::close() {
    connection_.disconnectFromServer();
}

bool Session::logInToDB(bool startup, QString& msg) {
    msg.clear();
    connection_.disconnectFromServer();
    const ServerEndpoint server = endpoint(hostIndex);
    connection_.setServer(server.host);
    connection_.setPort(server.port);
    // The dialog comes up when no password is remembered, also for a silent log-in. The rights are
    // looked up after the dialog only: a silent log-in keeps the account and rights already in use.
    if (!startup || password == noPassword) {
        runLoginDialog();
        checkUserCreds();
    }
    tryConnect(startup);
    if (!connection_.isConnected()) {
        msg = loginmsg::problem;
        summary_ = loginmsg::notConnectedSummary;
        view_.setConnectionSummary(summary_);
        view_.logInFailed();
        return false;
    }
    return finishLogIn(startup, msg);
}

void Session::runLoginDialog() {
    LoginDialogValues v;
    v.user = user;
    v.password = password;
    for (int i = 0; i < 3; ++i)
        v.serverLabels << deploy_.labels[i];
    v.hostIndex = hostIndex;
    v.port = connection_.port();
    v.database = connection_.database();
    v.requireSSL = connection_.sslMode() == SslMode::Require;
    v.rememberPassword = rememberPassword;
    v.defaultUser = publicUserName;
    v.defaultPassword = deploy_.publicPassword;
    if (!view_.runLoginDialog(v))
        return;
    rememberPassword = v.rememberPassword;
    user = v.user;
    password = v.password;
    hostIndex = v.hostIndex >= 0 && v.hostIndex < 3 ? v.hostIndex : 0;
    const ServerEndpoint server = endpoint(hostIndex);
    connection_.setServer(server.host);
    connection_.setPort(server.port);
    connection_.setDatabase(v.database);
    requireSSL = v.requireSSL;
}

void Session::tryConnect(bool startup) {
    connection_.setSslMode(requireSSL ? SslMode::Require : SslMode::Prefer);
    // Without a deployment file there is no server; libpq would otherwise fall back to a local default.
    if (connection_.server().isEmpty()) {
        if (!startup)
            view_.showMessage(loginmsg::unableToConnect);
        return;
    }
    try {
        connection_.connectToServer();
    } catch (const DbError& e) {
        if (!startup)
            view_.showMessage(loginmsg::refused(e.message(), e.code(), e.detail()));
    } catch (const std::exception&) {
        if (!startup)
            view_.showMessage(loginmsg::unableToConnect);
    }
}

bool Session::finishLogIn(bool startup, QString& msg) {
    msg = requireSSL ? loginmsg::secure : loginmsg::standard;
    if (!startup)
        view_.showMessage(msg);
    view_.connected();
    VersionVerdict verdict;
    try {
        verdict = checkProgramVersion(connection_);
    } catch (const DbError& e) {
        // A register that cannot be read is reported like any other connection problem.
        if (!startup)
            view_.showMessage(loginmsg::refused(e.message(), e.code(), e.detail()));
        connection_.disconnectFromServer();
        msg = loginmsg::problem;
        summary_ = loginmsg::notConnectedSummary;
        view_.setConnectionSummary(summary_);
        view_.logInFailed();
        return false;
    }
    if (!verdict.message.isEmpty())
        view_.showMessage(verdict.message);
    if (!verdict.allowed)
        msg += "|" + loginmsg::updateRequired;
    view_.versionChecked(verdict);
    view_.setPagesEnabled(verdict.allowed);
    userLevel_ = userLevelFor(connection_.userName(), rights_.canWriteComments, 99);
    readProgramOptions();
    if (!options_.screenOptionsCom) {
        rights_.canWriteComments = false;
        rights_.canReadComments = false;
        rights_.canReadAllComments = false;
        view_.commentsSwitchedOff();
    }
    userLevel_ = std::min(userLevel_, desiredUserStatus);
    view_.makeFieldsReadOnly();
    summary_ = buildConnectionSummary();
    view_.setConnectionSummary(summary_);
    return true;
}

void Session::readProgramOptions() {
    for (const char* name : programOptionNames)
        *programOptionFlag(options_, QLatin1String(name)) = checkProgramOptions(QLatin1String(name));
    view_.programOptionsRead();
}

bool Session::checkProgramOptions(const QString& option) {
    try {
        const QVariant enabled = connection_.queryValue(
            R"(SELECT "Enabled" FROM spt."ProgramOptions" WHERE "Option" = $1)", {option});
        return enabled.isValid() && enabled.toBool();
    } catch (const DbError& e) {
        view_.showPGError(e.message(), e.code(), e.detail());
        return false;
    }
}

QString Session::buildConnectionSummary() const {
    const QString server = connection_.server();
    QString s =
        server == QLatin1String("localhost") ? QStringLiteral("Server: local host") : "Server: " + server;
    if (requireSSL)
        s += " (SSL connection) ";
    s += ";   Database: " + connection_.database();
    s += ";   User name: " + user;
    if (rights_.canWriteComments)
        s += " (can write comments)";
    else if (rights_.canReadAllComments)
        s += " (can read all comments)";
    return s;
}

bool Session::ensureConnected() {
    try {
        // The probe is one short round trip: keys typed meanwhile wait for the action it guards
        // (a batch watching for Escape, say) instead of cancelling the probe.
        const bool eventWaits = connection_.eventWaits();
        connection_.setEventWaits(false);
        const auto restore = qScopeGuard([&] { connection_.setEventWaits(eventWaits); });
        connection_.queryValue(R"(Select count(*) from spt."rezavavev";)");
    } catch (const DbError&) {
        view_.showBusyMessage(loginmsg::reconnecting);
        QString msg;
        logInToDB(true, msg);
        view_.hideBusyMessage();
    }
    return connection_.isConnected();
}

void Session::usePublicAccount() {
    connection_.setUserName(publicUserName);
    connection_.setPassword(deploy_.publicPassword);
}

void Session::checkUserCreds() {
    rights_ = {};
    connection_.setUserName(user);
    connection_.setPassword(password);
    // The public account and a password that is not remembered need no look-up: there is nothing to check.
    if (user == publicUserName || password == noPassword)
        return;
    connection_.disconnectFromServer();
    Connection lookup;
    const ServerEndpoint server = endpoint(hostIndex);
    lookup.setServer(server.host);
    lookup.setPort(server.port);
    lookup.setDatabase(officialDb);
    lookup.setUserName(deploy_.rightsUser);
    lookup.setPassword(deploy_.rightsPassword);
    lookup.setSslMode(requireSSL ? SslMode::Require : SslMode::Prefer);
    lookup.setConnectTimeoutSeconds(connection_.connectTimeoutSeconds());
    if (server.host.isEmpty()) {
        view_.showMessage(loginmsg::unableToConnect);
        return;
    }
    try {
        lookup.connectToServer();
    } catch (const DbError& e) {
        view_.showMessage(loginmsg::rightsServerError(e.message()));
        return;
    } catch (const std::exception&) {
        view_.showMessage(loginmsg::unableToConnect);
        return;
    }
    // The typed password travels as a statement parameter: only over an encrypted or a local link.
    if (!lookup.sslInUse() && !isSocketDirectory(server.host)) {
        view_.showMessage(loginmsg::rightsNeedEncryption);
        lookup.disconnectFromServer();
        return;
    }
    try {
        lookUpRights(lookup);
    } catch (const DbError&) {
        view_.showTitle(loginmsg::unableToRetrieveUser);
        rights_ = {};
        usePublicAccount();
    }
    lookup.disconnectFromServer();
}

// The server compares the typed password with its hash and answers with rights only; the client never
// sees a reviewer's password or hash.
void Session::lookUpRights(Connection& lookup) {
    bool matched = false;
    Rights found;
    QString logInUser, logInPassword;
    lookup.stream(
        R"(SELECT "Matched", "CanWriteCom", "CanReadCom", "CanReadAllCom", "UseProxy", "LogInUser",)"
        R"( "LogInPassword" FROM config.user_rights($1, $2))",
        {user, password}, [&](const ResultRow& r) {
            const auto flag = [&](int c) { return r.text(c) == QLatin1String("t"); };
            matched = flag(0);
            found = {flag(1), flag(2), flag(3), flag(4)};
            logInUser = r.text(5);
            logInPassword = r.text(6);
            return false;
        });
    if (matched)
        rights_ = found;
    else
        view_.showMessage(loginmsg::invalidCredentials(user));
    if (!logInUser.isEmpty())
        connection_.setUserName(logInUser);
    if (!logInPassword.isEmpty())
        connection_.setPassword(logInPassword);
}

bool Session::confirmPreliminary() {
    return settingsDatabase == preliminaryDb || view_.confirm(loginmsg::preliminaryQuestion);
}

void Session::setUpCurrentDB(bool preliminary, bool askFirst) {
    const bool usePreliminary = preliminary && (!askFirst || confirmPreliminary());
    if (usePreliminary) {
        connection_.setDatabase(preliminaryDb);
        dbComment = QStringLiteral("Preliminary Ex Ante Review data");
        dbDescription = QStringLiteral("Current Non-Official, Preliminary Review Ex Ante data");
    } else {
        connection_.setDatabase(officialDb);
        dbComment = QStringLiteral("Current Ex Ante data");
        dbDescription = QStringLiteral("ORKA Official, TARN and Non-TARN, Ex Ante data");
    }
    view_.databaseSelected(usePreliminary);
}

bool Session::changeCurrentDB(bool preliminary) {
    const QString current = connection_.database();
    const bool change =
        preliminary ? current != preliminaryDb && confirmPreliminary() : current != officialDb;
    if (!change) {
        view_.databaseSelected(current == preliminaryDb);
        return false;
    }
    setUpCurrentDB(preliminary, false);
    QString msg;
    logInToDB(true, msg);
    return true;
}

void Session::takeSettings(const Settings& settings) {
    user = settings.user;
    password = settings.password;
    requireSSL = settings.requireSSL;
    hostIndex = settings.hostIndex;
    rememberPassword = true;
    desiredUserStatus = settings.desiredUserStatus;
    connection_.setStatementTimeoutSeconds(settings.statementTimeout);
    connection_.setLockTimeoutSeconds(settings.lockTimeout);
    settingsDatabase = settings.database;
    dbComment = settings.dbComment;
    dbDescription = settings.dbDescription;
}

void Session::storeSettings(Settings& settings) const {
    settings.user = user;
    settings.password = password;
    settings.requireSSL = requireSSL;
    settings.hostIndex = hostIndex;
    settings.database = database();
    settings.dbComment = dbComment;
    settings.dbDescription = dbDescription;
}

} // namespace vanto
