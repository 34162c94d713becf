/*
 * Runs fetchStatusPage against HTTP servers on the loopback interface and checks the saved flag,
 * the report and the file left on disk. The fixture gives each test its own temporary folder and a
 * QCoreApplication. One test follows a successful download as far as the request the server
 * received. The other runs a table of failures, each over a freshly written old file that has to
 * survive.
 */
#include "session/server_status.h"
#include "support/loopback_http.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;
using namespace vanto::test;

namespace {

// A file that cannot be opened gives a marker, not an empty array, so a missing file is told apart
// from an empty one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class StatusPage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file() const { return dir.filePath(statusPageFileName); }
    void writeOld() const {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old status");
    }

    // argc, name and argv must stay declared before app: members are built in declaration order,
    // and QCoreApplication needs argc and argv to stay valid for its whole life.
    int argc = 1;
    char name[6] = "tests";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
};

} // namespace

TEST_F(StatusPage, ASuccessfulFetchWritesTheFileAskingForAFreshCopyAsTheProgram) {
    // Bigger than one read block, so the body arrives in pieces.
    const QByteArray body =
        "<html><body><p>Server maintenance tonight.</p>" + QByteArray(5000, 'x') + "</body></html>";
    LoopbackServer server(httpResponse("HTTP/1.1 200 OK", body));
    ASSERT_TRUE(server.listening());
    const StatusPageResult result = fetchStatusPage(server.url(), file());
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.report, "See TARN database server status message on home screen.");
    EXPECT_EQ(readFile(file()), body);
    // The whole request is lower-cased because header names may come in either case; the program
    // name expected in the user agent is lowered to match.
    const QByteArray request = server.request().toLower();
    EXPECT_TRUE(request.startsWith("get /status.html http/1.1\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains(
        "\r\nuser-agent: " +
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower().toUtf8() + "\r\n"))
        << request.toStdString();
    EXPECT_TRUE(request.contains("\r\ncache-control: no-cache\r\n")) << request.toStdString();
    // The page must be the only file listed, so a partial or temporary download left beside it
    // fails here.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{statusPageFileName});
}

TEST_F(StatusPage, EveryFailureIsOneLineAndLeavesTheOldFile) {
    LoopbackServer notFound(httpResponse("HTTP/1.1 404 Not Found", "<html>gone</html>"));
    LoopbackServer serverError(httpResponse("HTTP/1.1 503 Service Unavailable", "busy"));
    LoopbackServer silent({});
    LoopbackServer huge(httpResponse("HTTP/1.1 200 OK", QByteArray(3 * 1024 * 1024, 'x')));
    struct Case {
        const char* name;
        QString address;
        int timeoutMs;
        QString report;
    };
    // The silent server gets 400 ms, which the report shows as 0.4 seconds. The huge body of 3 MB
    // is above the 2 MB named in its report.
    const Case cases[] = {
        {"404", notFound.url(), 5000, "Server status page not available: HTTP 404 Not Found"},
        {"503", serverError.url(), 5000, "Server status page not available: HTTP 503 Service Unavailable"},
        {"refused", QStringLiteral("http://127.0.0.1:%1/status.html").arg(closedLoopbackPort()), 5000,
         "Server status page not available: Connection refused"},
        {"silent", silent.url(), 400, "Server status page not available: no answer within 0.4 seconds"},
        {"bigger than 2 MB", huge.url(), 5000,
         "Server status page not available: the page is larger than 2 MB"},
        {"no address", QString(), 5000, "No server status address in the deployment settings."},
        {"not a web address", QStringLiteral("file:///etc/motd"), 5000,
         "The server status address is not a web address: file:///etc/motd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeOld();
        QElapsedTimer clock;
        clock.start();
        const StatusPageResult result = fetchStatusPage(c.address, file(), c.timeoutMs);
        // The bound lies below the 5000 ms timeout, so a case that ended only by running into that
        // timeout would fail.
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.report, c.report);
        EXPECT_FALSE(result.report.contains('\n'));
        EXPECT_EQ(readFile(file()), "old status");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{statusPageFileName});
    }
}
