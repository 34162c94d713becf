#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// Connection-free quoting for statement builders that run without a server (and in unit tests).
// They produce the standard-conforming forms PostgreSQL reads when standard_conforming_strings
// is on, which Connection enforces for every session it opens: a backslash is an ordinary
// character inside '...'. Connection::escapeLiteral / escapeIdentifier are the libpq versions
// (PQescapeLiteral / PQescapeIdentifier) for code that holds an open connection.
// Text holding the character U+0000 cannot be sent to PostgreSQL: these throw std::invalid_argument.
namespace vanto {

// 'O''Brien' -- a string literal.
QString quoteLiteral(QStringView value);

// "Energy""Impact" -- an identifier, always quoted so that mixed case is kept.
QString quoteIdentifier(QStringView name);

// "exante"."EnergyImpact" -- a schema-qualified identifier.
QString quoteQualified(QStringView schema, QStringView name);

// Quotes a dotted name such as exante.EnergyImpact, exante."EnergyImpact" or "ie"."Lighting.v2":
// parts already in double quotes are taken as they are written (with "" for a quote), the others
// literally; the first unquoted dot separates schema and name. A name without a dot gets no schema.
QString quoteQualifiedName(QStringView dotted);

// '2016-01-31' -- an ISO 8601 date literal (never the user's short date format).
QString quoteDate(QDate date);

} // namespace vanto
