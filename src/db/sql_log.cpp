/*
 * Edits one flat list of lines and emits changed() once each edit is complete.
 */
#include "db/sql_log.h"

namespace vanto {

void SqlLog::logStatement(const QString& header, const QString& sql) {
    // No signal here: appendStatement() emits one for the whole replacement.
    m_lines.clear();
    appendStatement(header, sql);
}

void SqlLog::appendStatement(const QString& header, const QString& sql) {
    m_lines << header;
    m_lines << sql.split('\n');
    Q_EMIT changed();
}

void SqlLog::appendLine(const QString& line) {
    m_lines << line;
    Q_EMIT changed();
}

void SqlLog::clear() {
    m_lines.clear();
    Q_EMIT changed();
}

} // namespace vanto
