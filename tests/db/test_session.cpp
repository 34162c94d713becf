/*
 * Drives the log-in, reconnection and database switching of Session against a PostgreSQL server,
 * with a scripted view in place of the windows. A test sets credentials or scripted answers, calls
 * the session, and then compares three things: the texts the view recorded, the session's own
 * state, and what the server reports through queries. The fixture's view and session are shared by
 * all steps of a test, so recorded lists grow until a test clears them. Where a reviewer's or
 * operator's rights matter, checkUserCreds has to run before logInToDB.
 */
#include "db/error_message.h"
#include "session/session.h"
#include "support/fault_proxy.h"
#include "support/shell_fixture.h"

#include <QElapsedTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

using namespace vanto;
using namespace vanto::test;

namespace {

// Records what the log-in shows and answers its questions and its dialog from a script.
class RecordingView : public SessionView {
public:
    void showMessage(const QString& text) override { messages << text; }
    bool confirm(const QString& question) override {
        questions << question;
        // An empty queue means yes. With answers = {false}, the first question gets no and a
        // second one would get yes, so tests check the questions list to learn whether anything
        // was asked.
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    bool runLoginDialog(LoginDialogValues& values) override {
        ++dialogs;
        // The copy is taken before the script runs, so it holds what the session offered and not
        // what the script typed.
        shownInDialog = values;
        // Without a script the dialog returns false, which the session takes as Cancel. A script
        // changes the values in place and returns true for OK.
        return dialog ? dialog(values) : false;
    }
    void showPGError(const QString& message, const QString& code, const QString& detail) override {
        errors << pgErrorMessageText(message, code, detail);
    }
    void showBusyMessage(const QString& text) override { busy << text; }
    // The marker goes into the same list as the busy texts, so one comparison proves both that the
    // message was hidden and that this came after it was shown.
    void hideBusyMessage() override { busy << "<hidden>"; }
    void showTitle(const QString& title) override { titles << title; }
    void logInFailed() override { pagesEnabled = false; }
    void setPagesEnabled(bool enabled) override { pagesEnabled = enabled; }
    void setConnectionSummary(const QString& s) override { summary = s; }
    void databaseSelected(bool preliminary) override { selections.push_back(preliminary); }

    QStringList messages;
    QStringList questions;
    QStringList errors;
    QStringList busy;
    QStringList titles;
    std::deque<bool> answers;
    std::function<bool(LoginDialogValues&)> dialog;
    LoginDialogValues shownInDialog;
    int dialogs = 0;
    bool pagesEnabled = false;
    QString summary;
    std::vector<bool> selections;
};

// Asks the server and not the session, because the two can differ: after a refused reviewer
// password session.user keeps the typed name while the connection runs as the public account.
QString serverUser(Session& s) {
    return s.connection().queryValue("SELECT current_user").toString();
}

// Leaves out the notes about the registered version, so that a test for silence or for an exact
// list of messages does not depend on whether such a note appeared.
QStringList withoutVersionNotes(const QStringList& messages) {
    QStringList kept;
    for (const QString& m : messages) {
        if (!m.contains("registered with the central database"))
            kept << m;
    }
    return kept;
}

class SessionTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. Both databases are prepared because tests switch from exante
    // to currentbp and back.
    static void SetUpTestSuite() {
        prepareLogInData("exante");
        prepareLogInData("currentbp");
    }

    // Must stay declared before the session, which is given this view when it is built. Members
    // are destroyed in reverse order, so the view also outlives the session.
    RecordingView view;
    Session session{testDeploy(), view};

    void typed(const QString& user, const QString& password) {
        session.user = user;
        session.password = password;
    }
    // The start-up's order: the rights look-up, then the silent log-in.
    bool startUpLogIn() {
        session.checkUserCreds();
        QString msg;
        // The argument true asks for the silent start-up log-in; with false the dialog comes up
        // and success is announced. The text in msg is dropped here, so a test that checks it
        // calls logInToDB itself.
        return session.logInToDB(true, msg);
    }
};

} // namespace

TEST_F(SessionTest, ThePublicAccountConnectsWithoutALookUp) {
    // Nothing is typed and no rights are looked up, so the user name, the empty rights and level 1
    // seen below are what a new session starts with.
    Session pub(testDeploy(), view);
    QString msg;
    ASSERT_TRUE(pub.logInToDB(true, msg));
    EXPECT_EQ(msg, "Standard remote connection to the database established.");
    EXPECT_TRUE(withoutVersionNotes(view.messages).isEmpty());
    EXPECT_EQ(pub.rights(), Rights{});
    EXPECT_EQ(pub.userLevel(), 1);
    EXPECT_EQ(view.summary, "Server: " + pgHost() + ";   Database: exante;   User name: rezavavev");
    EXPECT_EQ(serverUser(pub), "rezavavev");
    EXPECT_TRUE(view.pagesEnabled);
    EXPECT_EQ(view.dialogs, 0);
}

// Each reviewer logs in as his own role; the rights are the server's answer for that role.
TEST_F(SessionTest, ReviewersConnectAsTheirOwnRoleWithTheRightsOfItsGroups) {
    // In these rows the first right goes together with level 3 and the note "(can write
    // comments)". vt_halfproxy has only the second right, so it stays at level 1 and its summary
    // ends with the bare name.
    const struct {
        QString user;
        QString password;
        Rights rights;
        int level;
        const char* summaryEnd;
    } cases[] = {
        {reviewerUser,
         reviewerPassword,
         {true, true, false},
         3,
         "User name: vt_reviewer (can write comments)"},
        {proxyUser, proxyPassword, {true, true, true}, 3, "User name: vt_proxy (can write comments)"},
        {halfProxyUser, halfProxyPassword, {false, true, false}, 1, "User name: vt_halfproxy"},
    };
    // One session serves all rows, so each log-in has to replace the rights of the one before. The
    // step from vt_proxy with three rights to vt_halfproxy with one would reveal any that were
    // left over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        view.messages.clear();
        typed(c.user, c.password);
        ASSERT_TRUE(startUpLogIn());
        EXPECT_TRUE(withoutVersionNotes(view.messages).isEmpty()) << qPrintable(view.messages.join("\n"));
        EXPECT_EQ(session.rights(), c.rights);
        EXPECT_EQ(session.userLevel(), c.level);
        EXPECT_EQ(serverUser(session), c.user);
        // current_user alone would also match after a SET ROLE from another account; session_user
        // shows that the connection itself was authenticated as this role.
        EXPECT_EQ(session.connection().queryValue("SELECT session_user").toString(), c.user);
        EXPECT_TRUE(view.summary.endsWith(c.summaryEnd)) << qPrintable(view.summary);
    }
}

TEST_F(SessionTest, AWrongReviewerPasswordGrantsPublicAccessAndKeepsTheTypedName) {
    typed(reviewerUser, "not-the-password");
    // The log-in succeeds despite the wrong password, because the connection is made with the
    // public account instead. Success therefore says nothing about the typed credentials; the
    // rights and the server's user do.
    ASSERT_TRUE(startUpLogIn());
    ASSERT_EQ(withoutVersionNotes(view.messages),
              QStringList({"The UserName:PassWord being used is not valid: vt_reviewer\n\n"
                           "Standard public access being granted."}));
    EXPECT_EQ(session.rights(), Rights{});
    EXPECT_EQ(serverUser(session), "rezavavev");
    EXPECT_EQ(session.user, reviewerUser);
    EXPECT_EQ(session.password, "not-the-password");
    // Ending on the bare name also proves that the note about writing comments is absent.
    EXPECT_TRUE(view.summary.endsWith("User name: vt_reviewer")) << qPrintable(view.summary);
}

TEST_F(SessionTest, AnUnreachableRightsServerKeepsTheTypedCredentials) {
    typed(reviewerUser, reviewerPassword);
    // Set before the start-up so that the rights look-up itself already meets the server that does
    // not answer. Unlike a refused password, this does not switch the connection to the public
    // account.
    session.hostIndex = 1;
    EXPECT_FALSE(startUpLogIn());
    ASSERT_FALSE(view.messages.isEmpty());
    // Only the first message is compared, since the log-in that follows the failed look-up may add
    // its own.
    EXPECT_TRUE(view.messages.first().startsWith("Error connecting to the remote server\n\neMessage: "));
    EXPECT_EQ(session.rights(), Rights{});
    EXPECT_EQ(session.connection().userName(), reviewerUser);
}

TEST_F(SessionTest, OperatorsGetLevelFourUnlessTheSettingsAskForLess) {
    typed("TARNop", demoAccount("OperatorPassword"));
    ASSERT_TRUE(startUpLogIn());
    EXPECT_EQ(serverUser(session), "TARNop");
    EXPECT_EQ(session.userLevel(), 4);
    EXPECT_EQ(session.rights(), (Rights{false, true, true}));
    // The desired status works as an upper limit: the operator's 4 is held down to 1. The log-in
    // is repeated before the level is read again.
    session.desiredUserStatus = 1;
    ASSERT_TRUE(startUpLogIn());
    EXPECT_EQ(session.userLevel(), 1);
}

TEST(UserLevel, Rules) {
    struct Case {
        const char* user;
        bool canWrite;
        int desired;
        int level;
    };
    // A desired level of 99 is above every level here and so limits nothing. TARNop and postgres
    // reach 4 with or without the write right, another name gets 3 with it and 1 without, and a
    // lower limit wins: TARNop with 3 gives 3. The last row shows that the name is compared with
    // its case, as tarnop gets only 1.
    const Case cases[] = {{"TARNop", false, 99, 4},    {"postgres", true, 99, 4}, {"tarnreview", true, 99, 3},
                          {"rezavavev", false, 99, 1}, {"TARNop", true, 3, 3},    {"TARNop", false, 1, 1},
                          {"tarnop", false, 99, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Session::userLevelFor(c.user, c.canWrite, c.desired), c.level) << c.user;
}

TEST_F(SessionTest, SuccessIsSilentAtStartAndAnnouncedOtherwise) {
    ASSERT_TRUE(startUpLogIn());
    EXPECT_TRUE(withoutVersionNotes(view.messages).isEmpty());
    // Returns true without touching the values, which is OK pressed on unchanged settings.
    view.dialog = [](LoginDialogValues&) { return true; };
    QString msg;
    ASSERT_TRUE(session.logInToDB(false, msg));
    EXPECT_EQ(view.dialogs, 1);
    EXPECT_EQ(withoutVersionNotes(view.messages),
              QStringList({"Standard remote connection to the database established."}));
}

TEST_F(SessionTest, AWrongPasswordShowsMessageOneAndLeavesTheProgramDisconnected) {
    view.dialog = [](LoginDialogValues& v) {
        v.password = "wrong";
        return true;
    };
    QString msg;
    EXPECT_FALSE(session.logInToDB(false, msg));
    EXPECT_EQ(msg, "PROBLEM: Not able to establish a connection to the database.");
    // The failure has to appear in exactly one box, with the general advice first and the server's
    // error text, code and detail after it.
    ASSERT_EQ(view.messages.size(), 1);
    const QString box = view.messages.first();
    EXPECT_TRUE(box.startsWith("This program needs internet access to connect to the database server."));
    EXPECT_TRUE(box.contains("\neMessage: ")) << qPrintable(box);
    // 28P01 is PostgreSQL's code for an invalid password, which shows that the server was reached
    // and refused the log-in.
    EXPECT_TRUE(box.contains(";\neErrorCode: 28P01\neDetail: ")) << qPrintable(box);
    // The detail after the code must not open with the password that was typed.
    EXPECT_FALSE(box.contains(";\neErrorCode: 28P01\neDetail: wrong"));
    EXPECT_EQ(view.summary, "Server: <not connected>;   Double-Click to Log-In");
    EXPECT_FALSE(view.pagesEnabled);
    EXPECT_EQ(session.password, "wrong") << "a failed log-in keeps what was typed";
}

TEST_F(SessionTest, AnUnreachableServerFailsWithMessageOne) {
    view.dialog = [](LoginDialogValues& v) {
        v.hostIndex = 1;
        return true;
    };
    QString msg;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(session.logInToDB(false, msg));
    // The limit covers the whole call, from the dialog to the message box, so a connection attempt
    // without a time-out of its own would fail here.
    EXPECT_LT(timer.elapsed(), 6000);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages.first().startsWith("This program needs internet access"));
    // The server chosen in the dialog stays selected after the failure, just as a mistyped
    // password is kept.
    EXPECT_EQ(session.hostIndex, 1);
}

// The server offers SSL, so the link is encrypted also when the box is not ticked.
TEST_F(SessionTest, SslRequiredOrPreferredOverTcp) {
    if (pgTcpPort() == 0)
        GTEST_SKIP() << "PGTCPPORT not set";
    struct Case {
        bool require;
        const char* message;
        const char* summaryPart;
    };
    // Both rows end up encrypted; what differs is the SSL mode and the wording. Prefer uses SSL
    // when the server offers it but does not insist, so the text promises only a standard
    // connection and the summary does not mention SSL.
    const Case cases[] = {
        {true, "Secure and encrypted connection to the database established.", " (SSL connection) "},
        {false, "Standard remote connection to the database established.", ""}};
    for (const Case& c : cases) {
        view.messages.clear();
        view.dialog = [&](LoginDialogValues& v) {
            v.hostIndex = 2;
            v.requireSSL = c.require;
            return true;
        };
        QString msg;
        ASSERT_TRUE(session.logInToDB(false, msg)) << qPrintable(view.messages.join("\n"));
        EXPECT_EQ(msg, c.message);
        EXPECT_TRUE(session.connection().sslInUse());
        EXPECT_EQ(session.connection().sslMode(), c.require ? SslMode::Require : SslMode::Prefer);
        EXPECT_EQ(view.summary, QStringLiteral("Server: 127.0.0.1") + c.summaryPart +
                                    ";   Database: exante;   User name: rezavavev");
        EXPECT_TRUE(view.messages.contains(c.message));
    }
}

// Over TCP a reviewer's log-in is verified: against the root certificate when the deployment names
// one, else by SCRAM channel binding; both reach the real server.
TEST_F(SessionTest, AReviewerOverTcpVerifiesTheServerOrBindsTheChannel) {
    // Missing settings fail this test instead of skipping it, so a run without them cannot pass
    // for one that verified the server.
    ASSERT_GT(pgTcpPort(), 0) << "PGTCPPORT is not set";
    ASSERT_FALSE(pgRootCert().isEmpty()) << "VANTO_PG_ROOTCERT is not set";
    for (const QString& rootCert : {pgRootCert(), QString()}) {
        SCOPED_TRACE(rootCert.toStdString());
        view.messages.clear();
        DeploySettings deploy = testDeploy();
        deploy.rootCert = rootCert;
        // A new session for each round, because the deployment settings are handed over at
        // construction.
        Session reviewer(deploy, view);
        reviewer.hostIndex = 2;
        reviewer.user = reviewerUser;
        reviewer.password = reviewerPassword;
        reviewer.checkUserCreds();
        QString msg;
        ASSERT_TRUE(reviewer.logInToDB(true, msg)) << qPrintable(view.messages.join("\n"));
        // requireSSL is not set in either round, yet the link is reported as secure: for a
        // reviewer the session picks the stricter mode itself.
        EXPECT_EQ(msg, "Secure and encrypted connection to the database established.");
        EXPECT_TRUE(reviewer.connection().sslInUse());
        EXPECT_EQ(reviewer.connection().sslMode(),
                  rootCert.isEmpty() ? SslMode::Require : SslMode::VerifyFull);
        EXPECT_EQ(reviewer.connection().channelBindingRequired(), rootCert.isEmpty());
        EXPECT_EQ(reviewer.rights(), (Rights{true, true, false}));
        EXPECT_EQ(serverUser(reviewer), reviewerUser);
    }
}

// A server that offers no SSL on TCP: the reviewer's log-in stops before any password is sent,
// with the reason, and nothing falls back to a plain link.
TEST_F(SessionTest, AReviewerLogInRefusesAServerWithoutSsl) {
    FaultProxy plainServer;
    ASSERT_TRUE(plainServer.running());
    DeploySettings deploy = testDeploy();
    // Takes the place of the server at index 2 and has to be set before the session is built from
    // these settings.
    deploy.servers[2] = plainServer.endpoint();
    Session reviewer(deploy, view);
    reviewer.hostIndex = 2;
    reviewer.user = reviewerUser;
    reviewer.password = reviewerPassword;
    reviewer.checkUserCreds();
    QString msg;
    EXPECT_FALSE(reviewer.logInToDB(true, msg));
    // One box covers both steps: the look-up and the log-in after it must not each report the same
    // refusal.
    ASSERT_EQ(view.messages.size(), 1) << qPrintable(view.messages.join("\n"));
    EXPECT_TRUE(view.messages.first().startsWith(
        "The log-in as vt_reviewer was stopped before any password was sent.\n\nThe server (or something "
        "between it and this computer) offered no encrypted connection."))
        << qPrintable(view.messages.first());
    EXPECT_EQ(reviewer.rights(), Rights{});
    EXPECT_FALSE(reviewer.connection().isConnected());
}

TEST_F(SessionTest, TheDialogShowsTheCurrentSettingsAndCancelStillConnects) {
    session.requireSSL = false;
    QString msg;
    // No dialog script is set, so the view answers Cancel, and the log-in still has to succeed.
    ASSERT_TRUE(session.logInToDB(false, msg));
    EXPECT_EQ(view.shownInDialog.user, "rezavavev");
    // The positions in this list are the hostIndex values used throughout: 0 is the local server,
    // 1 the one that cannot be reached and 2 the TCP address.
    EXPECT_EQ(view.shownInDialog.serverLabels,
              QStringList({"local test server", "Amazon RDS URL", "127.0.0.1"}));
    EXPECT_EQ(view.shownInDialog.port, 5432);
    EXPECT_EQ(view.shownInDialog.database, "exante");
    EXPECT_TRUE(view.shownInDialog.rememberPassword);
    EXPECT_EQ(view.shownInDialog.defaultUser, "rezavavev");
    EXPECT_TRUE(session.connection().isConnected())
        << "Cancel keeps the previous settings and connects with them";
}

TEST_F(SessionTest, ANotRememberedPasswordBringsUpTheDialogAlsoAtStart) {
    // With the password text "none" even the silent log-in has to open the dialog, as there is
    // nothing to connect with.
    typed("rezavavev", "none");
    view.dialog = [](LoginDialogValues& v) {
        v.password = demoAccount("PublicPassword");
        v.rememberPassword = false;
        return true;
    };
    ASSERT_TRUE(startUpLogIn());
    EXPECT_EQ(view.dialogs, 1);
    EXPECT_FALSE(session.rememberPassword);
}

TEST_F(SessionTest, ADatabaseTypedInTheDialogIsUsed) {
    view.dialog = [](LoginDialogValues& v) {
        v.database = "currentbp";
        return true;
    };
    QString msg;
    ASSERT_TRUE(session.logInToDB(false, msg));
    // Asks the server for the database in use, because the summary alone would only repeat what
    // was typed.
    EXPECT_EQ(session.connection().queryValue("SELECT current_database()").toString(), "currentbp");
    EXPECT_TRUE(view.summary.contains(";   Database: currentbp;")) << qPrintable(view.summary);
}

TEST_F(SessionTest, ALostConnectionIsRestoredOnceSilently) {
    ASSERT_TRUE(startUpLogIn());
    int lost = 0;
    int reconnected = 0;
    // Connected after the first log-in, so the counters see only what the lost connection causes.
    QObject::connect(&session, &Session::connectionLost, [&] { ++lost; });
    QObject::connect(&session, &Session::reconnected, [&] { ++reconnected; });
    const int before = session.connection().backendPid();
    // Ends the server process behind the session's back, so ensureConnected has to find out by
    // itself that the link is dead.
    ASSERT_EQ(terminateBackend(before), 1);
    view.messages.clear();
    EXPECT_TRUE(session.ensureConnected());
    EXPECT_EQ(view.busy, QStringList({"Attempting to reconnect to the database....", "<hidden>"}));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(reconnected, 1);
    // A different process id proves that a new connection was opened and the old one not merely
    // reported as working.
    EXPECT_NE(session.connection().backendPid(), before);
    EXPECT_TRUE(withoutVersionNotes(view.messages).isEmpty()) << "the reconnection is silent";
    // Cleared so that the second call, made on a working link, can be seen to show nothing at all.
    view.busy.clear();
    EXPECT_TRUE(session.ensureConnected());
    EXPECT_TRUE(view.busy.isEmpty()) << "a working connection needs no reconnection";
    EXPECT_EQ(reconnected, 1);
}

TEST_F(SessionTest, WithTheServerGoneEnsureConnectedGivesUpQuickly) {
    ASSERT_TRUE(startUpLogIn());
    // Changed before the old connection is ended, so that the reconnection goes to the server that
    // does not answer.
    session.hostIndex = 1;
    ASSERT_EQ(terminateBackend(session.connection().backendPid()), 1);
    int reconnected = 0;
    QObject::connect(&session, &Session::reconnected, [&] { ++reconnected; });
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(session.ensureConnected());
    EXPECT_EQ(reconnected, 0) << "nothing on screen is to be fetched again without a connection";
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(view.summary, "Server: <not connected>;   Double-Click to Log-In");
    // The tabs stay usable: the next action tries again, and reconnects once the server is back.
    EXPECT_TRUE(view.pagesEnabled);
    // Pointing back to the first server plays the part of the server coming back; the earlier
    // failure must not block this new attempt.
    session.hostIndex = 0;
    EXPECT_TRUE(session.ensureConnected());
    EXPECT_EQ(reconnected, 1);
    EXPECT_TRUE(view.pagesEnabled);
}

TEST_F(SessionTest, AMissingProgramOptionReadsFalse) {
    ASSERT_TRUE(startUpLogIn());
    // An option without an entry is an ordinary false and leaves the error list empty, whereas a
    // failed read is also false but shows the error box.
    EXPECT_FALSE(session.checkProgramOptions("NoSuchOption"));
    EXPECT_TRUE(session.checkProgramOptions("ScreenOptionsCom"));
    EXPECT_TRUE(view.errors.isEmpty());
    EXPECT_TRUE(session.programOptions().screenOptionsTT);
}

TEST_F(SessionTest, AProgramOptionThatCannotBeReadShowsTheErrorBoxAndReadsFalse) {
    // No log-in comes first, so the read fails for want of a connection.
    EXPECT_FALSE(session.checkProgramOptions("AddMeasure"));
    ASSERT_EQ(view.errors.size(), 1);
    EXPECT_TRUE(view.errors.first().startsWith("There was a problem loading the table.\n"));
    EXPECT_TRUE(view.errors.first().contains("\neDetail: "));
}

// A read that waits for a lock longer than the settings allow shows the time-out in the error box.
TEST_F(SessionTest, ALockTimeOutReachesTheErrorBoxWithItsOwnMessage) {
    // Set before the log-in, so the value has to reach the connection that is opened next. The
    // same number returns in the message as "within 1 s".
    session.connection().setLockTimeoutSeconds(1);
    ASSERT_TRUE(startUpLogIn());
    Connection holder;
    superuserConnect(holder, "exante");
    // The lock lasts as long as this transaction, so it has to stay open until the option has been
    // read. Declared after the holder, it also ends before that connection closes.
    Transaction lock(holder);
    // ACCESS EXCLUSIVE is the one table lock that blocks even a plain SELECT; with a weaker mode
    // the read would go through and no time-out would occur.
    holder.exec(R"(LOCK TABLE spt."ProgramOptions" IN ACCESS EXCLUSIVE MODE)");
    EXPECT_FALSE(session.checkProgramOptions("AddMeasure"));
    ASSERT_EQ(view.errors.size(), 1);
    EXPECT_TRUE(view.errors[0].contains(
        "eMessage: The server did not answer within 1 s. Try again later, or narrow the selection.;\n"
        "error code: 55P03"))
        << qPrintable(view.errors[0]);
}

TEST_F(SessionTest, ThePreliminaryDatabaseIsConfirmedAtMostOncePerChange) {
    ASSERT_TRUE(startUpLogIn());
    // One queued no refuses the change. The database stays the same, yet the view is still told
    // false, so that its menu drops the choice the user had just made.
    view.answers = {false};
    EXPECT_FALSE(session.changeCurrentDB(true));
    EXPECT_EQ(session.database(), "exante");
    EXPECT_EQ(view.questions.size(), 1);
    EXPECT_EQ(view.selections.back(), false) << "the menu shows the official database again";

    // The refusal is not remembered, so the same request asks again and the count of questions
    // goes from 1 to 2.
    view.answers = {true};
    EXPECT_TRUE(session.changeCurrentDB(true));
    EXPECT_EQ(view.questions.size(), 2);
    EXPECT_EQ(session.connection().queryValue("SELECT current_database()").toString(), "currentbp");
    EXPECT_EQ(session.dbComment, "Preliminary Ex Ante Review data");
    EXPECT_EQ(view.selections.back(), true);

    // The result tells whether the database changed, not whether the wanted one is in use, so
    // asking for the current one gives false, without a question.
    EXPECT_FALSE(session.changeCurrentDB(true)) << "already in use: nothing changes";
    EXPECT_EQ(view.questions.size(), 2);
    EXPECT_TRUE(session.changeCurrentDB(false));
    EXPECT_EQ(view.questions.size(), 2) << "the official database needs no confirmation";
    EXPECT_EQ(session.dbComment, "Current Ex Ante data");
    EXPECT_EQ(session.connection().queryValue("SELECT current_database()").toString(), "exante");
}

TEST_F(SessionTest, NoQuestionWhenThePreliminaryDatabaseWasInUseAtTheLastClose) {
    // The stored name already is the preliminary database, so setting it up again needs no
    // consent. An unscripted question would be answered yes, hence the check that none was asked.
    session.settingsDatabase = "currentbp";
    session.setUpCurrentDB(true);
    EXPECT_TRUE(view.questions.isEmpty());
    EXPECT_EQ(session.database(), "currentbp");
    EXPECT_EQ(session.dbDescription, "Current Non-Official, Preliminary Review Ex Ante data");
}

// Uses neither the fixture nor its prepared databases, so it also runs where no server is
// available.
TEST(SessionWithoutDeployment, NoServerMeansNoConnectionAttempt) {
    RecordingView view;
    DeploySettings none;
    none.problem = "missing";
    Session session(none, view);
    QString msg;
    EXPECT_FALSE(session.logInToDB(true, msg));
    EXPECT_TRUE(view.messages.isEmpty());
    view.dialog = [](LoginDialogValues&) { return true; };
    EXPECT_FALSE(session.logInToDB(false, msg));
    // The list was not cleared after the silent attempt, so the single entry proves that only the
    // log-in with the dialog reported the problem.
    EXPECT_EQ(view.messages, QStringList({"Unable to connect to the database."}));
    EXPECT_EQ(view.summary, "Server: <not connected>;   Double-Click to Log-In");
}
