/*
 * Checks the quoting of values, identifiers, dotted names and dates for use in SQL text. Expected
 * results are whole strings, so both the enclosing quotes and the doubled inner ones are covered.
 */
#include "db/sql_quote.h"

#include <gtest/gtest.h>

using namespace vanto;

TEST(DataSetSqlQuote, LiteralsAndIdentifiersDoubleTheirQuote) {
    struct Case {
        const char* text;
        const char* literal;
        const char* identifier;
    };
    // Each kind doubles only its own quote: O'Brien becomes 'O''Brien' as a literal but keeps one
    // apostrophe as an identifier.
    const Case cases[] = {
        {"PGE", "'PGE'", "\"PGE\""},
        {"O'Brien", "'O''Brien'", "\"O'Brien\""},
        {"a\\b", "'a\\b'", "\"a\\b\""}, // standard-conforming: a backslash is ordinary
        {"say \"hi\"", "'say \"hi\"'", "\"say \"\"hi\"\"\""},
        {"'; DROP TABLE x; --", "'''; DROP TABLE x; --'", "\"'; DROP TABLE x; --\""},
        {"", "''", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quoteLiteral(QString::fromUtf8(c.text)), QString::fromUtf8(c.literal)) << c.text;
        EXPECT_EQ(quoteIdentifier(QString::fromUtf8(c.text)), QString::fromUtf8(c.identifier)) << c.text;
    }
    // SQL text cannot carry a zero character, so both functions throw instead of cutting the value
    // short.
    EXPECT_THROW(quoteLiteral(QString("a") + QChar(0)), std::invalid_argument);
    EXPECT_THROW(quoteIdentifier(QString("a") + QChar(0)), std::invalid_argument);
}

TEST(DataSetSqlQuote, QualifiedNamesQuoteSchemaAndTable) {
    struct Case {
        const char* dotted;
        const char* quoted;
    };
    // The first dot outside quotes separates schema and table; later dots stay in the table name,
    // so ie.a.b names table a.b. Parts already quoted are unquoted first, which keeps their quotes
    // from being doubled twice.
    const Case cases[] = {
        {"exante.EnergyImpact", "\"exante\".\"EnergyImpact\""},
        {"exante.\"EnergyImpact\"", "\"exante\".\"EnergyImpact\""},
        {"\"ie\".\"Lighting.v2\"", "\"ie\".\"Lighting.v2\""},
        {"ie.\"Say \"\"x\"\"\"", "\"ie\".\"Say \"\"x\"\"\""},
        {" spt . SupportTables ", "\"spt\".\"SupportTables\""},
        {"EnergyImpact", "\"EnergyImpact\""},
        {"ie.a.b", "\"ie\".\"a.b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoteQualifiedName(QString::fromUtf8(c.dotted)), QString::fromUtf8(c.quoted)) << c.dotted;
    EXPECT_EQ(quoteQualified(u"meas", u"MeasQual"), "\"meas\".\"MeasQual\"");
    EXPECT_EQ(quoteDate(QDate(2020, 1, 1)), "'2020-01-01'");
    EXPECT_THROW(quoteDate(QDate()), std::invalid_argument);
}
