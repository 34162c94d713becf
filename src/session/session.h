#pragma once

#include "db/connection.h"
#include "model/program_options.h"
#include "session/link_security.h"
#include "session/version_check.h"
#include "settings/deploy_settings.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>

namespace vanto {

// Comment rights of the logged-in user: the server's config.user_rights() for the session's own role.
struct Rights {
    bool canWriteComments = false;
    bool canReadComments = false;
    bool canReadAllComments = false;
    bool operator==(const Rights&) const = default;
};

// The rights of the role the connection is logged in as. Throws DbError.
Rights readUserRights(Connection& connection);

// What the log-in dialog shows and hands back.
struct LoginDialogValues {
    QString user;
    QString password;
    QStringList serverLabels;
    int hostIndex = 0;
    int port = 5432;
    QString database;
    bool requireSSL = false;
    bool rememberPassword = true;
    // What the "defaults" button restores.
    QString defaultUser;
    QString defaultPassword;
};

// The window side of the log-in: messages, the dialog, and the window changes each step asks for.
class SessionView {
public:
    virtual ~SessionView() = default;

    virtual void showMessage(const QString& text) = 0;
    virtual bool confirm(const QString& question) = 0;
    // Runs the log-in dialog; true on "Okay".
    virtual bool runLoginDialog(LoginDialogValues& values) = 0;
    virtual void showPGError(const QString& message, const QString& code, const QString& detail) = 0;

    virtual void showBusyMessage(const QString&) {}
    virtual void hideBusyMessage() {}
    virtual void showTitle(const QString&) {}
    // A log-in failed: no tab can be used and "Create New Scaled Measure" is disabled.
    virtual void logInFailed() {}
    // Connected: open the help-page query and set the title from the options.
    virtual void connected() {}
    virtual void setPagesEnabled(bool) {}
    virtual void versionChecked(const VersionVerdict&) {}
    // The program options were read: set up the visible tabs.
    virtual void programOptionsRead() {}
    // "ScreenOptionsCom" is off: the comments window stops following and its menu command is disabled.
    virtual void commentsSwitchedOff() {}
    // The end of a successful log-in: description fields and the cost grid become read-only.
    virtual void makeFieldsReadOnly() {}
    virtual void setConnectionSummary(const QString&) {}
    // The database in use changed (menu checks, comment groups, KESTRA commands, colours).
    virtual void databaseSelected(bool) {}
};

// The one connection to the server with its log-in settings, the user's rights and level, the program
// options and the database in use.
class Session : public QObject {
    Q_OBJECT
public:
    Session(DeploySettings deploy, SessionView& view, QObject* parent = nullptr);

    Connection& connection() { return m_connection; }
    const DeploySettings& deploy() const { return m_deploy; }

    // Log-in settings as typed by the user (kept in the settings file).
    QString user;
    QString password; // "none": not remembered
    bool requireSSL = false;
    int hostIndex = 0;
    bool rememberPassword = true;
    int desiredUserStatus = 99;
    // The database the settings file named at start; decides whether the confirmation is asked.
    QString settingsDatabase = QStringLiteral("exante");
    QString dbComment;
    QString dbDescription;

    const Rights& rights() const { return m_rights; }
    // The log-in values of the settings file, and back.
    void takeSettings(const Settings& settings);
    void storeSettings(Settings& settings) const;

    int userLevel() const { return m_userLevel; }
    const ProgramOptions& programOptions() const { return m_options; }
    const QString& connectionSummary() const { return m_summary; }
    QString database() const { return m_connection.database(); }
    void setDatabase(const QString& name) { m_connection.setDatabase(name); }

    // (Re)connects. Startup true is silent: the dialog only when no password is remembered, no boxes
    // for failures. msg gets the one-line result, maybe with a second line after "|".
    bool logInToDB(bool startup, QString& msg);
    // Whether the connection is usable; reconnects silently once when the probe fails (announced by
    // reconnected() when it worked).
    bool ensureConnected();
    // Logs in as the typed user to read his rights, and decides the account the connection will use:
    // his own, or the public one when the server refuses his name and password.
    void checkUserCreds();
    bool checkProgramOptions(const QString& option);

    // Asks about the preliminary review database unless it was in use at the last closing.
    bool confirmPreliminary();
    // Selects the database; the preliminary one only when confirmed (asking when askFirst).
    void setUpCurrentDB(bool preliminary, bool askFirst = true);
    // The menu's database choice: true when the database changed and the session reconnected.
    bool changeCurrentDB(bool preliminary);

    void close();

    static int userLevelFor(const QString& connectionUser, bool canWriteComments, int desiredUserStatus);
    QString buildConnectionSummary() const;
    // Whether the connection demanded an encrypted link: the " Require SSL connection" box, or a
    // log-in whose password the link checks protect.
    bool encryptedLink() const {
        return m_connection.sslMode() == SslMode::Require || m_connection.sslMode() == SslMode::VerifyFull;
    }

Q_SIGNALS:
    void connectionLost();
    // ensureConnected() found the connection unusable and logged in again: the rows on screen came
    // from the lost session.
    void reconnected();

private:
    ServerEndpoint endpoint(int index) const;
    void runLoginDialog();
    void tryConnect(bool startup);
    bool finishLogIn(bool startup, QString& msg);
    void readProgramOptions();
    void usePublicAccount();
    // The link checks for the account the connection uses now.
    LinkSecurity linkSecurity() const;

    DeploySettings m_deploy;
    SessionView& m_view;
    Connection m_connection;
    Rights m_rights;
    int m_userLevel = 1;
    bool m_reconnecting = false; // inside ensureConnected()'s silent log-in
    ProgramOptions m_options;
    QString m_summary;
};

inline const QString publicUserName = QStringLiteral("rezavavev");

} // namespace vanto
