/*
 * Builds quoted SQL text by enclosing a value in a quote character and doubling that character
 * wherever it occurs inside. Literals and identifiers share this one routine. A dotted name is
 * first split at its separator and freed of quotes already written, then each part is quoted
 * afresh.
 */
#include "db/sql_quote.h"

#include <stdexcept>

namespace vanto {

namespace {

QString quoted(QStringView text, QChar quote) {
    if (text.contains(QChar(0)))
        throw std::invalid_argument("text with a NUL character cannot be sent to the server");
    QString out;
    out.reserve(text.size() + 2);
    out += quote;
    for (QChar c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

// One part of a dotted name: a quoted part as written ("" stands for "), else the raw text.
QString unquotedPart(QStringView part) {
    part = part.trimmed();
    // The size check keeps a lone quote character from counting as both the opening and the
    // closing mark.
    if (part.size() >= 2 && part.front() == u'"' && part.back() == u'"') {
        QString inner = part.mid(1, part.size() - 2).toString();
        return inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return part.toString();
}

// Position of the first dot outside double quotes, -1 when there is none.
qsizetype separatorDot(QStringView dotted) {
    bool inQuotes = false;
    for (qsizetype i = 0; i < dotted.size(); ++i) {
        // A doubled quote flips the state twice and so stays inside the quoted part: in "a"".b".c
        // the first dot is skipped and the second is returned.
        if (dotted[i] == u'"')
            inQuotes = !inQuotes;
        else if (dotted[i] == u'.' && !inQuotes)
            return i;
    }
    return -1;
}

} // namespace

QString quoteLiteral(QStringView value) {
    return quoted(value, QLatin1Char('\''));
}

QString quoteIdentifier(QStringView name) {
    return quoted(name, QLatin1Char('"'));
}

QString quoteQualified(QStringView schema, QStringView name) {
    return quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(name);
}

QString quoteQualifiedName(QStringView dotted) {
    const qsizetype dot = separatorDot(dotted);
    if (dot < 0)
        return quoteIdentifier(unquotedPart(dotted));
    return quoteQualified(unquotedPart(dotted.left(dot)), unquotedPart(dotted.mid(dot + 1)));
}

QString quoteDate(QDate date) {
    // QDate::toString() gives an empty string for an invalid date, which would otherwise go out as
    // an empty literal.
    if (!date.isValid())
        throw std::invalid_argument("invalid date");
    return QLatin1Char('\'') + date.toString(Qt::ISODate) + QLatin1Char('\'');
}

} // namespace vanto
