#include "session/server_status.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// An HTTP server on the loopback address, served by the event loop the fetch runs: it answers every
// request with one fixed response, or never answers at all.
class LoopbackServer {
public:
    explicit LoopbackServer(QByteArray response) : response_(std::move(response)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
    }

    QString url(const QString& path = "/status.html") const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    const QByteArray& request() const { return request_; }

private:
    void serve(QTcpSocket* socket) {
        request_ += socket->readAll();
        if (!request_.contains("\r\n\r\n") || response_.isEmpty())
            return;
        socket->write(response_);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QByteArray response_;
    QByteArray request_;
};

QByteArray httpResponse(const QByteArray& statusLine, const QByteArray& body) {
    return statusLine + "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A port on the loopback address that nobody listens on.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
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
    const StatusPageResult result = fetchStatusPage(server.url(), file());
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.report, "See TARN database server status message on home screen.");
    EXPECT_EQ(readFile(file()), body);
    const QByteArray request = server.request().toLower();
    EXPECT_TRUE(request.startsWith("get /status.html http/1.1\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains(
        "\r\nuser-agent: " +
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower().toUtf8() + "\r\n"))
        << request.toStdString();
    EXPECT_TRUE(request.contains("\r\ncache-control: no-cache\r\n")) << request.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{statusPageFileName});
}

TEST_F(StatusPage, EveryFailureIsOneLineAndLeavesTheOldFile) {
    LoopbackServer notFound(httpResponse("HTTP/1.1 404 Not Found", "<html>gone</html>"));
    LoopbackServer serverError(httpResponse("HTTP/1.1 503 Service Unavailable", "busy"));
    LoopbackServer silent({});
    struct Case {
        const char* name;
        QString address;
        int timeoutMs;
        QString report;
    };
    const Case cases[] = {
        {"404", notFound.url(), 5000, "Server status page not available: HTTP 404 Not Found"},
        {"503", serverError.url(), 5000, "Server status page not available: HTTP 503 Service Unavailable"},
        {"refused", QStringLiteral("http://127.0.0.1:%1/status.html").arg(closedPort()), 5000,
         "Server status page not available: Connection refused"},
        {"silent", silent.url(), 400, "Server status page not available: no answer within 0.4 seconds"},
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
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.report, c.report);
        EXPECT_FALSE(result.report.contains('\n'));
        EXPECT_EQ(readFile(file()), "old status");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{statusPageFileName});
    }
}
