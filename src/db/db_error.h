#pragma once

#include <QString>
#include <stdexcept>

namespace vanto {

// A failure reported by the server or by the client library: the server's primary message,
// its five-character SQLSTATE code and its detail text (empty when the server sent none).
// Failures that the client detects itself carry a standard code of their own: "08001" when
// no connection could be established, "08006" when an open connection broke, "02000" and
// "21000" when a cached update found no row or several rows for its key.
// what() is the message; it never holds the password of the connection that raised it
// (Connection passes every error through redacted()).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& code = {}, const QString& detail = {});

    const QString& message() const { return m_message; }
    const QString& code() const { return m_code; }
    const QString& detail() const { return m_detail; }

    // A copy in which every occurrence of secret is masked; an empty secret changes nothing.
    DbError redacted(const QString& secret) const;

    // The statement was cancelled because the user asked for it (Escape, Cancel, Ctrl+C), not by
    // a time-out: the server's text for it, SQLSTATE 57014. Nothing to report in a box.
    static DbError cancelledByUser();
    bool cancelled() const { return m_cancelled; }

private:
    QString m_message;
    QString m_code;
    QString m_detail;
    bool m_cancelled = false;
};

} // namespace vanto
