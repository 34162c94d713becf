/*
 * Error values whose texts can be shown or logged with a secret masked out.
 */
#include "db/db_error.h"

namespace vanto {

namespace {

const QString kMask = QStringLiteral("********");

QString masked(QString text, const QString& secret) {
    // QString::replace with an empty search text would insert the mask around every character.
    if (!secret.isEmpty())
        text.replace(secret, kMask);
    return text;
}

} // namespace

DbError::DbError(const QString& message, const QString& code, const QString& detail)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_detail(detail) {}

DbError DbError::redacted(const QString& secret) const {
    DbError copy(masked(m_message, secret), m_code, masked(m_detail, secret));
    // The constructor leaves m_cancelled false, so a masked copy would otherwise turn into an
    // ordinary failure.
    copy.m_cancelled = m_cancelled;
    return copy;
}

DbError DbError::cancelledByUser() {
    DbError error(QStringLiteral("canceling statement due to user request"), QStringLiteral("57014"));
    error.m_cancelled = true;
    return error;
}

} // namespace vanto
