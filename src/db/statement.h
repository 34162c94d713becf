#pragma once

#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace vanto {

// A command that returns no rows (insert, update, delete, DDL), its text built line by line.
class Statement {
public:
    explicit Statement(Connection& connection) : m_connection(connection) {}

    // Clearing or replacing the text also drops the parameters set for it.
    void clearSql() {
        m_lines.clear();
        m_params.clear();
    }
    void addSql(const QString& line) { m_lines.append(line); }
    void setSql(const QString& sql) {
        m_lines = QStringList{sql};
        m_params.clear();
    }
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }
    const QStringList& sqlLines() const { return m_lines; }
    void setParams(const SqlParams& params) { m_params = params; }

    // Runs the statement; returns the affected row count. Throws DbError.
    int execute() { return m_connection.exec(sql(), m_params); }

private:
    Connection& m_connection;
    QStringList m_lines;
    SqlParams m_params;
};

} // namespace vanto
