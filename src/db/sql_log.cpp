#include "db/sql_log.h"

namespace vanto {

void SqlLog::logStatement(const QString& header, const QString& sql) {
    lines_.clear();
    appendStatement(header, sql);
}

void SqlLog::appendStatement(const QString& header, const QString& sql) {
    lines_ << header;
    lines_ << sql.split('\n');
    Q_EMIT changed();
}

void SqlLog::appendLine(const QString& line) {
    lines_ << line;
    Q_EMIT changed();
}

void SqlLog::clear() {
    lines_.clear();
    Q_EMIT changed();
}

} // namespace vanto
