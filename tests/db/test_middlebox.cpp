// The two on-path attacks of tests/support/pg_middlebox.py against a reviewer's log-in: a middlebox
// that declines SSL and asks for the password in clear text, and one that ends TLS with its own
// certificate and relays to the real server. Neither receives the password; the same middleboxes
// do fool a client without the link checks, which shows they are real attacks.
#include "session/session.h"
#include "support/shell_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;
using namespace vanto::test;

namespace {

class Middlebox {
public:
    explicit Middlebox(const QString& mode) {
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(VANTO_SOURCE_DIR "/tests/support/pg_middlebox.py"), mode,
                         capturePath(), QString::number(pgTcpPort())});
        if (m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~Middlebox() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    Middlebox(const Middlebox&) = delete;
    Middlebox& operator=(const Middlebox&) = delete;

    int port() const { return m_port; }
    QString endpoint() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Everything the clients sent it, after its own TLS.
    QByteArray captured() const {
        QFile f(capturePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString capturePath() const { return m_dir.filePath(QStringLiteral("capture")); }
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

class Messages : public SessionView {
public:
    void showMessage(const QString& text) override { shown << text; }
    bool confirm(const QString&) override { return false; }
    bool runLoginDialog(LoginDialogValues&) override { return false; }
    void showPGError(const QString& message, const QString&, const QString&) override { shown << message; }
    QStringList shown;
};

class MiddleboxTest : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() { prepareLogInData("exante"); }

    // A reviewer's start-up log-in through the middlebox; with the root certificate when the
    // parameter says so, else by channel binding.
    bool reviewerLogsInThrough(const Middlebox& box) {
        DeploySettings deploy = testDeploy();
        deploy.servers[2] = box.endpoint();
        if (GetParam())
            deploy.rootCert = pgRootCert();
        Session session(deploy, view);
        session.hostIndex = 2;
        session.user = reviewerUser;
        session.password = reviewerPassword;
        session.checkUserCreds();
        QString msg;
        return session.logInToDB(true, msg);
    }

    Messages view;
};

TEST_P(MiddleboxTest, AClearTextPasswordRequestGetsNoPassword) {
    Middlebox box(QStringLiteral("ask-password"));
    ASSERT_GT(box.port(), 0);
    EXPECT_FALSE(reviewerLogsInThrough(box));
    EXPECT_FALSE(box.captured().contains(reviewerPassword.toUtf8()));
    ASSERT_FALSE(view.shown.isEmpty());
    EXPECT_TRUE(view.shown.first().contains("offered no encrypted connection"))
        << qPrintable(view.shown.first());
    EXPECT_TRUE(
        view.shown.first().startsWith("The log-in as vt_reviewer was stopped before any password was sent."));

    // A client that trusts the link hands the middlebox the password.
    PgSession naive((QStringLiteral("host=127.0.0.1 port=%1 dbname=exante user=%2 password=%3 sslmode=prefer")
                         .arg(box.port())
                         .arg(reviewerUser, reviewerPassword))
                        .toStdString());
    EXPECT_FALSE(naive.connected());
    EXPECT_TRUE(box.captured().contains(reviewerPassword.toUtf8()));
}

TEST_P(MiddleboxTest, AMiddleboxWithItsOwnCertificateGetsNoPasswordAndNoSession) {
    Middlebox box(QStringLiteral("own-certificate"));
    ASSERT_GT(box.port(), 0);
    EXPECT_FALSE(reviewerLogsInThrough(box));
    EXPECT_FALSE(box.captured().contains(reviewerPassword.toUtf8()));
    ASSERT_FALSE(view.shown.isEmpty());
    const QString& shown = view.shown.first();
    if (GetParam())
        EXPECT_TRUE(shown.contains("could not be verified against the root certificate"))
            << qPrintable(shown);
    else
        EXPECT_TRUE(shown.contains("The SCRAM channel binding check failed")) << qPrintable(shown);
    EXPECT_EQ(view.shown.size(), 1) << qPrintable(view.shown.join("\n"));
    // No statement of the program went through it: no rights look-up, no query.
    EXPECT_FALSE(box.captured().contains("user_rights"));

    // A client that encrypts without checking talks to the real server through the middlebox, which
    // reads every statement.
    PgSession naive(
        (QStringLiteral("host=127.0.0.1 port=%1 dbname=exante user=%2 password=%3 sslmode=require "
                        "channel_binding=disable")
             .arg(box.port())
             .arg(reviewerUser, reviewerPassword))
            .toStdString());
    ASSERT_TRUE(naive.connected()) << naive.error();
    EXPECT_TRUE(naive.exec("SELECT 'seen by the middlebox'").ok);
    EXPECT_TRUE(box.captured().contains("seen by the middlebox"));
}

INSTANTIATE_TEST_SUITE_P(RootCertificateOrChannelBinding, MiddleboxTest, ::testing::Values(true, false));

} // namespace
