// The statement builders run against a small database of their own (the layout of sql/schema.sql
// with rows made for each rule) and against the demo data.
#include "browse/catalog_query.h"
#include "browse/cost_query.h"
#include "browse/measure_query.h"
#include "db/connection.h"
#include "db/sql_quote.h"
#include "model/impact_query.h"
#include "model/scale_lookup_query.h"
#include "support/pg_env.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace vanto {
namespace {

// Runs the SQL text made by the statement builders on a real PostgreSQL server and compares the
// rows that come back, as text, with hand-worked values or with separately written SQL. A test
// fills a SelectionOptions or ImpactRequest, passes it to a builder and hands the statement to
// run(), which collects names and values in a Result. FixtureQueries builds its own database once
// for its suite, and its expected lists follow from the rows below, so a row added there can
// change several tests. DemoQueries reads the existing exante database and is skipped when that
// has no impacts.
const QString kFixtureDb = QStringLiteral("vanto_query_fixture");

// The rows of a fixture made for the rules of each statement.
const char* const kFixtureRows = R"SQL(
INSERT INTO spt."PA" ("PA", "Name") VALUES
  ('PGE', 'Pacific Gas'), ('SCE', 'Southern Edison'), ('SDG', 'San Diego Gas'), ('SCG', 'SoCalGas'),
  ('Oth', 'Other PA'), ('Any', 'Any PA');
INSERT INTO applic."BldgType" ("Index", "Sector", "BldgType", "BldgTypeDesc") VALUES
  (1, 'Com', 'Com', 'Commercial'), (2, 'Res', 'Res', 'Residential'), (3, 'Any', 'Any', 'Any type');
INSERT INTO applic."BldgVint" ("BldgVint", "BldgVintDesc") VALUES
  ('New', 'New construction'), ('Ex', 'Existing'), ('Any', 'Any vintage'), ('Old', 'Before 1978');
INSERT INTO applic."BldgLoc" ("BldgLoc", "BldgLocDesc") VALUES
  ('CZ01', 'Climate zone 1'), ('CZ02', 'Climate zone 2'), ('Any', 'Any location'), ('IOU', 'PA-wide');

-- Catalog: records with and without measure, qualifier and costs.
INSERT INTO exante."Measure" ("MeasureID", "Version", "Description", "MeasCostID", "StdCostID",
    "MeasQualifierGroup", "StartDate", "ExpiryDate", "UseCategory") VALUES
  ('M1', 'v1', 'Measure one', 'MC1', 'SC1', 'G1', '2012-01-01', NULL, 'Ltg');
INSERT INTO meas."MeasQual" ("MeasQualifierGroup", "MeasQualifier", "EnergyImpactID", "Version",
    "StartDate", "ExpiryDate", "Order") VALUES
  ('G1', 'Q1', 'EI-STD', 'V1', '2013-06-01', '2030-01-01', 1);
INSERT INTO exante."MeasureCost" ("Index", "PA", "MeasCostID", "Description", "Status", "TechID",
    "Version", "StartDate", "ExpiryDate") VALUES
  (0, 'Any', 'MC0', 'template', 'Available', NULL, 'TARN2013', '2013-01-01', NULL),
  (1, 'PGE', 'MC1', 'Msr cost one', 'Available', 'LED-A', 'TARN2016', '2013-01-01', NULL),
  (2, 'Any', 'SC1', 'Std cost one', 'Proposed', NULL, 'ExAnte2017', '2016-01-01', '2017-01-01'),
  (3, 'SCE', 'IC1', 'Imp cost', NULL, NULL, 'TARN2016', NULL, NULL);
INSERT INTO exante."Implementation" ("id", "ImplementationID", "PA", "Status", "MeasureID",
    "MeasureVersion", "MeasQualifier", "MeasCostID", "StdCostID", "StartDate", "ExpiryDate") VALUES
  (1, 'IMP-AVAIL', 'PGE', 'Available', 'M1', 'v1', 'Q1', '', 'None', '2013-01-01', NULL),
  (2, 'IMP-NULLSTATUS', 'PGE', NULL, 'M1', 'v1', 'Q1', NULL, NULL, '2013-01-01', NULL),
  (3, 'IMP-LEGACY', 'PGE', 'Legacy', 'M1', 'v1', 'Q1', NULL, NULL, '2013-01-01', NULL),
  (4, 'IMP-NOSTART', 'PGE', 'Available', 'M1', 'v1', 'Q1', NULL, NULL, NULL, NULL),
  (5, 'IMP-NOMEASURE', 'PGE', 'Available', 'NOPE', 'v1', NULL, NULL, NULL, '2012-01-01', NULL),
  (6, 'IMP-OTH', 'Oth', 'Proposed', 'M1', 'v1', 'Q1', 'IC1', NULL, '2013-01-01', NULL),
  (7, 'IMP-SCE', 'SCE', 'NotAvailable', 'M1', 'v1', 'Q1', NULL, NULL, '2013-01-01', NULL),
  (8, '', 'PGE', 'Available', 'M1', 'v1', 'Q1', NULL, NULL, '2013-01-01', NULL),
  (9, 'IMP-EXPIRED', 'PGE', 'Available', 'M1', 'v1', 'Q1', NULL, NULL, '2013-01-01', '2014-06-01');

-- Measures and qualifier groups. G1 has an open expiry (1/1/2025 in its span); GOLD ended early.
INSERT INTO meas."MeasQual" ("MeasQualifierGroup", "MeasQualifier", "EnergyImpactID", "Version",
    "StartDate", "ExpiryDate", "Order") VALUES
  ('G1', 'Q2', 'EI-STD', 'V2', '2014-01-01', '2016-01-01', 2),
  ('GOLD', 'QO', 'EI-STD', 'V1', '2013-01-01', '2015-01-01', 1),
  ('ABC', 'QA', 'EI-STD', 'V1', '2012-01-01', '2024-01-01', 1),
  ('BC', 'QB', 'EI-STD', 'V1', '2012-01-01', '2024-01-01', 1);
INSERT INTO meas."MeasQualDesc" ("MeasQualifier", "MeasQualifierDesc") VALUES ('Q1', 'Qualifier one');
INSERT INTO meas."MeasureExt" ("Index", "MeasureID", "Version", "PA", "Status", "MeasType", "StartDate",
    "ExpiryDate", "MeasQualifierGroup", "UseCategory") VALUES
  (0, 'MX-TEMPLATE', 'TARN2013', 'PGE', 'Available', 'Standard', '2013-01-01', NULL, NULL, 'A'),
  (1, 'MX-STD', 'TARN2016', 'PGE', 'Available', 'Standard', '2013-01-01', NULL, 'G1', 'A'),
  (2, 'MX-COMP', 'ExAnte2017', 'Any', 'Available', 'Component', '2013-01-01', NULL, NULL, 'A'),
  (3, 'MX-NA', 'TARN2016', 'PGE', 'Available', 'NA', '2013-01-01', NULL, NULL, 'A'),
  (4, 'MX-CUSTOM', 'TARN2016', 'PGE', 'Available', 'Custom', '2013-01-01', NULL, NULL, 'A'),
  (5, 'MX-NULLSTATUS', 'TARN2016', 'PGE', NULL, 'Standard', '2013-01-01', NULL, NULL, 'A'),
  (6, 'MX-TEXTNULL', 'TARN2016', 'PGE', 'NULL', 'Standard', '2013-01-01', NULL, NULL, 'A'),
  (7, 'MX-SCE', 'ExAnte2017', 'SCE', 'Available', 'Standard', '2013-01-01', NULL, NULL, 'A'),
  (8, 'MX-OLDGROUP', 'TARN2016', 'PGE', 'Available', 'Standard', '2013-01-01', NULL, 'GOLD', 'A'),
  (9, 'MX-BC', 'TARN2016', 'PGE', 'Available', 'Standard', '2013-01-01', NULL, 'BC', 'A'),
  (10, 'MX-LATE', 'TARN2016', 'PGE', 'Available', 'Standard', '2016-01-01', NULL, NULL, 'A');

-- Technologies and their scale parameters.
INSERT INTO tech."TechType" ("Index", "TechGroup", "TechType", "TechTypeDesc", "defEULCode") VALUES
  (10, 'Ltg', 'LED', 'LED lamps', 'LtgEUL');
INSERT INTO tech."Technology" ("Index", "Name", "TypeID", "Description") VALUES
  (1, 'LED-A', 10, 'LED lamp A'), (2, 'LED-B', 10, NULL);
INSERT INTO tech."ParamDefn" ("ID", "Code", "Display", "ValueType") VALUES
  (1, 'Scale_Basis_Value', 'Scale value', 'N'), (2, 'Scale_Basis_Type', 'Scale type', 'T'),
  (3, 'Lumens', 'Lumens', 'N');
INSERT INTO tech."TechID2Param" ("TechID", "TechName", "ParamID", "ParamVal") VALUES
  (1, 'LED-A', 1, '100'), (1, 'LED-A', 2, 'BaseRatio'), (1, 'LED-A', 3, '800');

-- Support tables of the cost caches.
INSERT INTO spt."SupportTables" ("Group", "Order", "Label", "TableName", "Schema", "SQL") VALUES
  ('Costs', 1, 'Labor Rates', 'Labor Rates', 'spt', 'SELECT * FROM spt."Labor Rates" ORDER BY "LaborRate";'),
  ('Costs', 2, 'Cost Adjustments', 'Cost Adjustments', 'spt', 'SELECT * FROM spt."Cost Adjustments"');
INSERT INTO spt."Labor Rates" VALUES ('Electrician', 95.5), ('Plumber', 80);
INSERT INTO spt."Cost Adjustments" VALUES ('CZ', 'IOU', 1.1, 1.25), ('CZ', 'CZ01', 1.2, 1.3);

-- Impacts of a direct set; XXX has no description row, Flag 0 is never shown.
INSERT INTO exante."EnergyImpact" ("EnergyImpactID", "Version", "PA", "BldgType", "BldgVint", "BldgHVAC",
    "BldgLoc", "NormUnit", "APreEUkWh", "APreEUkW", "APreEUtherm", "APreWBkWh", "APreWBkW", "APreWBtherm",
    "AStdEUkWh", "AStdEUkW", "AStdEUtherm", "AStdWBkWh", "AStdWBkW", "AStdWBtherm", "Flag") VALUES
  ('EI-STD', 'V1', 'PGE', 'Com', 'Ex', 'rDXGF', 'CZ01', 'Lamp', 100, 1, 2, 110, 1.1, 2.2, 50, 0.5, 1, 55, 0.55, 1.1, 1),
  ('EI-STD', 'V1', 'SCE', 'Com', 'Ex', 'rDXGF', 'CZ01', 'Lamp', 200, 2, 4, 220, 2.2, 4.4, 80, 0.8, 2, 88, 0.88, 2.2, 1),
  ('EI-STD', 'V1', 'Any', 'Com', 'New', 'rDXGF', 'Any', 'Lamp', 300, 3, 6, 330, 3.3, 6.6, 90, 0.9, 3, 99, 0.99, 3.3, 2),
  ('EI-STD', 'V1', 'PGE', 'Com', 'Old', 'rDXGF', 'CZ01', 'Lamp', 400, 4, 8, 440, 4.4, 8.8, 100, 1, 4, 110, 1.1, 4.4, 1),
  ('EI-STD', 'V1', 'PGE', 'Res', 'Ex', 'rDXGF', 'CZ01', 'Lamp', 500, 5, 10, 550, 5.5, 11, 110, 1.1, 5, 121, 1.21, 5.5, 0),
  ('EI-STD', 'V1', 'XXX', 'Com', 'Ex', 'rDXGF', 'CZ01', 'Lamp', 600, 6, 12, 660, 6.6, 13.2, 120, 1.2, 6, 132, 1.32, 6.6, 1),
  ('EI-STD', 'V1', 'PGE', 'Com', 'Ex', 'rDXGF', 'CZ02', 'Lamp', 0, 0, 1, 5, 0.05, 0.1, 30, 0.3, 1, 33, 0.33, 1.1, 1),
  ('EI-STD', 'V1', 'SDG', 'Com', 'Ex', 'rDXGF', 'CZ01', 'Lamp', 700, 7, 14, 770, 7.7, 15.4, 130, 1.3, 7, 143, 1.43, 7.7, 1),
  ('EI-STD', 'V2', 'PGE', 'Com', 'Ex', 'rDXGF', 'CZ01', 'Lamp', 800, 8, 16, 880, 8.8, 17.6, 140, 1.4, 8, 154, 1.54, 8.8, 1);

-- An interactive-effects set: a PA-specific row (a), the same values as a wildcard-PA row (d),
-- wildcard rows for any vintage (b), for new construction (c) and an old-vintage row (e).
INSERT INTO exante."EnergyImpact" ("EnergyImpactID", "Version", "PA", "BldgType", "BldgVint", "BldgHVAC",
    "BldgLoc", "NormUnit", "APreEUkWh", "APreEUkW", "APreEUtherm", "AStdEUkWh", "AStdEUkW", "AStdEUtherm",
    "Flag") VALUES
  ('EI-IE', 'V1', 'PGE', 'Com', 'Ex', 'Any', 'CZ01', 'Lamp', 100, 1, 0, 50, 0.5, 0, 1),
  ('EI-IE', 'V1', 'Any', 'Com', 'Ex', 'Any', 'CZ01', 'Lamp', 100, 1, 0, 50, 0.5, 0, 1),
  ('EI-IE', 'V1', 'Any', 'Com', 'Any', 'Any', 'Any', 'Lamp', 10, 0.1, 0, 5, 0.05, 0, 1),
  ('EI-IE', 'V1', 'Any', 'Com', 'New', 'Any', 'Any', 'Lamp', 20, 0.2, 0, 10, 0.1, 0, 1),
  ('EI-IE', 'V1', 'PGE', 'Com', 'Old', 'Any', 'CZ01', 'Lamp', 40, 0.4, 0, 20, 0.2, 0, 1);
INSERT INTO ie."IE_Ltg_Com" VALUES
  ('PGE', 'Com', 'Ex', 'rDXGF', 'CZ01', '1.1', '1.2', '-0.01'),
  ('PGE', 'Com', 'New', 'rDXGF', 'CZ01', '1.3', '1.4', '-0.02'),
  ('SCE', 'Com', 'Ex', 'rDXGF', 'CZ02', '1.5', '1.6', '-0.03'),
  ('XXX', 'Com', 'Ex', 'rDXGF', 'CZ01', '9', '9', '9'),
  ('PGE', 'Res', 'Ex', 'rDXGF', 'CZ01', '7', '7', '7'),
  ('PGE', 'Com', 'Old', 'rDXGF', 'CZ01', '1.7', '1.8', '-0.04');
)SQL";

// PQconnectdb hands back a connection object even when connecting fails, and that object too has
// to be released with PQfinish. The smart pointer does this on the early returns as well.
struct PgConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConnPtr = std::unique_ptr<PGconn, PgConnDeleter>;

// Runs a script of several statements; returns the error message, empty on success.
QString runScript(PGconn* conn, const QByteArray& script) {
    // PQexec sends the whole script at once. Unless the script has its own transaction commands,
    // the server runs it as one transaction, stops at the first error and undoes what came before.
    // The result is that of the last statement run, so one status check covers the script.
    PGresult* result = PQexec(conn, script.constData());
    // A script may end in a statement that returns rows as well as in one that does not, so both
    // status codes count as success.
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    // The message belongs to the result and is gone after PQclear, so it is copied into a QString
    // first.
    const QString error = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    return error;
}

// Runs one statement on the server's maintenance database as the superuser.
QString runAsAdmin(const QByteArray& sql) {
    // PostgreSQL does not let a session drop the database it is connected to, so creating and
    // dropping go through the postgres database instead of the fixture's own.
    PgConnPtr admin(PQconnectdb(test::conninfo("postgres").c_str()));
    // A failed connection still gives a non-null pointer; the status tells whether it can be used.
    if (PQstatus(admin.get()) != CONNECTION_OK)
        return QString::fromUtf8(PQerrorMessage(admin.get()));
    // DROP DATABASE and CREATE DATABASE cannot run inside a transaction block, and several
    // statements in one PQexec call form one. Pass a single statement per call here.
    return runScript(admin.get(), sql);
}

QString dropFixtureDb() {
    // IF EXISTS lets the first run on a server pass, and FORCE ends sessions that still hold the
    // database open, which would otherwise make the drop fail.
    return runAsAdmin("DROP DATABASE IF EXISTS " + kFixtureDb.toUtf8() + " WITH (FORCE)");
}

QString createFixtureDb() {
    // A run that was cut short leaves its database behind, and CREATE DATABASE fails on an
    // existing name. Dropping first makes the rows start from a known state each time.
    QString error = dropFixtureDb();
    if (error.isEmpty())
        error = runAsAdmin("CREATE DATABASE " + kFixtureDb.toUtf8());
    if (!error.isEmpty())
        return error;
    // A connection is bound to one database for its whole life, so the schema and rows need a new
    // one, opened after the database exists.
    PgConnPtr db(PQconnectdb(test::conninfo(kFixtureDb).c_str()));
    // The path is put together at compile time from adjacent string literals, so VANTO_SOURCE_DIR
    // has to expand to a quoted string.
    QFile schema(QStringLiteral(VANTO_SOURCE_DIR "/sql/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read sql/schema.sql");
    // The schema goes first because the rows are inserted into its tables. If it fails, the rows
    // are not tried and the schema's message is the one returned.
    error = runScript(db.get(), schema.readAll());
    return error.isEmpty() ? runScript(db.get(), kFixtureRows) : error;
}

// A result as text: the column names and, per row, each value (NULL as an invalid QString).
struct Result {
    QStringList columns;
    std::vector<QStringList> rows;

    // The column name must match exactly, including case: an unknown name gives index -1, which is
    // outside what QStringList::at accepts. A row past the end throws std::out_of_range. Where two
    // columns share a name, the first one is read.
    QString value(std::size_t row, const QString& column) const {
        return rows.at(row).at(columns.indexOf(column));
    }
    // NULL and text that is not a number both read as 0, so use value() and isNull() where NULL
    // must be told apart from zero.
    double number(std::size_t row, const QString& column) const { return value(row, column).toDouble(); }
    // Gives one column in the order of the rows, with repeats kept. Tests that compare it with a
    // list therefore check the ORDER BY of the statement too.
    QStringList all(const QString& column) const {
        QStringList values;
        for (std::size_t r = 0; r < rows.size(); ++r)
            values << value(r, column);
        return values;
    }
    std::size_t size() const { return rows.size(); }
};

// Collects a streamed result in memory. Both callbacks write to the local result by reference, so
// the function relies on stream() having made its calls by the time it returns.
Result run(Connection& connection, const QString& sql, const QVariantList& params = {}) {
    Result result;
    connection.stream(
        sql, params,
        [&](const ResultRow& row) {
            QStringList values;
            for (int c = 0; c < row.columnCount(); ++c)
                values << (row.isNull(c) ? QString() : row.text(c));
            result.rows.push_back(values);
            return true;
        },
        [&](const std::vector<ColumnInfo>& columns) {
            for (const ColumnInfo& c : columns)
                result.columns << c.name;
        });
    return result;
}

// Takes the SQL and its parameter values from the same StatementText, so the placeholders and the
// values bound to them cannot get out of step in a test.
Result run(Connection& connection, const StatementText& statement) {
    return run(connection, statement.sql(), statement.paramValues());
}

// The settings are made before connectToServer(), which is the last step. The defaults suit the
// fixture database, used as superuser without a password; the demo tests pass an account of their
// own.
void connectTo(Connection& connection, const QString& db, const QString& user = "postgres",
               const QString& password = {}) {
    connection.setServer(test::pgHost());
    connection.setPort(test::pgPort());
    connection.setDatabase(db);
    connection.setUserName(user);
    connection.setPassword(password);
    connection.connectToServer();
}

// The database is made once for the suite, while googletest creates a new fixture object, and so a
// new connection, for each test. All tests share the same rows, so a test must only read them; one
// that wrote would change the results of those that run later.
class FixtureQueries : public ::testing::Test {
protected:
    // The error is kept instead of being reported here, so that SetUp can show it in every test of
    // the suite.
    static void SetUpTestSuite() { fixtureError() = createFixtureDb(); }
    static void TearDownTestSuite() { dropFixtureDb(); }

    void SetUp() override {
        // A fatal failure in SetUp makes googletest leave out the test body, so a broken fixture
        // shows its cause once per test and not a series of failed queries.
        ASSERT_TRUE(fixtureError().isEmpty()) << fixtureError().toStdString();
        connectTo(db, kFixtureDb);
    }

    // A static inside a function can be reached from the static suite setup and from the test
    // objects, and needs no separate definition outside the class.
    static QString& fixtureError() {
        static QString error;
        return error;
    }

    Connection db;
};

// --- Catalog

QSet<QString> catalogIds(Connection& db, const SelectionOptions& options) {
    // The IDs end up in a set, so this helper hides order and repeats. That a record is listed
    // once is checked on the plain list in CatalogListsEachRecordOnceWithItsCombinedValues.
    const Result r = run(db, measureCatalogStatement(options));
    const QStringList ids = r.all("ImplementationID");
    return {ids.begin(), ids.end()};
}

TEST_F(FixtureQueries, CatalogWithAllStatusesDropsNullAndOtherStatuses) {
    SelectionOptions o;
    // Available and proposed are on by default, so this switches on all four statuses. The filter
    // then still tests the column, and the record with a NULL status and the Legacy one drop out.
    o.notAvailable = o.statusOther = true;
    EXPECT_EQ(catalogIds(db, o), (QSet<QString>{"IMP-AVAIL", "IMP-NOSTART", "IMP-NOMEASURE", "IMP-OTH",
                                                "IMP-SCE", "IMP-EXPIRED"}));
    // With no status chosen the status is not tested at all, so IMP-NULLSTATUS and IMP-LEGACY come
    // back. The record with an empty ImplementationID is missing from both lists.
    o.available = o.proposed = o.notAvailable = o.statusOther = false;
    EXPECT_EQ(catalogIds(db, o), (QSet<QString>{"IMP-AVAIL", "IMP-NULLSTATUS", "IMP-LEGACY", "IMP-NOSTART",
                                                "IMP-NOMEASURE", "IMP-OTH", "IMP-SCE", "IMP-EXPIRED"}));
}

TEST_F(FixtureQueries, CatalogListsEachRecordOnceWithItsCombinedValues) {
    const Result r = run(db, measureCatalogStatement(SelectionOptions{}));
    EXPECT_EQ(r.columns.size(), 57);
    EXPECT_EQ(r.columns.first(), "id");
    EXPECT_EQ(r.columns.last(), "MeasStdCostDesc");
    const QStringList ids = r.all("ImplementationID");
    // The statement joins measures, qualifiers and several cost rows. A join that matched twice
    // would repeat a record and make the set smaller than the list.
    EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size());
    // An ID that is not in the list gives -1, which turns into a huge unsigned index, so rows.at
    // throws instead of reading some other record.
    auto row = [&](const char* id) { return static_cast<std::size_t>(ids.indexOf(id)); };

    // Empty own cost ID: the measure's; "None" as standard cost: none at all.
    const std::size_t avail = row("IMP-AVAIL");
    EXPECT_EQ(r.value(avail, "MsrCostIDSrc"), "MsrSrc");
    EXPECT_EQ(r.value(avail, "StdCostIDSrc"), "NoSrc");
    EXPECT_EQ(r.value(avail, "MeasMsrCostDesc"), "Msr cost one");
    // The description of the measure's standard cost SC1 is filled in although the record's own
    // "None" gave NoSrc above: the source columns and the Meas descriptions are worked out
    // separately.
    EXPECT_EQ(r.value(avail, "MeasStdCostDesc"), "Std cost one");
    EXPECT_EQ(r.value(avail, "ExpiryDate"), "2030-01-01"); // from the qualifier
    EXPECT_EQ(r.value(avail, "MsrDesc"), "Measure one");

    // The reverse of IMP-AVAIL: its own IC1 wins over the measure's MC1, hence ImpSrc, while its
    // NULL standard cost falls back to the measure's SC1, hence MsrSrc. Without an own standard
    // cost ID, ImpStdCostDesc stays NULL.
    const std::size_t oth = row("IMP-OTH");
    EXPECT_EQ(r.value(oth, "MsrCostIDSrc"), "ImpSrc");
    EXPECT_EQ(r.value(oth, "StdCostIDSrc"), "MsrSrc");
    EXPECT_EQ(r.value(oth, "ImpMsrCostDesc"), "Imp cost");
    EXPECT_TRUE(r.value(oth, "ImpStdCostDesc").isNull());

    const std::size_t noStart = row("IMP-NOSTART");
    // The measure starts earlier, on 2012-01-01, so this value also shows that the qualifier Q1 is
    // asked and not the measure.
    EXPECT_EQ(r.value(noStart, "StartDate"), "2013-06-01"); // the qualifier's start

    // The outer joins keep a record without a measure.
    const std::size_t noMeasure = row("IMP-NOMEASURE");
    // Measure ID NOPE matches nothing and the record has no cost IDs of its own, so the qualifier
    // is shown as the text "None", the measure's description is NULL and the cost source is NoSrc.
    EXPECT_EQ(r.value(noMeasure, "MeasQualifier"), "None");
    EXPECT_TRUE(r.value(noMeasure, "MsrDesc").isNull());
    EXPECT_EQ(r.value(noMeasure, "MsrCostIDSrc"), "NoSrc");
}

TEST_F(FixtureQueries, CatalogPAOptionsListOnlyTheChosenAdministrators) {
    SelectionOptions o;
    // The SCE record has status NotAvailable. Without this option the status filter would already
    // drop it, and the last check would pass whatever the PA filter did.
    o.notAvailable = true;
    o.sce = o.sdg = o.scg = false;
    o.recomputeAllPAs();
    const QStringList pas = run(db, measureCatalogStatement(o)).all("PA");
    EXPECT_TRUE(pas.contains("PGE"));
    EXPECT_TRUE(pas.contains("Oth"));
    EXPECT_FALSE(pas.contains("SCE"));
}

TEST_F(FixtureQueries, CatalogValidityPeriods) {
    SelectionOptions o;
    // With validThru a record must be valid for the whole period; without it, an overlap is
    // enough. IMP-EXPIRED ends on 2014-06-01, so it fails the first check and passes the second,
    // whose period starts on 2014-01-01.
    o.validDates = o.validThru = true;
    o.startDate = QDate(2013, 1, 1);
    o.endDate = QDate(2025, 12, 31);
    // No own start: out, even with a qualifier start; no expiry anywhere: in.
    EXPECT_EQ(catalogIds(db, o), (QSet<QString>{"IMP-AVAIL", "IMP-NOMEASURE", "IMP-OTH"}));
    o.validThru = false;
    o.startDate = QDate(2014, 1, 1);
    o.endDate = QDate(2015, 12, 31);
    EXPECT_EQ(catalogIds(db, o), (QSet<QString>{"IMP-AVAIL", "IMP-NOMEASURE", "IMP-OTH", "IMP-EXPIRED"}));
    // The period now starts on the very day IMP-EXPIRED ends. The comparison is strict, so a
    // record that expires on the first day is out.
    o.startDate = QDate(2014, 6, 1); // the expiry must be after the period start
    EXPECT_FALSE(catalogIds(db, o).contains("IMP-EXPIRED"));
}

// Declared ahead for the next test; the definition stands with the other measure tests.
QSet<QString> measureIds(Connection& db, const SelectionOptions& options);

TEST_F(FixtureQueries, ABlankEndDateLeavesTheValidityPeriodOpen) {
    SelectionOptions o;
    o.validDates = o.validThru = true;
    o.startDate = QDate(2013, 1, 1);
    // A default QDate is null and stands for a blank end date. With validThru no expiry date at
    // all can cover such a period: IMP-AVAIL has none of its own but takes 2030-01-01 from
    // qualifier Q1 and drops out, while IMP-NOMEASURE has neither a date nor a qualifier and
    // stays.
    o.endDate = QDate();
    // Valid throughout an open period: never expiring, not by the record nor by what it combines.
    EXPECT_EQ(catalogIds(db, o), (QSet<QString>{"IMP-NOMEASURE"}));
    // Every qualifier row of the fixture has an expiry date, so none of them lasts through a
    // period without an end.
    EXPECT_TRUE(run(db, measureQualifierStatement(o)).all("MeasQualifier").isEmpty());
    o.validThru = false;
    o.startDate = QDate(2014, 1, 1);
    EXPECT_EQ(catalogIds(db, o), (QSet<QString>{"IMP-AVAIL", "IMP-NOMEASURE", "IMP-OTH", "IMP-EXPIRED"}));
    EXPECT_FALSE(measureIds(db, o).isEmpty());
}

// --- Measures and qualifiers

QSet<QString> measureIds(Connection& db, const SelectionOptions& options) {
    // Two statements in a fixed order: the qualifiers that pass the options come first, and their
    // group names are an input to the measure statement. The list is passed as it comes, so G1
    // appears twice when both Q1 and Q2 pass.
    const Result quals = run(db, measureQualifierStatement(options));
    const Result r = run(db, measureStatement(options, quals.all("MeasQualifierGroup")));
    const QStringList ids = r.all("MeasureID");
    return {ids.begin(), ids.end()};
}

TEST_F(FixtureQueries, MeasureStatusesAndTypes) {
    SelectionOptions o;
    o.proposed = false;
    EXPECT_EQ(measureIds(db, o),
              (QSet<QString>{"MX-STD", "MX-TEXTNULL", "MX-SCE", "MX-OLDGROUP", "MX-BC", "MX-LATE"}));
    // With both statuses off the filter is not dropped, unlike in the catalog and the cost list.
    // What remains is the measure whose status is the four-letter text NULL; the one with a real
    // NULL is in neither list.
    o.available = false;
    EXPECT_EQ(measureIds(db, o), QSet<QString>{"MX-TEXTNULL"});

    SelectionOptions other;
    // Type Other takes in Custom but not NA, so MX-NA stays out here. Adding component then brings
    // in MX-COMP and nothing else.
    other.standard = false;
    other.measTypeOther = true;
    EXPECT_EQ(measureIds(db, other), QSet<QString>{"MX-CUSTOM"});
    other.component = true;
    EXPECT_EQ(measureIds(db, other), (QSet<QString>{"MX-CUSTOM", "MX-COMP"}));
}

TEST_F(FixtureQueries, MeasurePAAndSourceOptions) {
    SelectionOptions o;
    o.standard = o.component = true;
    o.sce = o.sdg = o.scg = o.paOther = false;
    // Called after the single PA flags have been changed, so that the combined state is worked out
    // from their new values.
    o.recomputeAllPAs();
    const QSet<QString> pgeOnly = measureIds(db, o);
    EXPECT_TRUE(pgeOnly.contains("MX-COMP")); // PA "Any"
    EXPECT_FALSE(pgeOnly.contains("MX-SCE"));

    SelectionOptions nonTarn;
    nonTarn.component = true;
    // Drops the measures whose version begins with TARN. The two left both carry ExAnte2017, one
    // as a component and one as a standard measure, which is the type that is on by default.
    nonTarn.srcTARN = false;
    EXPECT_EQ(measureIds(db, nonTarn), (QSet<QString>{"MX-COMP", "MX-SCE"}));
}

TEST_F(FixtureQueries, QualifiersOfGroupsThatCoverTheWholePeriod) {
    SelectionOptions o;
    o.validDates = o.validThru = true;
    // This start keeps G1 out, because its first qualifier begins on 2013-06-01. GOLD does begin
    // in time but ends in 2015, so ABC and BC remain, which run from 2012 to 2024.
    o.startDate = QDate(2013, 1, 1);
    o.endDate = QDate(2020, 12, 31);
    const Result quals = run(db, measureQualifierStatement(o));
    // G1's span runs to 1/1/2025 (open expiry); Q2 itself ends in 2016; GOLD ends in 2015.
    EXPECT_EQ(quals.all("MeasQualifier"), (QStringList{"QA", "QB"}));
    // One year later Q1 has already begun and G1 qualifies. Q2 is in the same group and stays out,
    // because its own expiry of 2016-01-01 falls inside the period.
    o.startDate = QDate(2014, 1, 1);
    EXPECT_EQ(run(db, measureQualifierStatement(o)).all("MeasQualifier"), (QStringList{"QA", "QB", "Q1"}));

    const Result all = run(db, measureQualifierStatement(SelectionOptions{}));
    // The list follows the group names ABC, BC, G1, GOLD and, inside G1, the Order column. The two
    // checks below use positions in it: row 2 is Q1 and row 3 is Q2.
    EXPECT_EQ(all.all("MeasQualifier"), (QStringList{"QA", "QB", "Q1", "Q2", "QO"}));
    EXPECT_EQ(all.value(2, "MeasQualifierDesc"), "Qualifier one");
    EXPECT_TRUE(all.value(3, "MeasQualifierDesc").isNull()); // no description row, still listed
}

TEST_F(FixtureQueries, MeasuresValidForTheWholePeriodNeedAValidGroup) {
    SelectionOptions o;
    o.validDates = o.validThru = true;
    o.startDate = QDate(2014, 1, 1);
    o.endDate = QDate(2020, 12, 31);
    // MX-OLDGROUP starts in time, but its group GOLD ends in 2015, so the measure goes with it.
    // MX-LATE starts in 2016, after the period begins. Measures without a group, such as MX-SCE,
    // are judged by their own dates alone.
    EXPECT_EQ(measureIds(db, o), (QSet<QString>{"MX-STD", "MX-TEXTNULL", "MX-SCE", "MX-BC"}));
    // An overlap is now enough: GOLD runs until 2015-01-01, a year into the period, and MX-LATE
    // starts before the period ends, so both measures come back.
    o.validThru = false;
    EXPECT_EQ(measureIds(db, o),
              (QSet<QString>{"MX-STD", "MX-TEXTNULL", "MX-SCE", "MX-OLDGROUP", "MX-BC", "MX-LATE"}));
}

// --- Costs and caches

TEST_F(FixtureQueries, CostsWithTheirTechnologyDescription) {
    SelectionOptions o;
    // As in the catalog, no chosen status means no status test, so IC1 with its NULL status is
    // listed.
    o.available = o.proposed = false;
    const Result r = run(db, measCostStatement(o));
    EXPECT_EQ(r.all("MeasCostID"), (QStringList{"IC1", "MC1", "SC1"})); // no template row, no status tested
    EXPECT_EQ(r.columns.size(), 38);
    // MC1 names technology LED-A, whose description replaces the cost's own "Msr cost one". IC1
    // has no technology and keeps its own text.
    EXPECT_EQ(r.value(1, "Description"), "LED lamp A");
    EXPECT_EQ(r.value(0, "Description"), "Imp cost");

    SelectionOptions pge;
    pge.sce = pge.sdg = pge.scg = pge.paOther = false;
    pge.validDates = pge.validThru = true;
    pge.startDate = QDate(2016, 1, 1);
    // SC1 is valid from 2016-01-01 to 2017-01-01 and so just covers the year 2016. With the end
    // moved to 2017-06-30 below, it expires inside the period and only MC1 is left. SC1 has PA Any
    // and passes although just PGE is selected.
    pge.endDate = QDate(2016, 12, 31);
    EXPECT_EQ(run(db, measCostStatement(pge)).all("MeasCostID"), (QStringList{"MC1", "SC1"}));
    pge.endDate = QDate(2017, 6, 30);
    EXPECT_EQ(run(db, measCostStatement(pge)).all("MeasCostID"), QStringList{"MC1"});
}

TEST_F(FixtureQueries, CachesReadTheSupportTablesThroughTheirOwnStatements) {
    // Loading a cache takes two queries: the first finds the support table's entry, and the SQL
    // text stored in that entry is the input for the second.
    const Result labor = run(db, supportTableEntryStatement("Labor Rates"));
    ASSERT_EQ(labor.size(), 1u);
    LaborRateCache rates;
    // The stored text of Labor Rates has an ORDER BY and ends in a semicolon, that of Cost
    // Adjustments has neither. The cache statements must take both forms.
    const Result laborRows = run(db, laborRateCacheStatement(labor.value(0, "SQL")));
    for (std::size_t i = 0; i < laborRows.size(); ++i)
        rates.add(laborRows.value(i, "LaborRate"), laborRows.value(i, "BaseLaborRate"));
    EXPECT_EQ(rates.baseRate("Electrician"), QString("95.5"));
    EXPECT_EQ(rates.baseRate("Plumber"), QString("80"));

    const Result adjust = run(db, supportTableEntryStatement("Cost Adjustments"));
    CostAdjustmentCache adjustments;
    const Result adjustRows = run(db, costAdjustmentCacheStatement(adjust.value(0, "SQL")));
    for (std::size_t i = 0; i < adjustRows.size(); ++i)
        adjustments.add(adjustRows.value(i, "AdjustType"), adjustRows.value(i, "BldgLoc"),
                        adjustRows.value(i, "MatlMult"), adjustRows.value(i, "LaborMult"));
    // The key is the adjustment type and the location joined without a separator, CZ + IOU, and
    // the value is the material and the labor multiplier joined by a comma.
    EXPECT_EQ(adjustments.value("CZIOU"), QString("1.1,1.25"));
    EXPECT_EQ(adjustments.value("CZCZ01"), QString("1.2,1.3"));
    // An unknown table is not an error: the result is empty, so a caller has to check for a row
    // before it reads the SQL column.
    EXPECT_EQ(run(db, supportTableEntryStatement("No such table")).size(), 0u);
}

TEST_F(FixtureQueries, TechnologyScaleLookups) {
    const Result basis = run(db, techScaleBasisStatement("LED-A"));
    ASSERT_EQ(basis.size(), 1u);
    EXPECT_EQ(basis.value(0, "ScaleVal"), "100");
    EXPECT_EQ(basis.value(0, "ScaleBas"), "BaseRatio");
    // LED-B exists but has no parameters. It still gives one row, with NULL as the scale value, so
    // a row count does not tell whether a scale is known.
    const Result none = run(db, techScaleBasisStatement("LED-B"));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none.value(0, "ScaleVal").isNull());

    // The code is stored with the technology type, not with the technology. LED-B is looked up by
    // name and its TypeID 10 leads to the row that holds LtgEUL.
    const Result eul = run(db, techTypeFieldStatement("LED-B", "defEULCode"));
    ASSERT_EQ(eul.size(), 1u);
    EXPECT_EQ(eul.rows[0][0], "LtgEUL");
    EXPECT_EQ(run(db, techTypeFieldStatement("nothing", "defEULCode")).size(), 0u);
}

// --- Energy impacts

ImpactRequest impactRequest(const QString& type, const QString& id = "EI-STD", const QString& pa = "All") {
    ImpactRequest r;
    r.energyImpactID = id;
    r.version = "V1";
    r.measurePA = pa;
    r.enImpCalcType = type;
    // The table is named IE_Ltg_Com without the leading blank, so each fixture test that reads
    // interactive effects also needs the builder to cope with it.
    r.ieTableName = " IE_Ltg_Com";
    return r;
}

Result runImpacts(Connection& db, const ImpactRequest& request) {
    const ImpactStatement s = energyImpactStatement(request);
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // Result. EXPECT records the failure and the statement is run all the same.
    EXPECT_EQ(s.outcome, ImpactStatement::Outcome::Ready) << s.error.toStdString();
    return run(db, s.statement);
}

// Each row as "PA/BldgType/BldgVint/BldgHVAC/BldgLoc".
QStringList keysOf(const Result& r) {
    QStringList keys;
    for (std::size_t i = 0; i < r.size(); ++i)
        keys << QStringList{r.value(i, "PA"), r.value(i, "BldgType"), r.value(i, "BldgVint"),
                            r.value(i, "BldgHVAC"), r.value(i, "BldgLoc")}
                    .join('/');
    return keys;
}

// The prefix carries meaning for the tests below: columns that begin with APre are scaled by
// preScale and the AStd ones by codeScale. A column added here has to follow that naming.
const QStringList kValueColumns{"APreEUkWh",   "APreEUkW",    "APreEUtherm", "APreWBkWh",
                                "APreWBkW",    "APreWBtherm", "AStdEUkWh",   "AStdEUkW",
                                "AStdEUtherm", "AStdWBkWh",   "AStdWBkW",    "AStdWBtherm"};

TEST_F(FixtureQueries, EveryCalculationTypeReturnsThe32Columns) {
    for (const char* type : {"Standard", "CrossMeasWtd", "Scaled", "DirectIE", "ScaledDirectIE"}) {
        // The interactive-effects types need a set whose HVAC and locations hold the wildcard Any,
        // which EI-IE has, while EI-STD serves the direct types.
        ImpactRequest r = impactRequest(type, QString(type).contains("IE") ? "EI-IE" : "EI-STD");
        const Result result = runImpacts(db, r);
        EXPECT_EQ(result.columns, impactResultColumns()) << type;
        EXPECT_GT(result.size(), 0u) << type;
        // The second pass uses a qualifier with _OS in its name and a scale value. Whatever a type
        // makes of them, the columns and their order must stay the same.
        r.qualifier = "X_OS";
        r.measScaleValue = "20";
        EXPECT_EQ(runImpacts(db, r).columns, impactResultColumns()) << type;
    }
}

TEST_F(FixtureQueries, DirectImpactsOfShownRowsWithTheirDescriptions) {
    const Result r = runImpacts(db, impactRequest("Standard"));
    // Flag 0, PA without description row, vintage Old and the other version are left out.
    EXPECT_EQ(keysOf(r),
              (QStringList{"Any/Com/New/rDXGF/Any", "PGE/Com/Ex/rDXGF/CZ01", "PGE/Com/Ex/rDXGF/CZ02",
                           "SCE/Com/Ex/rDXGF/CZ01", "SDG/Com/Ex/rDXGF/CZ01"}));
    EXPECT_EQ(r.value(1, "IOUname"), "Pacific Gas");
    EXPECT_EQ(r.value(1, "BldgType_desc"), "Commercial");
    EXPECT_EQ(r.value(1, "BldgVint_desc"), "Existing");
    EXPECT_EQ(r.value(1, "BldgLoc_desc"), "Climate zone 1");
    EXPECT_DOUBLE_EQ(r.number(1, "APreWBkWh"), 110);
    EXPECT_DOUBLE_EQ(r.number(1, "AStdEUtherm"), 1);

    ImpactRequest all = impactRequest("CrossMeasWtd");
    // The same set read as CrossMeasWtd; the Old row, left out above, appears once all vintages
    // are asked for.
    all.options.allVintages = true;
    EXPECT_TRUE(keysOf(runImpacts(db, all)).contains("PGE/Com/Old/rDXGF/CZ01"));
}

struct PAFilterCase {
    const char* measurePA;
    bool pge, sce, sdg, scg, other;
    // In row order and with repeats: PGE stands twice because its rows for CZ01 and CZ02 both
    // pass.
    QStringList expectedPAs;
};

TEST_F(FixtureQueries, ImpactPAFilter) {
    // A measure with a PA of its own, here SCE, ignores the flags, whether they are all on or all
    // off. With All or Any the flags decide. Rows with PA Any pass in every case, and the other
    // flag alone lets all PAs through, as the fourth case shows with the three named flags off.
    const PAFilterCase cases[] = {
        {"SCE", true, true, true, true, true, {"Any", "SCE"}},
        {"SCE", false, false, false, false, false, {"Any", "SCE"}},
        {"All", true, false, true, false, false, {"Any", "PGE", "PGE", "SDG"}},
        {"Any", false, false, false, false, true, {"Any", "PGE", "PGE", "SCE", "SDG"}},
        {"All", true, true, true, true, true, {"Any", "PGE", "PGE", "SCE", "SDG"}},
    };
    for (const PAFilterCase& c : cases) {
        ImpactRequest r = impactRequest("Standard", "EI-STD", c.measurePA);
        r.options.pge = c.pge;
        r.options.sce = c.sce;
        r.options.sdg = c.sdg;
        r.options.scg = c.scg;
        r.options.paOther = c.other;
        r.options.recomputeAllPAs();
        EXPECT_EQ(runImpacts(db, r).all("PA"), c.expectedPAs) << c.measurePA;
    }
}

// The stored rows of the direct set, in the statements' order, for comparisons.
Result storedImpacts(Connection& db) {
    // The WHERE clause repeats by hand what the direct statement leaves out, and the ORDER BY
    // matches its order. The scaled tests compare row i with row i, so a change to the builder's
    // filter or order has to be made here too.
    return run(db,
               "SELECT * FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = 'EI-STD' AND \"Version\" = "
               "'V1' AND \"Flag\" > 0 AND \"PA\" <> 'XXX' AND \"BldgVint\" <> 'Old' ORDER BY \"PA\", "
               "\"BldgType\", \"BldgVint\", \"BldgHVAC\", \"BldgLoc\"");
}

TEST_F(FixtureQueries, ScaledImpactsMultiplyByTheirFactors) {
    const Result stored = storedImpacts(db);
    // Zero has to clear the values and -1 has to negate them, so neither may be taken for an unset
    // factor. The unequal pair 2.5 and 0.5 would show it if the two groups of columns were mixed
    // up.
    const std::pair<double, double> factors[] = {{0, 0}, {-1, -1}, {2.5, 0.5}};
    for (const auto& [pre, code] : factors) {
        ImpactRequest r = impactRequest("Scaled");
        r.preScale = pre;
        r.codeScale = code;
        const Result scaled = runImpacts(db, r);
        // Both results are read with the same index below, so a difference in length has to end
        // the test here.
        ASSERT_EQ(scaled.size(), stored.size());
        for (std::size_t i = 0; i < scaled.size(); ++i)
            for (const QString& column : kValueColumns) {
                const double factor = column.startsWith("APre") ? pre : code;
                EXPECT_DOUBLE_EQ(scaled.number(i, column), stored.number(i, column) * factor)
                    << column.toStdString() << " row " << i << " factor " << factor;
            }
    }
}

TEST_F(FixtureQueries, OSVariantRebuildsPreExistingImpactsAndSurvivesZeroEndUse) {
    ImpactRequest r = impactRequest("Scaled");
    r.qualifier = "T8_OS";
    // The statement uses the factor rounded to two decimals. The expected values are therefore
    // worked out with 1.23; with 1.234 they would miss the narrow tolerance below.
    r.preScale = 1.234; // shown as 1.23
    r.codeScale = 2;
    r.measScaleValue = "20";
    const ImpactStatement s = energyImpactStatement(r);
    ASSERT_TRUE(s.warning.isEmpty());
    const Result os = run(db, s.statement);
    const Result stored = storedImpacts(db);
    ASSERT_EQ(os.size(), stored.size());
    // The measure's scale value plus the rounded factor, 20 + 1.23.
    const double t = 21.23;
    const double p = 1.23;
    for (std::size_t i = 0; i < os.size(); ++i) {
        const double preKWh = stored.number(i, "APreEUkWh");
        const double preKW = stored.number(i, "APreEUkW");
        // For the PGE row in CZ01, with 100 kWh before and 50 by standard, this is 21.23 * 50 +
        // 1.23 * 50 = 1123. The CZ02 row has 0 and 30, which gives 21.23 * -30 + 1.23 * 30 = -600,
        // so a stored zero does not make the end-use result zero.
        const double kWh = t * (preKWh - stored.number(i, "AStdEUkWh")) + p * stored.number(i, "AStdEUkWh");
        const double kW = t * (preKW - stored.number(i, "AStdEUkW")) + p * stored.number(i, "AStdEUkW");
        // The tolerance grows with the expected value; the small fixed part keeps it above zero
        // where the expected value is 0.
        EXPECT_NEAR(os.number(i, "APreEUkWh"), kWh, 1e-9 * std::abs(kWh) + 1e-12);
        EXPECT_NEAR(os.number(i, "APreEUkW"), kW, 1e-9 * std::abs(kW) + 1e-12);
        EXPECT_EQ(os.number(i, "APreEUtherm"), 0);
        // The whole-building value keeps its stored ratio to the end-use value: 1123 * 110 / 100 =
        // 1235.3 for PGE in CZ01. Where the stored end-use value is 0 there is no ratio, and the
        // statement must return 0 instead of failing on the division.
        const double wbKWh = preKWh == 0 ? 0 : kWh * stored.number(i, "APreWBkWh") / preKWh;
        const double wbKW = preKW == 0 ? 0 : kW * stored.number(i, "APreWBkW") / preKW;
        // Therms are tied to kWh and not to the end-use therms, which this variant sets to 0: 2.2
        // / 100 * 1123 = 24.706 for the same row.
        const double wbTherm = preKWh == 0 ? 0 : stored.number(i, "APreWBtherm") / preKWh * kWh;
        EXPECT_NEAR(os.number(i, "APreWBkWh"), wbKWh, 1e-9 * std::abs(wbKWh) + 1e-12);
        EXPECT_NEAR(os.number(i, "APreWBkW"), wbKW, 1e-9 * std::abs(wbKW) + 1e-12);
        EXPECT_NEAR(os.number(i, "APreWBtherm"), wbTherm, 1e-9 * std::abs(wbTherm) + 1e-12);
        // The standard side is not rebuilt, just multiplied by codeScale, so 55 becomes 110.
        EXPECT_DOUBLE_EQ(os.number(i, "AStdWBkWh"), 2 * stored.number(i, "AStdWBkWh"));
    }
    EXPECT_EQ(os.value(2, "BldgLoc"), "CZ02"); // the row with zero end-use values
    EXPECT_EQ(os.number(2, "APreWBkWh"), 0);
}

// Each row of the union as keys, the end-use kWh it came from and its whole-building kWh.
QStringList unionRows(const Result& r) {
    // The two numbers identify the source of a row: "10 13" is the stored row with 10 kWh combined
    // with the effects row whose factor is 1.3. Numbers are written with six significant digits,
    // which hides rounding noise in the products.
    QStringList rows;
    const QStringList keys = keysOf(r);
    for (std::size_t i = 0; i < r.size(); ++i)
        rows << keys[static_cast<qsizetype>(i)] +
                    QStringLiteral(" %1 %2").arg(r.number(i, "APreEUkWh")).arg(r.number(i, "APreWBkWh"));
    // Sorting lets the tests compare whole results without relying on the order in which the union
    // returns its rows.
    rows.sort();
    return rows;
}

TEST_F(FixtureQueries, InteractiveEffectsSpreadWildcardRowsOverTheIERows) {
    // The wildcard row with 10 kWh meets all four usable effects rows: 10 * 1.1 = 11, 10 * 1.3 =
    // 13, 10 * 1.5 = 15 and 10 * 1.7 = 17. It also appears under vintage Any, with the factors of
    // the Ex rows, 11 for PGE and 15 for SCE. The row for New meets the New factor alone, 20 * 1.3
    // = 26, and the specific row gives 100 * 1.1 = 110.
    const Result r = runImpacts(db, impactRequest("DirectIE", "EI-IE"));
    // The PA-specific row and its identical wildcard twin give one row; XXX has no description.
    EXPECT_EQ(unionRows(r), (QStringList{"PGE/Com/Any/rDXGF/CZ01 10 11", "PGE/Com/Ex/rDXGF/CZ01 10 11",
                                         "PGE/Com/Ex/rDXGF/CZ01 100 110", "PGE/Com/New/rDXGF/CZ01 10 13",
                                         "PGE/Com/New/rDXGF/CZ01 20 26", "PGE/Com/Old/rDXGF/CZ01 10 17",
                                         "SCE/Com/Any/rDXGF/CZ02 10 15", "SCE/Com/Ex/rDXGF/CZ02 10 15"}));
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r.number(i, "APreEUkWh") == 100) {
            EXPECT_DOUBLE_EQ(r.number(i, "APreWBkW"), 1.2);
            // The therm effect is applied to the end-use kWh: 100 * -0.01 = -1, although the
            // stored end-use therms are 0.
            EXPECT_DOUBLE_EQ(r.number(i, "APreWBtherm"), -1);
            EXPECT_DOUBLE_EQ(r.number(i, "AStdWBkWh"), 55);
            EXPECT_EQ(r.value(i, "BldgVint_desc"), "Existing");
            EXPECT_EQ(r.value(i, "IOUname"), "Pacific Gas");
        }
}

TEST_F(FixtureQueries, InteractiveEffectsVintagesAndPAs) {
    ImpactRequest all = impactRequest("DirectIE", "EI-IE");
    all.options.allVintages = true;
    // The stored row for vintage Old has 40 kWh, and 40 * 1.7 = 68. By default this row is left
    // out, while the "10 17" row, which spreads the wildcard over vintage Old, is listed even
    // then.
    EXPECT_TRUE(unionRows(runImpacts(db, all)).contains("PGE/Com/Old/rDXGF/CZ01 40 68"));
    EXPECT_FALSE(unionRows(runImpacts(db, impactRequest("DirectIE", "EI-IE")))
                     .contains("PGE/Com/Old/rDXGF/CZ01 40 68"));

    // The PA list limits SELECTs 1 to 5; the "Any"-PA rows of SELECTs 6 to 9 are not limited.
    EXPECT_EQ(unionRows(runImpacts(db, impactRequest("DirectIE", "EI-IE", "SCE"))),
              (QStringList{"PGE/Com/Any/rDXGF/CZ01 10 11", "PGE/Com/Ex/rDXGF/CZ01 100 110",
                           "PGE/Com/New/rDXGF/CZ01 20 26", "SCE/Com/Any/rDXGF/CZ02 10 15",
                           "SCE/Com/Ex/rDXGF/CZ02 10 15"}));
}

// Each row as its keys and its twelve values, each value multiplied by the factor of its group.
QStringList scaledRows(const Result& r, double preFactor, double codeFactor) {
    QStringList rows;
    const QStringList keys = keysOf(r);
    for (std::size_t i = 0; i < r.size(); ++i) {
        QString row = keys[static_cast<qsizetype>(i)];
        // Ten significant digits are enough to tell the values apart and few enough to hide the
        // last-digit noise that differs between a product made by the server and one made here.
        for (const QString& column : kValueColumns)
            row += ' ' +
                   QString::number(r.number(i, column) * (column.startsWith("APre") ? preFactor : codeFactor),
                                   'g', 10);
        rows << row;
    }
    rows.sort();
    return rows;
}

TEST_F(FixtureQueries, ScaledInteractiveEffectsScaleTheEndUseValuesFirst) {
    ImpactRequest r = impactRequest("ScaledDirectIE", "EI-IE");
    r.preScale = 2;
    r.codeScale = -1;
    const Result scaled = runImpacts(db, r);
    const Result direct = runImpacts(db, impactRequest("DirectIE", "EI-IE"));
    // Whole-building values are proportional to end-use values, so scaling first must equal
    // scaling the direct result afterwards: 100 * 2 * 1.1 = 220 is the same as 110 * 2, and 50 *
    // -1 * 1.1 = -55 is the same as 55 * -1.
    EXPECT_EQ(scaledRows(scaled, 1, 1), scaledRows(direct, 2, -1));
}

TEST_F(FixtureQueries, TheUnionHasNoDuplicateRows) {
    // The set holds a PGE row and an identical one with PA Any, and several SELECTs of the union
    // can reach the same combination. The measure PA changes which of them contribute, so the
    // check runs for three values.
    for (const char* pa : {"All", "SCE", "PGE"}) {
        const Result r = runImpacts(db, impactRequest("DirectIE", "EI-IE", pa));
        QSet<QString> distinct;
        for (const QStringList& row : r.rows)
            distinct.insert(row.join('|'));
        EXPECT_EQ(static_cast<std::size_t>(distinct.size()), r.size()) << pa;
    }
}

// --- The demo data

class DemoQueries : public ::testing::Test {
protected:
    void SetUp() override {
        // Connects with the demo's public account and not as superuser, so these tests also need
        // that account to have read rights on every table the statements use.
        connectTo(db, "exante", test::demoAccount("PublicUser"), test::demoAccount("PublicPassword"));
        // An existing but empty impact table skips the test, since the comparisons below would
        // mean nothing without data.
        if (count("SELECT count(*) FROM exante.\"EnergyImpact\"") == 0)
            GTEST_SKIP() << "no demo data in exante";
    }

    // Gives 0 when the value cannot be read as a number, so NULL and a count of zero look alike.
    qlonglong count(const QString& sql, const QVariantList& params = {}) {
        return db.queryValue(sql, params).toLongLong();
    }

    Connection db;
};

TEST_F(DemoQueries, CatalogListsEachSelectedRecordOnce) {
    SelectionOptions o;
    o.notAvailable = o.statusOther = true;
    const Result r = run(db, measureCatalogStatement(o));
    // The status list is spelled out again in plain SQL, and the empty IDs are left out as the
    // statement does. Equal counts show that the joins neither lose nor repeat a record.
    EXPECT_EQ(
        static_cast<qlonglong>(r.size()),
        count("SELECT count(*) FROM exante.\"Implementation\" WHERE \"Status\" IN ('Available', 'Proposed', "
              "'NotAvailable', 'Other') AND \"ImplementationID\" <> ''"));
    const QStringList ids = r.all("id");
    EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size());

    // The dates stay at their defaults, and each listed record must have a start of its own by
    // 2013-01-01. If the default period ever starts later, the date in the query below has to
    // follow.
    o.validDates = o.validThru = true;
    for (const QString& id : run(db, measureCatalogStatement(o)).all("id"))
        EXPECT_EQ(
            count("SELECT count(*) FROM exante.\"Implementation\" WHERE id = $1::numeric AND \"StartDate\" "
                  "<= '2013-01-01'",
                  {id}),
            1);
}

TEST_F(DemoQueries, MeasuresAndCostsMatchIndependentCounts) {
    SelectionOptions o;
    const Result quals = run(db, measureQualifierStatement(o));
    // With default options no validity period applies, so the whole qualifier table is expected. A
    // second description for a qualifier would raise the count on the left.
    EXPECT_EQ(static_cast<qlonglong>(quals.size()), count("SELECT count(*) FROM meas.\"MeasQual\""));
    // The default options mean type Standard with status Available or Proposed, and index 0 is the
    // template row. A demo measure with the text NULL as its status would be listed by the
    // statement but not counted here.
    EXPECT_EQ(
        static_cast<qlonglong>(run(db, measureStatement(o, quals.all("MeasQualifierGroup"))).size()),
        count("SELECT count(*) FROM meas.\"MeasureExt\" WHERE \"MeasType\" = 'Standard' AND \"Status\" IN "
              "('Available', 'Proposed') AND \"Index\" <> 0"));
    // The statement looks up a technology for each cost. Equal counts show that costs without one
    // are kept and that none is repeated.
    EXPECT_EQ(
        static_cast<qlonglong>(run(db, measCostStatement(o)).size()),
        count("SELECT count(*) FROM exante.\"MeasureCost\" WHERE \"Status\" IN ('Available', 'Proposed') AND "
              "\"Index\" <> 0"));
}

// The impact requests of the demo measures as the measure panel makes them: one per qualifier,
// whose impact ID and version replace the measure's, or the measure's own without qualifiers.
std::vector<ImpactRequest> demoImpactRequests(Connection& db) {
    // The left join keeps a measure without qualifiers as one row, in which COALESCE falls back to
    // the measure's own ID and version. A measure with three qualifiers gives three rows and so
    // three requests.
    const Result m = run(
        db,
        "SELECT m.\"MeasureID\", m.\"EnImpCalcType\", COALESCE(q.\"EnergyImpactID\", m.\"EnergyImpactID\") "
        "AS \"EnergyImpactID\", COALESCE(q.\"Version\", m.\"Version\") AS \"Version\", q.\"MeasQualifier\", "
        "m.\"IETableName\", m.\"PA\" FROM meas.\"MeasureExt\" m LEFT JOIN meas.\"MeasQual\" q ON "
        "q.\"MeasQualifierGroup\" = m.\"MeasQualifierGroup\" WHERE m.\"Index\" <> 0 ORDER BY "
        "m.\"MeasureID\", q.\"Order\"");
    std::vector<ImpactRequest> requests;
    for (std::size_t i = 0; i < m.size(); ++i) {
        // The helper fills in the fixture's version V1 and its effects table, so both must be
        // overwritten below or the request would point at the wrong set. The scale factors are not
        // set here.
        ImpactRequest r =
            impactRequest(m.value(i, "EnImpCalcType"), m.value(i, "EnergyImpactID"), m.value(i, "PA"));
        r.measureID = m.value(i, "MeasureID");
        r.qualifier = m.value(i, "MeasQualifier");
        r.version = m.value(i, "Version");
        r.ieTableName = m.value(i, "IETableName");
        requests.push_back(r);
    }
    return requests;
}

// Independent count of the rows the direct statement shows: flagged rows of the set whose PA,
// type, vintage and location have description rows.
const char* const kShownImpactCount =
    "SELECT count(*) FROM exante.\"EnergyImpact\" e WHERE \"EnergyImpactID\" = $1 AND \"Version\" = $2 AND "
    "\"Flag\" > 0 AND EXISTS (SELECT 1 FROM spt.\"PA\" p WHERE p.\"PA\" = e.\"PA\") AND EXISTS (SELECT 1 "
    "FROM "
    "applic.\"BldgType\" t WHERE t.\"BldgType\" = e.\"BldgType\") AND EXISTS (SELECT 1 FROM "
    "applic.\"BldgVint\" v "
    "WHERE v.\"BldgVint\" = e.\"BldgVint\") AND EXISTS (SELECT 1 FROM applic.\"BldgLoc\" l WHERE "
    "l.\"BldgLoc\" = "
    "e.\"BldgLoc\")";

TEST_F(DemoQueries, EveryMeasureLoadsItsImpactsOrIsRejectedByType) {
    QSet<QString> typesLoaded;
    for (ImpactRequest r : demoImpactRequests(db)) {
        // The count to compare with knows nothing of PA or vintage, so the request must not filter
        // by them either. The loop works on a copy and may change it.
        r.measurePA = "All";
        r.options.allVintages = true;
        const ImpactStatement s = energyImpactStatement(r);
        const std::string what = (r.measureID + " " + r.qualifier + " " + r.enImpCalcType).toStdString();
        // A type the builder does not know is a valid outcome as long as the message names it. The
        // check after the loop makes sure that this branch does not swallow one of the five known
        // types.
        if (s.outcome == ImpactStatement::Outcome::UnknownType) {
            EXPECT_EQ(s.error, "Energy Impact Calculation Type not recognized: " + r.enImpCalcType) << what;
            continue;
        }
        ASSERT_EQ(s.outcome, ImpactStatement::Outcome::Ready) << what;
        const Result impacts = run(db, s.statement);
        EXPECT_EQ(impacts.columns, impactResultColumns()) << what;
        typesLoaded.insert(r.enImpCalcType);
        // An interactive-effects result has more or fewer rows than its stored set, depending on
        // the effects table, so no simple count fits. Being free of repeats and not empty is what
        // can be checked.
        if (r.enImpCalcType.contains("IE")) {
            QSet<QString> distinct;
            for (const QStringList& row : impacts.rows)
                distinct.insert(row.join('|'));
            EXPECT_EQ(static_cast<std::size_t>(distinct.size()), impacts.size()) << what;
            EXPECT_GT(impacts.size(), 0u) << what;
        } else {
            EXPECT_EQ(static_cast<qlonglong>(impacts.size()),
                      count(kShownImpactCount, {r.energyImpactID, r.version}))
                << what;
        }
    }
    // Guards the loop itself: if the demo data no longer had a type, or the builder began to
    // reject one, the tests above would pass without having tried it.
    EXPECT_EQ(typesLoaded,
              (QSet<QString>{"Standard", "CrossMeasWtd", "Scaled", "DirectIE", "ScaledDirectIE"}));
}

TEST_F(DemoQueries, ScaledByMinusOneNegatesAndByZeroClearsTheStoredValues) {
    for (ImpactRequest r : demoImpactRequests(db)) {
        // The _OS qualifiers rebuild the pre-existing values from both sides instead of
        // multiplying them, so a factor of -1 or 0 does not carry through for them.
        if (r.enImpCalcType != "Scaled" || r.qualifier.contains("_OS"))
            continue;
        // Standard returns the same set unscaled, under the same PA and vintage options, which
        // gives the values to compare with.
        r.enImpCalcType = "Standard";
        const Result stored = runImpacts(db, r);
        r.enImpCalcType = "Scaled";
        for (const double factor : {-1.0, 0.0}) {
            r.preScale = r.codeScale = factor;
            EXPECT_EQ(scaledRows(runImpacts(db, r), 1, 1), scaledRows(stored, factor, factor))
                << r.measureID.toStdString() << " by " << factor;
        }
    }
}

TEST_F(DemoQueries, OSQualifiersLoadEvenWhereTheEndUseImpactIsZero) {
    // An underscore in LIKE matches any character. The backslash, doubled for the C++ literal,
    // makes it a plain underscore, so just names with _OS in them are found.
    const Result quals =
        run(db, "SELECT q.\"MeasQualifier\", q.\"EnergyImpactID\", q.\"Version\", m.\"MsScaleVal\", "
                "m.\"PreScaleVal\", m.\"StdScaleVal\" FROM meas.\"MeasureExt\" m JOIN meas.\"MeasQual\" "
                "q USING (\"MeasQualifierGroup\") WHERE m.\"EnImpCalcType\" = 'Scaled' AND "
                "q.\"MeasQualifier\" LIKE '%\\_OS%'");
    // With no such qualifiers in the demo data the loop would not run and the test would pass
    // without checking anything.
    ASSERT_GT(quals.size(), 0u);
    for (std::size_t i = 0; i < quals.size(); ++i) {
        ImpactRequest r = impactRequest("Scaled", quals.value(i, "EnergyImpactID"));
        r.qualifier = quals.value(i, "MeasQualifier");
        r.version = quals.value(i, "Version");
        r.measScaleValue = quals.value(i, "MsScaleVal");
        // A NULL factor reads as 0 through number().
        r.preScale = quals.number(i, "PreScaleVal");
        r.codeScale = quals.number(i, "StdScaleVal");
        r.options.allVintages = true;
        const ImpactStatement s = energyImpactStatement(r);
        ASSERT_TRUE(s.warning.isEmpty()) << s.warning.toStdString();
        const Result impacts = run(db, s.statement);
        EXPECT_EQ(static_cast<qlonglong>(impacts.size()),
                  count(kShownImpactCount, {r.energyImpactID, r.version}));
        // The same request as Standard gives the stored values. Both results are then read by the
        // same row index, so they must have the same length and the same order.
        r.enImpCalcType = "Standard";
        const Result stored = runImpacts(db, r);
        ASSERT_EQ(stored.size(), impacts.size());
        for (std::size_t row = 0; row < impacts.size(); ++row)
            if (stored.number(row, "APreEUkWh") == 0) {
                // Whole-building kWh and therms are worked out from their ratio to the stored
                // end-use kWh. With 0 there the ratio does not exist, and the row must still load
                // with zeros.
                EXPECT_EQ(impacts.number(row, "APreWBkWh"), 0);
                EXPECT_EQ(impacts.number(row, "APreWBtherm"), 0);
            }
    }
}

} // namespace
} // namespace vanto
