/*
 * Fetches a web page into a file and reports the outcome in one line. The address is checked and
 * the output opened before the request starts. A local event loop then runs while blocks are
 * written, until the reply finishes, the deadline passes or the size limit is exceeded. Both
 * aborts end the loop through the reply's finished signal, and the file is committed only after a
 * complete answer.
 */
#include "session/server_status.h"

#include "session/web_links.h"
#include "settings/save_file.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace vanto {

namespace {

const QString notAvailable = QStringLiteral("Server status page not available: ");

QString agentName() {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return exe.isEmpty() ? QStringLiteral("vanto") : exe;
}

QNetworkRequest freshRequest(const QString& address) {
    QNetworkRequest request(QUrl(address.trimmed(), QUrl::StrictMode));
    request.setHeader(QNetworkRequest::UserAgentHeader, agentName());
    // The first two settings bypass the local cache for reading and storing; the raw headers ask
    // caches along the way for the same.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    return request;
}

QString failure(const QNetworkReply& reply, bool timedOut, bool tooBig, int timeoutMs) {
    // The two own reasons come before the reply's error, because abort() leaves only a general
    // "cancelled" error there. The shift turns bytes into megabytes: 2097152 >> 20 is 2.
    if (tooBig)
        return notAvailable + QStringLiteral("the page is larger than %1 MB").arg(statusPageMaxBytes >> 20);
    if (timedOut)
        return notAvailable + QStringLiteral("no answer within %1 seconds").arg(timeoutMs / 1000.0);
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect that ends the fetch counts as a failure too. Trimming drops the space left over
    // when the server sends no reason phrase.
    if (status.isValid() && status.toInt() >= 300)
        return notAvailable + QStringLiteral("HTTP %1 %2")
                                  .arg(status.toInt())
                                  .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                                  .trimmed();
    return notAvailable + reply.errorString();
}

} // namespace

StatusPageResult fetchStatusPage(const QString& address, const QString& file, int timeoutMs) {
    if (address.trimmed().isEmpty())
        return {false, QStringLiteral("No server status address in the deployment settings.")};
    if (!isWebLink(address))
        return {false, QStringLiteral("The server status address is not a web address: ") + address};
    QSaveFile out(file);
    if (!openForSaving(out))
        return {false, QStringLiteral("The server status page cannot be saved as ") + file + ": " +
                           out.errorString()};
    QNetworkAccessManager manager;
    // The reply is the manager's child and goes with it.
    QNetworkReply* reply = manager.get(freshRequest(address));
    QEventLoop loop;
    bool timedOut = false;
    bool tooBig = false;
    // One deadline for the whole fetch, so a server that accepts and never answers cannot hold up the
    // start-up.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    qint64 received = 0;
    const auto drain = [&] {
        while (reply->bytesAvailable() > 0 && !tooBig) {
            const QByteArray block = reply->read(1024);
            received += block.size();
            // Set before abort(), so the loop stops and failure() knows the cause. The block that
            // crosses the limit is not written; a page of exactly statusPageMaxBytes still passes.
            tooBig = received > statusPageMaxBytes;
            if (tooBig)
                reply->abort();
            else
                writeFully(out, block); // a failed write fails the commit below
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    loop.exec();
    deadline.stop();
    // Takes what was still unread when the loop ended. This can itself exceed the limit, so the
    // result is judged only afterwards.
    drain();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut || tooBig || reply->error() != QNetworkReply::NoError ||
        (status.isValid() && status.toInt() >= 300)) {
        // Discards what was written so far, so that an incomplete page does not replace the file.
        out.cancelWriting();
        return {false, failure(*reply, timedOut, tooBig, timeoutMs)};
    }
    if (!commitFully(out))
        return {false, QStringLiteral("The server status page cannot be saved as ") + file + ": " +
                           savedFileError(out)};
    return {true, statusPageSeen};
}

} // namespace vanto
