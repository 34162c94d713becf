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
    explicit FaultProxy(bool loseCommitReply = false) {
        QStringList args = {QStringLiteral(VANTO_SOURCE_DIR "/tests/support/pg_fault_proxy.py"),
                            QString::number(pgTcpPort())};
        if (loseCommitReply)
            args << QStringLiteral("--lose-commit-reply");
        m_process.start(QStringLiteral("python3"), args);
        if (m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~FaultProxy() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    QString endpoint() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace vanto::test
