/*
 * Sends the messages of a calculation run to the batch log or the screen and builds the run's
 * comment from them. logOnce filters by key before logMessage, and reset lets those keys be met
 * again while context, sinks and quiet mode carry over.
 */
#include "costeff/cev_log.h"

#include <QTime>

namespace vanto {

QString grownCevComment(const QString& comment, const QString& message) {
    if (comment.isEmpty())
        return message;
    const QString joined = comment + QStringLiteral("; ") + message;
    if (joined.size() <= kCevCommentJoinLimit)
        return joined;
    // A 1015-character comment plus a 10-character message would make 1027, so the comment becomes
    // 1016 long with its "+"; later messages that don't fit add more marks, up to 1023.
    if (comment.size() < kCevCommentMarkLimit)
        return comment + QLatin1Char('+');
    return comment;
}

void CevRun::reset() {
    m_once.clear();
    status.clear();
    comment.clear();
}

void CevRun::setContext(const QStringList& fields) {
    m_context = fields.join(QLatin1Char(','));
}

void CevRun::logMessage(const QString& message, bool addToComment) {
    if (m_quiet) {
        if (m_sinks.appendCevLog)
            m_sinks.appendCevLog(m_context + QLatin1Char(',') + message);
    } else if (m_sinks.show) {
        QString shown = message;
        while (shown.startsWith(QLatin1Char(' ')))
            shown.remove(0, 1);
        m_sinks.show(shown);
    }
    if (addToComment)
        comment = grownCevComment(comment, message);
}

bool CevRun::logOnce(const QString& key, const QString& message, bool addToComment) {
    if (m_once.contains(key))
        return false;
    m_once.insert(key);
    logMessage(message, addToComment);
    return true;
}

void CevRun::logTime(const QString& step) {
    if (m_sinks.appendTimeLog)
        m_sinks.appendTimeLog(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) +
                              QLatin1Char(',') + step);
}

} // namespace vanto
