#pragma once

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
