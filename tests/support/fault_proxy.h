#pragma once

#include "support/pg_env.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vanto::test {

// The loopback proxy of pg_fault_proxy.py in front of the local server's TCP port: it declines SSL,
// and with loseCommitReply drops the server's answer to a COMMIT and cuts the link.
class FaultProxy {
public:
    explicit FaultProxy(bool loseCommitReply = false) : m_loseCommitReply(loseCommitReply) { start(0); }
    ~FaultProxy() { stop(); }

    // The server gone for every client of the proxy: its links are cut and new ones refused.
    void stop() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The server back on the same port.
    bool restart() {
        const int port = m_port;
        start(port);
        return m_port == port;
    }
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    QString endpoint() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    void start(int listenPort) {
        QStringList args = {QStringLiteral(VANTO_SOURCE_DIR "/tests/support/pg_fault_proxy.py"),
                            QString::number(pgTcpPort())};
        if (m_loseCommitReply)
            args << QStringLiteral("--lose-commit-reply");
        if (listenPort > 0)
            args << QStringLiteral("--listen") << QString::number(listenPort);
        m_process.start(QStringLiteral("python3"), args);
        m_port = m_process.waitForReadyRead(10000) ? m_process.readLine().trimmed().toInt() : 0;
    }

    QProcess m_process;
    bool m_loseCommitReply = false;
    int m_port = 0;
};

} // namespace vanto::test
