#include "db/db_error.h"

namespace vanto {

namespace {

const QString kMask = QStringLiteral("********");

QString masked(QString text, const QString& secret) {
    if (!secret.isEmpty())
        text.replace(secret, kMask);
    return text;
}

} // namespace

DbError::DbError(const QString& message, const QString& code, const QString& detail)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_detail(detail) {}

DbError DbError::redacted(const QString& secret) const {
    return DbError(masked(m_message, secret), m_code, masked(m_detail, secret));
}

} // namespace vanto
