#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>

namespace vanto {

inline const QString kCevStatusSuccess = QStringLiteral("Success");
inline const QString kCevStatusPartial = QStringLiteral("Partial");
inline const QString kCevStatusFailed = QStringLiteral("Failed");

// The longest CEV comment a message is joined to with "; ", and the length below which a "+"
// still marks that messages were left out.
inline constexpr int kCevCommentJoinLimit = 1020;
inline constexpr int kCevCommentMarkLimit = 1023;

// The comment after one more message: the message when empty; "; " + message while the result
// stays within 1020 characters; else a "+" while the comment is shorter than 1023.
QString grownCevComment(const QString& comment, const QString& message);

// Where the messages of a run go. In batch mode (quiet) a message is a line of "CEV_Log.csv";
// otherwise it is shown (leading spaces removed) to the user, who may ignore all further ones.
struct CevLogSinks {
    // Appends a line to the layout folder's "CEV_Log.csv" / "Log_Time.csv"; unset: not written.
    std::function<void(const QString& line)> appendCevLog;
    std::function<void(const QString& line)> appendTimeLog;
    // Shows the message (interactive mode); the shower keeps the user's Ignore for the rest of
    // the program's run.
    std::function<void(const QString& message)> show;
};

// The state of one calculation run: context line, status, comment and the once-per-run flags.
class CevRun {
public:
    CevRun() = default;
    CevRun(CevLogSinks sinks, bool quiet) : m_sinks(std::move(sinks)), m_quiet(quiet) {}

    bool quiet() const { return m_quiet; }
    void setQuiet(bool quiet) { m_quiet = quiet; }
    void setSinks(CevLogSinks sinks) { m_sinks = std::move(sinks); }

    // Clears flags, status and comment for a new run.
    void reset();
    // Date and time, PA, catalog ID, start date, delivery type, application type, source.
    void setContext(const QStringList& fields);
    const QString& context() const { return m_context; }

    // LogMessage.
    void logMessage(const QString& message, bool addToComment);
    // LogMessage the first time this key is met in the run.
    bool logOnce(const QString& key, const QString& message, bool addToComment = true);
    bool logged(const QString& key) const { return m_once.contains(key); }
    // LogTime.
    void logTime(const QString& step);

    QString status;
    QString comment;

private:
    CevLogSinks m_sinks;
    bool m_quiet = false;
    QString m_context;
    QSet<QString> m_once;
};

} // namespace vanto
