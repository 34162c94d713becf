#pragma once

#include "db/sql_quote.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace vanto {

// The text of one query as a builder produces it: one clause per line (with its SQL comment
// lines), so the SQL log shows it readably, the $1... parameter values in order, and the
// header line the SQL log puts above it.
struct StatementText {
    QString logHeader;
    QStringList lines;
    std::vector<QString> params;

    QString sql() const { return lines.join(QLatin1Char('\n')); }

    // The SQL log: the header line, then the statement exactly as it is sent.
    QStringList logLines() const { return QStringList{logHeader} + lines; }

    // The statement as the SQL log shows it: as sent, then one comment line per parameter with
    // its value as a literal ("-- $1 = 'RHPUMP-001-T1'"), so the log tells what was asked for.
    QString loggedSql() const {
        QStringList logged = lines;
        for (std::size_t i = 0; i < params.size(); ++i) {
            QString literal = quoteLiteral(params[i]);
            literal.replace(QLatin1Char('\n'), QStringLiteral("\n--   "));
            logged << QStringLiteral("-- $%1 = ").arg(i + 1) + literal;
        }
        return logged.join(QLatin1Char('\n'));
    }

    // Adds a parameter and returns its placeholder ("$3").
    QString addParam(const QString& value) {
        params.push_back(value);
        return QStringLiteral("$%1").arg(params.size());
    }

    // The parameters as the data-access layer takes them.
    QVariantList paramValues() const {
        QVariantList values;
        for (const QString& p : params)
            values.append(p);
        return values;
    }
};

// The items one per line, each but the last followed by a comma.
inline QStringList commaSeparatedLines(const QStringList& items) {
    QStringList lines;
    for (qsizetype i = 0; i < items.size(); ++i)
        lines << (i + 1 < items.size() ? items[i] + QLatin1Char(',') : items[i]);
    return lines;
}

} // namespace vanto
