// The demo data: the generator gives the same rows for the same scale, the rows hang together
// (impact sets, counters, cost uses, cross-measure means, stored values) and every calculation
// type and value domain the client treats specially is present in both databases.
#include "support/pg_env.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vanto::test {
namespace {

// PostgreSQL array literal, bound as $1 and cast to text[] in contentChecksums. Tables in a schema
// that is not named here are left out of the comparison, so a new schema with generated rows has
// to be added.
const char* const kSchemaList = "{spt,config,comment,applic,tech,meas,exante,costeff,ie}";

// Each call opens a session of its own. Used as a temporary, as in the destructor of ScratchLoad,
// the session lives until the end of the full expression, so it is gone before the next statement
// runs.
PgSession superuser(const QString& db) {
    return PgSession(conninfo(db));
}

// The first column of every row.
std::vector<std::string> firstColumn(const PgResult& r) {
    std::vector<std::string> values;
    // Reads row[0] without a check, so the query must return at least one column; a result without
    // rows gives an empty list.
    for (const auto& row : r.rows)
        values.push_back(row[0]);
    return values;
}

// Joins at most ten values with ", " and marks a longer list with ", ...": 12 names print as the
// first ten and the dots, exactly ten print without them. An empty list gives an empty string,
// which the generator test compares against to mean "no difference".
std::string listed(const std::vector<std::string>& values) {
    std::string s;
    for (std::size_t i = 0; i < values.size() && i < 10; ++i)
        s += (i ? ", " : "") + values[i];
    return values.size() > 10 ? s + ", ..." : s;
}

// ---------------------------------------------------------------- the generator

// A database of its own, loaded from schema.sql and demo_data.sql, dropped afterwards.
class ScratchLoad {
public:
    // Builds the database in three steps: remove a leftover of the same name, create it, run the
    // two SQL files. A failed step is recorded as a test failure but does not end the test, so
    // callers must assert loaded() before they use the database.
    ScratchLoad(const QString& name, int scale) : m_name(name) {
        // The session is on the postgres database because PostgreSQL cannot drop or create a
        // database from a connection to that same database.
        const PgSession admin = superuser("postgres");
        // A run that was aborted may have left the database behind, and CREATE DATABASE would then
        // fail. FORCE ends sessions still connected to it. The name goes into the statement
        // unquoted, so it must be a plain lower-case identifier: PostgreSQL would fold capitals
        // here, while a connection asks for the name as written.
        admin.exec("DROP DATABASE IF EXISTS " + name.toStdString() + " WITH (FORCE)");
        const PgResult created = admin.exec("CREATE DATABASE " + name.toStdString());
        EXPECT_TRUE(created.ok) << created.message;
        QString errors;
        // The && keeps demo_data.sql from running when schema.sql has failed, so errors describes
        // the first cause and not its consequences. The variable dbname is exante for each scratch
        // database, whatever its real name, so that a script reading it takes the same path in
        // both and their contents can be compared.
        m_loaded = runSqlFile(name, "schema.sql", {}, &errors) &&
                   runSqlFile(name, "demo_data.sql",
                              {"-v", QStringLiteral("scale=%1").arg(scale), "-v", "dbname=exante"}, &errors);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and
        // GoogleTest does not allow that in a constructor. The outcome stays in m_loaded for the
        // test body to assert.
        EXPECT_TRUE(m_loaded) << errors.toStdString();
    }
    // Runs also when an ASSERT has left the test early, so a failing test does not leave its
    // database behind. FORCE is needed for any session that is still open on it. The result is not
    // examined, as the constructor drops a leftover anyway.
    ~ScratchLoad() {
        superuser("postgres").exec("DROP DATABASE IF EXISTS " + m_name.toStdString() + " WITH (FORCE)");
    }
    // One object owns one database. A copy would drop it a second time, and possibly while the
    // other object is still in use.
    ScratchLoad(const ScratchLoad&) = delete;
    ScratchLoad& operator=(const ScratchLoad&) = delete;

    bool loaded() const { return m_loaded; }
    const QString& name() const { return m_name; }

private:
    // Kept for the destructor, which needs the name to drop the database.
    QString m_name;
    bool m_loaded = false;
};

// table -> md5 of all its rows in text form, sorted.
std::map<std::string, std::string> contentChecksums(const PgSession& s) {
    const PgResult tables = s.exec(R"(SELECT schemaname || '.' || tablename,
                                             format('SELECT md5(coalesce(string_agg(t::text, E''\n'' ORDER BY t::text), ''''))
                                                     FROM %I.%I t', schemaname, tablename)
                                      FROM pg_tables WHERE schemaname = ANY ($1::text[]))",
                                   {kSchemaList});
    EXPECT_TRUE(tables.ok) << tables.message;
    std::map<std::string, std::string> sums;
    for (const auto& row : tables.rows) {
        // row[1] is the statement that the catalog query has just built for the table named in
        // row[0].
        const PgResult sum = s.exec(row[1]);
        EXPECT_TRUE(sum.ok) << row[0] << ": " << sum.message;
        // The key is "schema.table", so tables of the same name in two schemas keep separate
        // checksums.
        sums[row[0]] = sum.scalar();
    }
    return sums;
}

// Looks from both sides. The first loop finds tables that b lacks or that differ, the second only
// those a lacks, so no table is named twice. With a = {x:1, y:2} and b = {y:3, z:4} the result is
// x, y, z.
std::vector<std::string> differingTables(const std::map<std::string, std::string>& a,
                                         const std::map<std::string, std::string>& b) {
    std::vector<std::string> names;
    for (const auto& [table, sum] : a)
        if (!b.count(table) || b.at(table) != sum)
            names.push_back(table);
    for (const auto& [table, sum] : b)
        if (!a.count(table))
            names.push_back(table);
    return names;
}

std::string impactRowCount(const PgSession& s) {
    return s.exec(R"(SELECT count(*) FROM exante."EnergyImpact")").scalar();
}

TEST(DemoGenerator, SameScaleGivesTheSameRows) {
    // Both databases exist side by side, so their names must differ. The next test reuses the same
    // two names, which works because these objects drop their databases when this test ends; tests
    // using them must not run at the same time on one server.
    const ScratchLoad first("vanto_demo_check_a", 1);
    const ScratchLoad second("vanto_demo_check_b", 1);
    ASSERT_TRUE(first.loaded() && second.loaded());
    const auto sums = contentChecksums(superuser(first.name()));
    // Guards against an empty pass: if the catalog query found no tables, two empty maps would
    // compare as equal below.
    EXPECT_GT(sums.size(), 50u);
    // Comparing the joined names with an empty string, and not just testing for emptiness, makes a
    // failure print which tables differ.
    EXPECT_EQ(listed(differingTables(sums, contentChecksums(superuser(second.name())))), "");
}

// Scale 10 must reach a million impact rows; the rows grow in proportion to the scale.
TEST(DemoGenerator, ImpactRowsGrowWithTheScale) {
    // The two scales are loaded together so that both counts are taken from databases built by the
    // same scripts in the same run.
    const ScratchLoad one("vanto_demo_check_a", 1);
    const ScratchLoad two("vanto_demo_check_b", 2);
    ASSERT_TRUE(one.loaded() && two.loaded());
    const long n1 = std::stol(impactRowCount(superuser(one.name())));
    const long n2 = std::stol(impactRowCount(superuser(two.name())));
    // The first two bounds ask for 100000 rows at scale 1 and as many again for the next step; at
    // that pace scale 10 has 100000 + 9 x 100000 = 1000000 rows. The last bound keeps growth from
    // outrunning the scale, with 1000 rows of slack: if n1 is 110000, n2 must lie between 210000
    // and 221000.
    EXPECT_GE(n1, 100000);
    EXPECT_GE(n2 - n1, 100000);
    EXPECT_LE(n2, 2 * n1 + 1000);
}

// ---------------------------------------------------------------- the rows of both databases

class DemoData : public ::testing::TestWithParam<const char*> {
protected:
    // The session is opened when the fixture is constructed, before SetUp. A fatal failure here
    // makes GoogleTest skip the test body, so the tests below may use db without checking the
    // connection again.
    void SetUp() override { ASSERT_TRUE(db.connected()) << db.error(); }

    // Rows of a query that lists offenders; expects none.
    void expectNoRows(const std::string& sql, const char* what) const {
        // The query must put a readable label in its first column, since that is what the failure
        // message lists. The ASSERT below leaves only this helper: the calling test carries on
        // with its next check.
        const PgResult r = db.exec(sql);
        ASSERT_TRUE(r.ok) << what << ": " << r.message;
        EXPECT_TRUE(r.rows.empty()) << what << ": " << listed(firstColumn(r));
    }

    // Runs a query whose single value is a whole number. A failed query is reported with its SQL
    // and gives -1, which also misses the lower bounds and the equalities the callers test. It is
    // not a reserved value: some queries in kPresent subtract a count and can be negative
    // themselves.
    long count(const std::string& sql) const {
        const PgResult r = db.exec(sql);
        EXPECT_TRUE(r.ok) << sql << ": " << r.message;
        return r.ok ? std::stol(r.scalar()) : -1;
    }

    // GoogleTest builds a new fixture for each test, so each test has its own session. GetParam is
    // already valid while the fixture is constructed and names the database to connect to.
    PgSession db{conninfo(QString::fromLatin1(GetParam()))};
};

// The impact set of a measure, or of each of its qualifiers, has rows that the direct impact
// statement returns (flagged, with description rows for PA, type, vintage and location).
TEST_P(DemoData, EveryMeasureHasImpactRows) {
    // Without enough measures the search for offenders below would pass on an empty table. Rows
    // with "Index" 0 are left out here as they are there.
    EXPECT_GE(count(R"(SELECT count(*) FROM meas."MeasureExt" WHERE "Index" <> 0)"), 25);
    // The left join gives one line per qualifier, or a single line with NULLs for a measure
    // without any. Each coalesce then takes the impact set and version of the qualifier, falling
    // back to those of the measure. The four inner joins mean that an impact row lacking a PA,
    // location, type or vintage description does not count; the demo data contains such rows on
    // purpose, as kPresent asks for one without a location description.
    expectNoRows(R"(
        SELECT m."MeasureID" || ' ' || m."Version" || ' ' || coalesce(q."MeasQualifier", 'None')
        FROM meas."MeasureExt" m
        LEFT JOIN meas."MeasQual" q ON q."MeasQualifierGroup" = m."MeasQualifierGroup"
        WHERE m."Index" <> 0
          AND NOT EXISTS (
              SELECT 1 FROM exante."EnergyImpact" e
              JOIN spt."PA" p ON p."PA" = e."PA"
              JOIN applic."BldgLoc" l ON l."BldgLoc" = e."BldgLoc"
              JOIN applic."BldgType" t ON t."BldgType" = e."BldgType"
              JOIN applic."BldgVint" v ON v."BldgVint" = e."BldgVint"
              WHERE e."EnergyImpactID" = coalesce(q."EnergyImpactID", m."EnergyImpactID")
                AND e."Version" = coalesce(q."Version", m."Version") AND e."Flag" > 0))",
                 "measures without impact rows");
}

// One classification table and how its classes are recognised. The strings are pasted into the SQL
// as they are, so they must carry their own double quotes around names with capitals.
struct CounterCase {
    const char* table;
    // Labels the class in the failure message; it takes no part in the matching.
    const char* key;
    const char* classMatch; // condition on the using row u for the class row c
    // True where the table also has a "NumTechs" counter to check. Setting it for a table without
    // that column would make the whole query fail.
    bool hasTechs;
};

// Types and sub-categories are matched together with their parent. Matching on the lower name
// alone would add up the records of two classes that share a name under different parents.
const CounterCase kCounterCases[] = {
    {R"(tech."TechType")", R"("TechType")",
     R"(u."TechGroup" = c."TechGroup" AND u."TechType" = c."TechType")", true},
    {R"(tech."TechGroup")", R"("TechGroup")", R"(u."TechGroup" = c."TechGroup")", true},
    {R"(tech."UseCategory")", R"("UseCategory")", R"(u."UseCategory" = c."UseCategory")", false},
    {R"(tech."UseSubCategory")", R"("UseSubCategory")",
     R"(u."UseCategory" = c."UseCategory" AND u."UseSubCategory" = c."UseSubCategory")", false},
};

// Each counter of a classification row counts the catalog records (through their measure),
// measures, cost records and technologies of its class; the TARN ones only TARN versions.
TEST_P(DemoData, ClassificationCountersEqualWhatTheyCount) {
    // Each table gets one query for all its counters, followed by three checks that the data has
    // enough variety for the comparison to mean something.
    for (const auto& c : kCounterCases) {
        const std::string match = c.classMatch;
        // Collects VALUES tuples of name, stored value and freshly counted value. Each subquery
        // gives the alias u to the row that carries the class columns, so the same match condition
        // can be pasted into all of them; for catalog records u is the measure they join to, and
        // records without a measure therefore count for no class. An added counter has to keep the
        // aliases c and u.
        std::string counters =
            "('NumImp', c.\"NumImp\", (SELECT count(*) FROM exante.\"Implementation\" i JOIN "
            "exante.\"Measure\" u"
            "  ON u.\"MeasureID\" = i.\"MeasureID\" AND u.\"Version\" = i.\"MeasureVersion\" WHERE " +
            match +
            ")),"
            "('NumMeas', c.\"NumMeas\", (SELECT count(*) FROM meas.\"MeasureExt\" u WHERE u.\"Index\" <> 0 "
            "AND " +
            match +
            ")),"
            "('NumTARNMeas', c.\"NumTARNMeas\", (SELECT count(*) FROM meas.\"MeasureExt\" u WHERE "
            "u.\"Index\" <> 0"
            "  AND u.\"Version\" LIKE 'TARN%' AND " +
            match +
            ")),"
            "('NumCost', c.\"NumCost\", (SELECT count(*) FROM exante.\"MeasureCost\" u WHERE u.\"Index\" <> "
            "0 AND " +
            match +
            ")),"
            "('NumTARNCost', c.\"NumTARNCost\", (SELECT count(*) FROM exante.\"MeasureCost\" u WHERE "
            "u.\"Index\" <> 0"
            "  AND u.\"Version\" LIKE 'TARN%' AND " +
            match + "))";
        // A technology is matched through its type: u is the "TechType" row that "TypeID" points
        // to. This works for the group table too, because that row carries the group as well.
        if (c.hasTechs)
            counters += ",('NumTechs', c.\"NumTechs\", (SELECT count(*) FROM tech.\"Technology\" x"
                        "  JOIN tech.\"TechType\" u ON u.\"Index\" = x.\"TypeID\" WHERE " +
                        match + "))";
        // LATERAL lets the subqueries refer to the class row c. Each class row becomes five lines,
        // or six with "NumTechs", and only those whose two numbers differ remain. A class X that
        // stores 3 measures while 4 match is reported as "X NumMeas: 3 <> 4".
        const std::string sql = "SELECT c." + std::string(c.key) +
                                " || ' ' || n.name || ': ' || n.stored || ' <> ' ||"
                                " n.expected FROM " +
                                c.table + " c CROSS JOIN LATERAL (VALUES " + counters +
                                ") AS n (name, stored, expected) WHERE n.stored <> n.expected";
        expectNoRows(sql, c.table);
        // Some classes are used by everything, some by nothing at all.
        EXPECT_GE(count(std::string("SELECT count(*) FROM ") + c.table +
                        R"( WHERE "NumImp" > 0 AND "NumMeas" > 0 AND "NumCost" > 0)"),
                  2)
            << c.table;
        // A class without measures shows that a zero is stored correctly as well; the check before
        // it asks for classes where the counters are above zero.
        EXPECT_GE(count(std::string("SELECT count(*) FROM ") + c.table + R"( WHERE "NumMeas" = 0)"), 1)
            << c.table;
        // At least one class must have measures outside the TARN versions. Otherwise "NumTARNMeas"
        // could be a plain copy of "NumMeas" and the comparison would not notice.
        EXPECT_GE(
            count(std::string("SELECT count(*) FROM ") + c.table + R"( WHERE "NumTARNMeas" < "NumMeas")"), 1)
            << c.table;
    }
}

// A cost record's uses are the catalog records whose cost IDs name it: the record's own IDs
// before the measure's, and "None" for no standard cost.
TEST_P(DemoData, CostUsesCountTheCatalogRecordsThatNameTheCost) {
    // An empty ID becomes NULL through nullif, so coalesce moves on to the ID of the measure;
    // 'None' becomes NULL at once and matches nothing. With C1 as the measure's standard cost, a
    // record with an empty "StdCostID" counts for C1 and one with 'None' does not. The left join
    // keeps records without a measure, whose own IDs still count, and the OR counts a record once
    // even if it names a cost in both roles. The subquery appears twice, for the message and for
    // the test, and both must stay alike.
    expectNoRows(R"(
        SELECT c."MeasCostID" || ': ' || c."NumUses" || ' <> ' || (
            SELECT count(*) FROM exante."Implementation" i
            LEFT JOIN exante."Measure" m ON m."MeasureID" = i."MeasureID" AND m."Version" = i."MeasureVersion"
            WHERE c."MeasCostID" = coalesce(nullif(i."MeasCostID", ''), m."MeasCostID")
               OR c."MeasCostID" = CASE WHEN i."StdCostID" = 'None' THEN NULL
                                        ELSE coalesce(nullif(i."StdCostID", ''), m."StdCostID") END)
        FROM exante."MeasureCost" c
        WHERE c."Index" <> 0 AND c."NumUses" <> (
            SELECT count(*) FROM exante."Implementation" i
            LEFT JOIN exante."Measure" m ON m."MeasureID" = i."MeasureID" AND m."Version" = i."MeasureVersion"
            WHERE c."MeasCostID" = coalesce(nullif(i."MeasCostID", ''), m."MeasCostID")
               OR c."MeasCostID" = CASE WHEN i."StdCostID" = 'None' THEN NULL
                                        ELSE coalesce(nullif(i."StdCostID", ''), m."StdCostID") END))",
                 "cost uses");
    // Asks for an unused cost record among the ExAnte versions, so that the comparison above also
    // covers a count of zero.
    EXPECT_GE(count(R"(SELECT count(*) FROM exante."MeasureCost" WHERE "Index" <> 0 AND "NumUses" = 0
                       AND "Version" LIKE 'ExAnte%')"),
              1);
}

// Cross-measure rows are, per key, sum(weight x component value) / sum(weight) over the
// components' flagged rows and the weight rows that match them ("Any" matching every value).
TEST_P(DemoData, CrossMeasureImpactsAreWeightedMeansOfTheirComponents) {
    // Takes the smallest group. With a single component the weights would cancel out and the mean
    // would equal that component, which would prove nothing about the weighting.
    EXPECT_GE(
        count(R"(SELECT min(n) FROM (SELECT count(*) AS n FROM meas."XMeasDefn" GROUP BY "XMeasWtGroup") g)"),
        2);
    // A component without a measure would simply drop out of the inner joins in the next query,
    // and the expected mean would be formed without it; here it is named instead.
    expectNoRows(R"(
        SELECT d."MeasureID" FROM meas."XMeasDefn" d
        WHERE NOT EXISTS (SELECT 1 FROM meas."MeasureExt" m WHERE m."MeasureID" = d."MeasureID"))",
                 "components that are no measure");
    // Recomputes the means from the components and sets them beside the stored rows. Grouping by
    // the first seven columns gives one line per key. All matching weight rows contribute, an
    // 'Any' row beside a specific one included. Two components of 100 and 200 kWh with weights 3
    // and 1 give (300 + 200) / 4 = 125, and "NumUnit" must hold 4. The left join keeps keys for
    // which no stored row exists, so that they can be counted.
    const PgResult r = db.exec(R"(
        WITH expected AS (
            SELECT x."EnergyImpactID" AS ei, e."Version", e."PA", e."BldgType", e."BldgVint", e."BldgHVAC", e."BldgLoc",
                   sum(w."Weight" * e."APreWBkWh") / sum(w."Weight") AS pre_kwh,
                   sum(w."Weight" * e."AStdEUkW") / sum(w."Weight") AS std_kw,
                   sum(w."Weight") AS weights
            FROM meas."MeasureExt" x
            JOIN meas."XMeasDefn" d ON d."XMeasWtGroup" = x."WeightGroupID"
            JOIN meas."MeasureExt" c ON c."MeasureID" = d."MeasureID"
            JOIN exante."EnergyImpact" e ON e."EnergyImpactID" = c."EnergyImpactID" AND e."Version" = c."Version"
                                         AND e."Flag" > 0
            JOIN meas."XMeasWts" w ON w."WtSetID" = d."WtSetID"
                 AND w."PA" IN ('Any', e."PA") AND w."BldgType" IN ('Any', e."BldgType")
                 AND w."BldgVint" IN ('Any', e."BldgVint") AND w."BldgLoc" IN ('Any', e."BldgLoc")
                 AND w."BldgHVAC" IN ('Any', e."BldgHVAC")
            WHERE x."EnImpCalcType" = 'CrossMeasWtd'
            GROUP BY 1, 2, 3, 4, 5, 6, 7)
        SELECT count(*), count(r."Flag"),
               max(abs(r."APreWBkWh" - x.pre_kwh) / greatest(abs(x.pre_kwh), 1e-9)),
               max(abs(r."AStdEUkW" - x.std_kw) / greatest(abs(x.std_kw), 1e-9)),
               max(abs(r."NumUnit" - x.weights)), min(r."Flag"), max(r."Flag")
        FROM expected x
        LEFT JOIN exante."EnergyImpact" r ON r."EnergyImpactID" = x.ei AND r."Version" = x."Version"
             AND r."PA" = x."PA" AND r."BldgType" = x."BldgType" AND r."BldgVint" = x."BldgVint"
             AND r."BldgHVAC" = x."BldgHVAC" AND r."BldgLoc" = x."BldgLoc")");
    ASSERT_TRUE(r.ok) << r.message;
    // The maxima below say little if only a few keys were compared.
    EXPECT_GT(std::stol(r.at(0, 0)), 1000);
    // count(r."Flag") skips the NULLs that the left join leaves for an unmatched key, so the two
    // counts agree only if each expected key has a stored row.
    EXPECT_EQ(r.at(0, 1), r.at(0, 0)) << "keys without a cross-measure row";
    // Relative errors, for the kWh here and the kW in the next line. The divisor is at least 1e-9,
    // so an expected value of zero does not cause a division by zero.
    EXPECT_LT(std::stod(r.at(0, 2)), 1e-9);
    EXPECT_LT(std::stod(r.at(0, 3)), 1e-9);
    // This one is an absolute difference: the stored "NumUnit" must be the sum of the weights.
    EXPECT_LT(std::stod(r.at(0, 4)), 1e-9);
    // Lowest and highest flag are both 9, so the matched cross-measure rows all carry that flag.
    // Values arrive as text and are compared as text.
    EXPECT_EQ(r.at(0, 5), "9");
    EXPECT_EQ(r.at(0, 6), "9");
}

// One requirement on the demo data, put as a query that returns a single number. With every entry
// in this form, a new one needs no code beyond its line in the table below.
struct PresenceCase {
    // Printed when the requirement is not met. The SQL itself is printed only if the query fails,
    // so the wording must be enough to find the entry.
    const char* what;
    // Other conditions are brought into this form by subtraction. "1 - count(*)" asks for no rows
    // at all: none gives 1, two give -1. "count(DISTINCT ...) - 3" asks for four different values:
    // 4 - 3 = 1 passes, 3 - 3 = 0 does not. When a value joins or leaves such a list, the number
    // subtracted has to change with it.
    const char* sql; // a count that must be at least 1
};

// Every calculation type and value domain the client treats specially.
const PresenceCase kPresent[] = {
    {"Standard measure", R"(SELECT count(*) FROM meas."MeasureExt" WHERE "EnImpCalcType" = 'Standard')"},
    {"Scaled measure with basis Delta",
     R"(SELECT count(*) FROM meas."MeasureExt" WHERE "EnImpCalcType" = 'Scaled' AND "ImpScaleBasis" = 'Delta')"},
    {"Scaled measure with basis BaseRatio",
     R"(SELECT count(*) FROM meas."MeasureExt" WHERE "EnImpCalcType" = 'Scaled' AND "ImpScaleBasis" = 'BaseRatio')"},
    {"Scaled measure with an _OS qualifier",
     R"(SELECT count(*) FROM meas."MeasureExt" m JOIN meas."MeasQual" q ON q."MeasQualifierGroup" = m."MeasQualifierGroup"
        WHERE m."EnImpCalcType" = 'Scaled' AND strpos(q."MeasQualifier", '_OS') > 0)"},
    {"DirectIE measure with its table",
     R"(SELECT count(*) FROM meas."MeasureExt" m JOIN pg_tables t ON t.schemaname = 'ie' AND t.tablename = m."IETableName"
        WHERE m."EnImpCalcType" = 'DirectIE')"},
    {"ScaledDirectIE measure with its table",
     R"(SELECT count(*) FROM meas."MeasureExt" m JOIN pg_tables t ON t.schemaname = 'ie' AND t.tablename = m."IETableName"
        WHERE m."EnImpCalcType" = 'ScaledDirectIE' AND m."ImpScaleBasis" IN ('Delta', 'BaseRatio'))"},
    {"CrossMeasWtd measure with its weight group",
     R"(SELECT count(*) FROM meas."MeasureExt" m WHERE m."EnImpCalcType" = 'CrossMeasWtd'
        AND EXISTS (SELECT 1 FROM meas."XMeasDefn" d WHERE d."XMeasWtGroup" = m."WeightGroupID"))"},
    {"interactive-effects rows for PA Any", R"(SELECT count(*) FROM ie."IE_Ltg_Com" WHERE "PA" = 'Any')"},
    {"interactive-effects rows for one PA", R"(SELECT count(*) FROM ie."IE_Ltg_Com" WHERE "PA" = 'PGE')"},
    {"interactive-effects rows, vintage Ex",
     R"(SELECT count(*) FROM ie."IE_WtrHt_Res" WHERE "BldgVint" = 'Ex')"},
    {"interactive-effects rows, vintage New",
     R"(SELECT count(*) FROM ie."IE_Refg_Com" WHERE "BldgVint" = 'New')"},
    {"measure type Standard", R"(SELECT count(*) FROM meas."MeasureExt" WHERE "MeasType" = 'Standard')"},
    {"measure type Component", R"(SELECT count(*) FROM meas."MeasureExt" WHERE "MeasType" = 'Component')"},
    {"measure type Basis", R"(SELECT count(*) FROM meas."MeasureExt" WHERE "MeasType" = 'Basis')"},
    {"measure type NA", R"(SELECT count(*) FROM meas."MeasureExt" WHERE "MeasType" = 'NA')"},
    {"measure with several versions",
     R"(SELECT count(*) FROM (SELECT "MeasureID" FROM meas."MeasureExt" GROUP BY 1 HAVING count(*) > 1) m)"},
    {"measure of PA Any", R"(SELECT count(*) FROM meas."MeasureExt" WHERE "PA" = 'Any')"},
    {"measure of PA All", R"(SELECT count(*) FROM meas."MeasureExt" WHERE "PA" = 'All')"},
    {"technology-based scaled measure carrying its technologies' scale values",
     R"(SELECT count(*) FROM meas."MeasureExt" m
        JOIN tech."TechID2Param" p ON p."TechName" = m."MeasTechID"
        JOIN tech."ParamDefn" d ON d."ID" = p."ParamID" AND d."Code" = 'Scale_Basis_Value'
        WHERE m."TechBased" AND m."EnImpCalcType" LIKE '%Scale%' AND p."ParamVal"::float = m."MsScaleVal")"},
    {"scaled measure without technologies, with its own scale values",
     R"(SELECT count(*) FROM meas."MeasureExt" WHERE NOT "TechBased" AND "EnImpCalcType" = 'Scaled'
        AND "PreScaleVal" > 0 AND "StdScaleVal" > 0)"},
    {"qualifier group of three qualifiers",
     R"(SELECT count(*) FROM (SELECT 1 FROM meas."MeasQual" GROUP BY "MeasQualifierGroup" HAVING count(*) >= 3) g)"},
    {"qualifier group of one qualifier",
     R"(SELECT count(*) FROM (SELECT 1 FROM meas."MeasQual" GROUP BY "MeasQualifierGroup" HAVING count(*) = 1) g)"},
    {"default option (Order 1 with a MeasOption)",
     R"(SELECT count(*) FROM meas."MeasQual" WHERE "Order" = 1 AND "MeasOption" IS NOT NULL)"},
    {"qualifiers of one group with overlapping dates",
     R"(SELECT count(*) FROM meas."MeasQual" a JOIN meas."MeasQual" b ON a."MeasQualifierGroup" = b."MeasQualifierGroup"
        AND a."MeasQualifier" < b."MeasQualifier"
        WHERE coalesce(a."ExpiryDate", '2020-01-01') > b."StartDate" AND a."StartDate" < coalesce(b."ExpiryDate", '2020-01-01'))"},
    {"qualifiers of one group with separate dates",
     R"(SELECT count(*) FROM meas."MeasQual" a JOIN meas."MeasQual" b ON a."MeasQualifierGroup" = b."MeasQualifierGroup"
        WHERE a."ExpiryDate" < b."StartDate")"},
    {"catalog record with its own measure cost",
     R"(SELECT count(*) FROM exante."Implementation" WHERE coalesce("MeasCostID", '') <> '')"},
    {"catalog record taking the measure's cost",
     R"(SELECT count(*) FROM exante."Implementation" i JOIN exante."Measure" m
        ON m."MeasureID" = i."MeasureID" AND m."Version" = i."MeasureVersion"
        WHERE coalesce(i."MeasCostID", '') = '' AND m."MeasCostID" <> '')"},
    {"catalog record with an empty measure cost ID",
     R"(SELECT count(*) FROM exante."Implementation" WHERE "MeasCostID" = '')"},
    {"catalog record without standard cost",
     R"(SELECT count(*) FROM exante."Implementation" i JOIN exante."Measure" m
        ON m."MeasureID" = i."MeasureID" AND m."Version" = i."MeasureVersion"
        WHERE i."StdCostID" = 'None' AND m."StdCostID" IS NOT NULL)"},
    {"catalog record without measure",
     R"(SELECT count(*) FROM exante."Implementation" i WHERE NOT EXISTS (SELECT 1 FROM exante."Measure" m
        WHERE m."MeasureID" = i."MeasureID" AND m."Version" = i."MeasureVersion"))"},
    {"catalog record whose qualifier its measure lacks",
     R"(SELECT count(*) FROM exante."Implementation" i JOIN exante."Measure" m
        ON m."MeasureID" = i."MeasureID" AND m."Version" = i."MeasureVersion"
        WHERE m."MeasQualifierGroup" <> 'None' AND i."MeasQualifier" IS NOT NULL AND NOT EXISTS (
            SELECT 1 FROM meas."MeasQual" q WHERE q."MeasQualifierGroup" = m."MeasQualifierGroup"
            AND q."MeasQualifier" = i."MeasQualifier"))"},
    {"catalog record naming a measure option",
     R"(SELECT count(*) FROM exante."Implementation" i JOIN meas."MeasQual" q ON q."MeasOption" = i."MeasQualifier")"},
    {"catalog record whose cost record is missing",
     R"(SELECT count(*) FROM exante."Implementation" i WHERE i."MeasCostID" <> ''
        AND NOT EXISTS (SELECT 1 FROM exante."MeasureCost" c WHERE c."MeasCostID" = i."MeasCostID"))"},
    {"catalog record without start date",
     R"(SELECT count(*) FROM exante."Implementation" WHERE "StartDate" IS NULL)"},
    {"catalog record of a TARN version",
     R"(SELECT count(*) FROM exante."Implementation" WHERE "Version" LIKE 'TARN%')"},
    {"catalog record of an ExAnte version",
     R"(SELECT count(*) FROM exante."Implementation" WHERE "Version" LIKE 'ExAnte%')"},
    {"catalog record with status NULL",
     R"(SELECT count(*) FROM exante."Implementation" WHERE "Status" IS NULL)"},
    {"catalog record with status Legacy",
     R"(SELECT count(*) FROM exante."Implementation" WHERE "Status" = 'Legacy')"},
    {"direct-install catalog record",
     R"(SELECT count(*) FROM exante."Implementation" WHERE "DelivType" = 'DirInstall')"},
    {"measure with status NULL",
     R"(SELECT count(*) FROM meas."MeasureExt" WHERE "Index" <> 0 AND "Status" IS NULL)"},
    {"cost record of PA Any",
     R"(SELECT count(*) FROM exante."MeasureCost" WHERE "PA" = 'Any' AND "Index" <> 0)"},
    {"cost record for any location with an adjustment type",
     R"(SELECT count(*) FROM exante."MeasureCost" WHERE "BldgLoc" = 'Any' AND length("LocCostAdj") >= 3
        AND upper("LocCostAdj") <> 'NONE')"},
    {"cost record for any delivery type",
     R"(SELECT count(*) FROM exante."MeasureCost" WHERE "DelivType" = 'Any')"},
    {"cost record with a labour category of fewer than 5 characters",
     R"(SELECT count(*) FROM exante."MeasureCost" WHERE length("LaborRate") < 5)"},
    {"cost record with installation constants",
     R"(SELECT count(*) FROM exante."MeasureCost" WHERE "LaborCostConst" > 0)"},
    {"cost types Full and Incremental",
     R"(SELECT count(DISTINCT "CostType") - 1 FROM exante."MeasureCost" WHERE "CostType" IN ('Full', 'Incremental'))"},
    {"impact rows of vintage New", R"(SELECT count(*) FROM exante."EnergyImpact" WHERE "BldgVint" = 'New')"},
    {"impact rows of vintage Ex", R"(SELECT count(*) FROM exante."EnergyImpact" WHERE "BldgVint" = 'Ex')"},
    {"impact rows of vintage Any", R"(SELECT count(*) FROM exante."EnergyImpact" WHERE "BldgVint" = 'Any')"},
    {"impact rows of specific vintages",
     R"(SELECT count(DISTINCT "BldgVint") - 2 FROM exante."EnergyImpact" WHERE "BldgVint" NOT IN ('New', 'Ex', 'Any'))"},
    {"impact rows for every heat-and-cool and heat-only HVAC type",
     R"(SELECT count(DISTINCT "BldgHVAC") - 3 FROM exante."EnergyImpact"
        WHERE "BldgHVAC" IN ('rDXGF', 'rDXHP', 'rNCGF', 'rNCEH'))"},
    {"impact rows for CZ01 to CZ16 and IOU",
     R"(SELECT count(DISTINCT "BldgLoc") - 16 FROM exante."EnergyImpact"
        WHERE "BldgLoc" ~ '^CZ(0[1-9]|1[0-6])$' OR "BldgLoc" = 'IOU')"},
    {"impact rows of PA Any and All",
     R"(SELECT count(DISTINCT "PA") - 1 FROM exante."EnergyImpact" WHERE "PA" IN ('Any', 'All'))"},
    {"impact rows with Flag 0", R"(SELECT count(*) FROM exante."EnergyImpact" WHERE "Flag" = 0)"},
    {"impact rows with Flag 1", R"(SELECT count(*) FROM exante."EnergyImpact" WHERE "Flag" = 1)"},
    {"impact rows with Flag 2", R"(SELECT count(*) FROM exante."EnergyImpact" WHERE "Flag" = 2)"},
    {"impact rows with Flag 3", R"(SELECT count(*) FROM exante."EnergyImpact" WHERE "Flag" = 3)"},
    {"no impact row with Flag 99", R"(SELECT 1 - count(*) FROM exante."EnergyImpact" WHERE "Flag" = 99)"},
    {"impact row without a location description",
     R"(SELECT count(*) FROM exante."EnergyImpact" e WHERE NOT EXISTS (
        SELECT 1 FROM applic."BldgLoc" l WHERE l."BldgLoc" = e."BldgLoc"))"},
    {"labour rates for every labour category of the costs",
     R"(SELECT 1 - count(*) FROM exante."MeasureCost" c WHERE length(c."LaborRate") >= 5
        AND NOT EXISTS (SELECT 1 FROM spt."Labor Rates" r WHERE r."LaborRate" = c."LaborRate"))"},
    {"cost adjustments for every type of the costs at CZ01 to CZ16 and IOU",
     R"(SELECT 1 - count(*) FROM (SELECT DISTINCT "LocCostAdj" FROM exante."MeasureCost"
        WHERE length("LocCostAdj") >= 3 AND upper("LocCostAdj") <> 'NONE') t
        WHERE (SELECT count(*) FROM spt."Cost Adjustments" a WHERE a."AdjustType" = t."LocCostAdj") <> 17
           OR NOT EXISTS (SELECT 1 FROM spt."Cost Adjustments" a WHERE a."AdjustType" = t."LocCostAdj" AND a."BldgLoc" = 'IOU'))"},
    {"NTG rows for every NTG ID of the catalog",
     R"(SELECT 1 - count(*) FROM exante."Implementation" i WHERE NOT EXISTS (
        SELECT 1 FROM costeff."NTG" n WHERE n."NTG" = i."NTG_ID"))"},
    {"GSIA rows for every GSIA ID of the catalog",
     R"(SELECT 1 - count(*) FROM exante."Implementation" i WHERE NOT EXISTS (
        SELECT 1 FROM costeff."GSIA" g WHERE g."GSIA_ID" = i."GSIA_ID"))"},
    {"life records of their own years",
     R"(SELECT count(*) FROM costeff."EUL_basis" WHERE "HOU_cat" = 'None')"},
    {"life records from hours of use with their hours",
     R"(SELECT count(*) FROM costeff."EUL_basis" b WHERE b."HOU_cat" <> 'None'
        AND EXISTS (SELECT 1 FROM costeff."EUL_hou" h WHERE h."HOU_cat" = b."HOU_cat"))"},
    {"plain electric profile ID",
     R"(SELECT count(*) FROM exante."EnergyImpact" e JOIN costeff."ElecImpactProfile" p
        ON p."ElecImpactProfile" = e."ElecImpactProfileID")"},
    {"electric profile ID found only with a PA prefix",
     R"(SELECT count(*) FROM costeff."ElecImpactProfile" p WHERE p."ElecImpactProfile" LIKE 'PGE:%'
        AND NOT EXISTS (SELECT 1 FROM costeff."ElecImpactProfile" q WHERE q."ElecImpactProfile" = substr(p."ElecImpactProfile", 5)))"},
    {"stored CEV rows of a successful run",
     R"(SELECT count(*) FROM costeff."CEV" c JOIN exante."Implementation" i ON i."id" = c.imp_id
        AND i."ImplementationID" = c."ImplementationID" WHERE i."CEVStatus" = 'Success')"},
    {"weight definition words ANY",
     R"(SELECT count(*) FROM meas."InterMeasWtDef" WHERE 'ANY' IN ("PA", "BldgType", "BldgVint", "BldgLoc", "BldgHVAC"))"},
    {"weight definition word ANYEX",
     R"(SELECT count(*) FROM meas."InterMeasWtDef" WHERE "BldgVint" = 'ANYEX')"},
    {"weight definition word HEATCOOL",
     R"(SELECT count(*) FROM meas."InterMeasWtDef" WHERE "BldgHVAC" = 'HEATCOOL')"},
    {"weight definition word HEATONLY",
     R"(SELECT count(*) FROM meas."InterMeasWtDef" WHERE "BldgHVAC" = 'HEATONLY')"},
    {"SKIP weight",
     R"(SELECT count(*) FROM meas."InterMeasWts" WHERE upper("AppFld") = 'SKIP' AND "WtVal" > 0)"},
    {"weight of 0 or less", R"(SELECT count(*) FROM meas."InterMeasWts" WHERE "WtVal" <= 0)"},
    {"weight group for every weighted field",
     R"(SELECT count(DISTINCT "WtField") - 4 FROM meas."InterMeasWtGroup"
        WHERE "WtField" IN ('IOU', 'BldgType', 'BldgVint', 'BldgLoc', 'BldgHVAC'))"},
    {"weights for every weight set", R"(SELECT 1 - count(*) FROM meas."InterMeasWtDef" d WHERE NOT EXISTS (
        SELECT 1 FROM meas."InterMeasWts" w WHERE w."WtSet" = d."WtSet"))"},
    {"withdrawn comment", R"(SELECT count(*) FROM comment."Comments" WHERE "flag" = -1)"},
    {"public and private comments",
     R"(SELECT count(DISTINCT "public") - 1 FROM comment."Comments" WHERE "flag" >= 0)"},
    {"comment with an apostrophe",
     R"(SELECT count(*) FROM comment."Comments" WHERE strpos("comment", '''') > 0)"},
    {"comments on catalog records, measures and costs",
     R"(SELECT count(DISTINCT "table") - 2 FROM comment."Comments" WHERE "table" IN ('Implementation', 'Measure', 'MeasureCost'))"},
    {"a category for every listed comment",
     R"(SELECT 1 - count(*) FROM comment."Comments" c WHERE c."flag" >= 0
        AND NOT EXISTS (SELECT 1 FROM comment."CommentCategory" k WHERE k."flag" = c."flag"))"},
    {"all seven program options on",
     R"(SELECT count(*) - 6 FROM spt."ProgramOptions" WHERE "Enabled" AND "Option" IN ('AddMeasure', 'ScreenOptionsIM',
        'ScreenOptionsXM', 'ScreenOptionsImp', 'ScreenOptionsCom', 'ScreenOptionsCost', 'ScreenOptionsTT'))"},
    {"default help page",
     R"(SELECT count(*) FROM spt.helpconfig WHERE section = 'Default' AND suptable = 'na')"},
    {"help page of a support table",
     R"(SELECT count(*) FROM spt.helpconfig WHERE section = 'Support' AND suptable <> 'na')"},
    {"one support table shown at start",
     R"(SELECT 2 - count(*) FROM spt."SupportTables" WHERE "ShowOnStartup")"},
    {"support table with formatted text", R"(SELECT count(*) FROM spt."SupportTables" WHERE "DisplayHTML")"},
    {"support table in a group named in capitals",
     R"(SELECT count(*) FROM spt."SupportTables" WHERE "Group" = upper("Group"))"},
    {"technology type of State Proposed",
     R"(SELECT count(*) FROM tech."TechType" WHERE "State" = 'Proposed')"},
    {"technology group of State Legacy", R"(SELECT count(*) FROM tech."TechGroup" WHERE "State" = 'Legacy')"},
    {"use category of State Proposed",
     R"(SELECT count(*) FROM tech."UseCategory" WHERE "State" = 'Proposed')"},
    {"use sub-category of State Legacy",
     R"(SELECT count(*) FROM tech."UseSubCategory" WHERE "State" = 'Legacy')"},
    {"building type of State Legacy", R"(SELECT count(*) FROM applic."BldgType" WHERE "State" = 'Legacy')"},
    {"technologies with both scale basis parameters",
     R"(SELECT count(*) FROM tech."Technology" t WHERE
        (SELECT count(*) FROM tech."TechID2Param" p JOIN tech."ParamDefn" d ON d."ID" = p."ParamID"
         WHERE p."TechID" = t."Index" AND d."Code" IN ('Scale_Basis_Value', 'Scale_Basis_Type')) = 2)"},
    {"parameter code with a blank and a slash",
     R"(SELECT count(*) FROM tech."ParamDefn" WHERE "Code" LIKE '% %/%')"},
    {"list parameters with their entries",
     R"(SELECT count(*) FROM tech."ParamDefn" d WHERE d."ValueType" = 'List'
        AND EXISTS (SELECT 1 FROM tech."ParamList" l WHERE l."List" = d."List"))"},
    {"default code technologies",
     R"(SELECT count(*) FROM tech."CodeLtgTech" WHERE length("Code_TechID") >= 4)"},
};

TEST_P(DemoData, EveryCalculationTypeAndValueDomainIsPresent) {
    // EXPECT lets the loop go on after a miss, so one run names all that is absent from the data.
    for (const auto& c : kPresent)
        EXPECT_GE(count(c.sql), 1) << c.what;
    // These statuses must occur both in the catalog and among the measures. NULL has its own
    // entries in kPresent because it cannot be found with an equals sign. The words are pasted
    // between apostrophes and so must not contain any.
    for (const char* status : {"Available", "Proposed", "NotAvailable", "Other"}) {
        EXPECT_GE(count(std::string(R"(SELECT count(*) FROM exante."Implementation" WHERE "Status" = ')") +
                        status + "'"),
                  1)
            << "catalog " << status;
        EXPECT_GE(
            count(std::string(R"(SELECT count(*) FROM meas."MeasureExt" WHERE "Status" = ')") + status + "'"),
            1)
            << "measure " << status;
    }
    // Asked of the catalog records only; the PA values Any and All are covered by entries of
    // kPresent for measures, costs and impact rows.
    for (const char* pa : {"PGE", "SCE", "SDG", "SCG", "Oth"})
        EXPECT_GE(
            count(std::string(R"(SELECT count(*) FROM exante."Implementation" WHERE "PA" = ')") + pa + "'"),
            1)
            << "catalog PA " << pa;
}

// Every select of the interactive-effects union finds rows somewhere in the demo data.
TEST_P(DemoData, InteractiveEffectsMeasuresFeedEverySelectOfTheUnion) {
    // Join conditions between an impact row e and an interactive-effects row i. The first five
    // start from equal keys and replace one field after another by 'Any' on the impact side. The
    // last four deal with vintages for PA 'Any', twice for location 'Any' and twice for equal
    // locations: an impact row of any vintage but New meets an Ex row, and New meets New. An
    // impact row of vintage 2005, say, pairs with Ex there. The order matters, since the position
    // is the number printed on failure.
    const char* const conditions[] = {
        R"(e."BldgType" = i."BldgType" AND e."BldgLoc" = i."BldgLoc" AND e."PA" = i."PA" AND e."BldgVint" = i."BldgVint")",
        R"(e."BldgType" = i."BldgType" AND e."BldgLoc" = i."BldgLoc" AND e."PA" = i."PA" AND e."BldgVint" = 'Any')",
        R"(e."BldgType" = i."BldgType" AND e."BldgLoc" = i."BldgLoc" AND e."PA" = 'Any' AND e."BldgVint" = 'Any')",
        R"(e."BldgType" = i."BldgType" AND e."BldgLoc" = 'Any' AND e."PA" = 'Any' AND e."BldgVint" = 'Any')",
        R"(e."BldgLoc" = 'Any' AND e."BldgType" = 'Any' AND e."PA" = 'Any' AND e."BldgVint" = 'Any')",
        R"(e."BldgType" = i."BldgType" AND e."PA" = 'Any' AND e."BldgLoc" = 'Any' AND e."BldgVint" <> 'New'
           AND i."BldgVint" = 'Ex')",
        R"(e."BldgType" = i."BldgType" AND e."BldgVint" = i."BldgVint" AND e."PA" = 'Any' AND e."BldgLoc" = 'Any'
           AND e."BldgVint" = 'New')",
        R"(e."BldgType" = i."BldgType" AND e."BldgLoc" = i."BldgLoc" AND e."PA" = 'Any' AND e."BldgVint" <> 'New'
           AND i."BldgVint" = 'Ex')",
        R"(e."BldgType" = i."BldgType" AND e."BldgLoc" = i."BldgLoc" AND e."BldgVint" = i."BldgVint" AND e."PA" = 'Any'
           AND e."BldgVint" = 'New')",
    };
    // Lists the impact sets to try with the table each one uses, taking the set of the qualifier
    // before that of the measure. DISTINCT keeps measures that share a set and table from being
    // queried repeatedly. Double quotes in the table name are doubled because the name is placed
    // inside a quoted identifier below.
    const PgResult measures = db.exec(R"(
        SELECT DISTINCT coalesce(q."EnergyImpactID", m."EnergyImpactID"), coalesce(q."Version", m."Version"),
               replace(m."IETableName", '"', '""')
        FROM meas."MeasureExt" m
        LEFT JOIN meas."MeasQual" q ON q."MeasQualifierGroup" = m."MeasQualifierGroup"
        WHERE m."EnImpCalcType" IN ('DirectIE', 'ScaledDirectIE'))");
    ASSERT_TRUE(measures.ok) << measures.message;
    // With too few combinations an empty select would say more about the sample than about the
    // condition; this also stops the test before the loops if nothing was found.
    ASSERT_GE(measures.rows.size(), 3u);
    for (std::size_t select = 0; select < std::size(conditions); ++select) {
        // Summed over all measures: a condition has to find rows for at least one of them, not for
        // each. That is why the measures form the inner loop.
        long found = 0;
        for (const auto& m : measures.rows)
            found += count(std::string(R"(SELECT count(*) FROM exante."EnergyImpact" e JOIN ie.")") + m[2] +
                           "\" i ON " + conditions[select] + R"( WHERE e."EnergyImpactID" = ')" + m[0] +
                           R"(' AND e."Version" = ')" + m[1] + "'");
        // The array index starts at 0 and the printed number at 1.
        EXPECT_GT(found, 0) << "select " << select + 1 << " of the union";
    }
}

// The oversized variant divides by the end-use kWh and kW above pre-existing.
TEST_P(DemoData, OversizedQualifiersHaveNonZeroEndUseImpacts) {
    // Makes sure there are rows to look at, so that the zero expected from the next query cannot
    // come from an empty join.
    EXPECT_GE(count(R"(SELECT count(*) FROM meas."MeasQual" q JOIN exante."EnergyImpact" e
                       ON e."EnergyImpactID" = q."EnergyImpactID" AND e."Version" = q."Version"
                       WHERE strpos(q."MeasQualifier", '_OS') > 0)"),
              100);
    // One zero in either column is enough to count as an offender, since the energy and the demand
    // are each used as a divisor.
    EXPECT_EQ(count(R"(SELECT count(*) FROM meas."MeasQual" q JOIN exante."EnergyImpact" e
                       ON e."EnergyImpactID" = q."EnergyImpactID" AND e."Version" = q."Version"
                       WHERE strpos(q."MeasQualifier", '_OS') > 0 AND (e."APreEUkWh" = 0 OR e."APreEUkW" = 0))"),
              0);
}

// The lives that the cost-effectiveness query derives from hours of use stay within the maximum.
TEST_P(DemoData, LivesFromHoursOfUseStayWithinTheirMaximum) {
    // Repeats the calculation for each pair of basis and hours: value times degradation factor
    // over hours, rounded to one decimal and capped. 40000 x 0.5 / 2500 gives 8.0 years, or 5 if
    // the maximum is 5. The cast is there because PostgreSQL rounds to a number of decimals only
    // for numeric. Rows with 'None' have no hours to divide by.
    const PgResult r = db.exec(R"(
        SELECT min(least(round((b."BasisValue" * b."BasisDegFactor" / h."HOU")::numeric, 1), b."EUL_Max_Yrs"::numeric)),
               max(least(round((b."BasisValue" * b."BasisDegFactor" / h."HOU")::numeric, 1), b."EUL_Max_Yrs"::numeric)),
               bool_and(b."EUL_Max_Yrs" > 0)
        FROM costeff."EUL_basis" b JOIN costeff."EUL_hou" h ON h."HOU_cat" = b."HOU_cat"
        WHERE b."HOU_cat" <> 'None')");
    ASSERT_TRUE(r.ok) << r.message;
    // The shortest life must stay above two years, which would catch hours or factors of the wrong
    // magnitude that the cap cannot hide.
    EXPECT_GT(std::stod(r.at(0, 0)), 2.0);
    // Tests the longest life after capping, so it also fails if a maximum has been set too high
    // and the hours are low enough to reach it.
    EXPECT_LE(std::stod(r.at(0, 1)), 20.0);
    // PostgreSQL sends true as "t". A maximum of zero or less would win in least() and replace the
    // calculated life.
    EXPECT_EQ(r.at(0, 2), "t");
}

// Stored values belong to their catalog records; failed runs stored nothing.
TEST_P(DemoData, StoredValuesBelongToTheirCatalogRecords) {
    // The left join keeps values whose catalog record does not exist. Their record ID is NULL, and
    // IS DISTINCT FROM treats NULL as different from a real ID, so they are reported; with <> the
    // comparison would be NULL and they would slip through. Values of a partial run are allowed.
    expectNoRows(R"(SELECT c."ImplementationID" FROM costeff."CEV" c LEFT JOIN exante."Implementation" i
                    ON i."id" = c.imp_id WHERE i."ImplementationID" IS DISTINCT FROM c."ImplementationID"
                    OR i."CEVStatus" NOT IN ('Success', 'Partial'))",
                 "values without a successful record");
    // Looks from the side of the record and matches by id alone, so a value stored under a failed
    // record is found whatever "ImplementationID" it carries.
    expectNoRows(R"(SELECT i."ImplementationID" FROM exante."Implementation" i WHERE i."CEVStatus" = 'Failed'
                    AND EXISTS (SELECT 1 FROM costeff."CEV" c WHERE c.imp_id = i."id"))",
                 "failed records with values");
}

// A table the client expects to find in the list, with the columns it must return. Names are
// compared exactly, including case and blanks.
struct SupportCase {
    const char* tableName;
    // A lower bound: the statement may return further columns, and their order is free.
    std::vector<std::string> columns;
};

// The support tables the client looks up by name (or label) and the columns it reads there.
const SupportCase kSupportTables[] = {
    {"DeliveryType", {"DeliveryType", "DeliveryTypeDesc"}},
    {"MeasAppType", {"MeasAppType", "MeasAppTypeDesc"}},
    {"PA", {"PA", "PADesc"}},
    {"NTG", {"NTG", "NTGR_kWh", "NTG_Measure_Type"}},
    {"GSIA", {"GSIA_ID", "GSIAValue", "Description"}},
    {"EUL", {"EUL_ID", "EUL_Yrs", "RUL_Yrs", "Description"}},
    {"MeasQual", {"MeasQualifierGroup", "Comment"}},
    {"SupportedAppType", {"SupportedAppType", "SupportedAppTypeDesc"}},
    {"MeasImpactCalcType", {"MeasImpactCalcType", "MeasImpactCalcDesc", "HTMLtext"}},
    {"NormUnit", {"NormUnit", "NormUnitDesc"}},
    {"BldgHVAC", {"BldgHVAC", "BldgHVACDesc"}},
    {"MeasQualDesc", {"MeasQualifier", "MeasQualifierDesc"}},
    {"Labor Rates", {"LaborRate", "BaseLaborRate"}},
    {"Cost Adjustments", {"AdjustType", "BldgLoc", "MatlMult", "LaborMult"}},
};

// Each listed statement loads its table for the public account; the tables looked up by name
// return the columns the look-ups read.
TEST_P(DemoData, SupportTableStatementsLoadTheirTables) {
    // The statements are run under the public account and not through db, so that a table this
    // account may not read shows up here.
    const PgSession publicUser(
        conninfo(QString::fromLatin1(GetParam()), "rezavavev", demoAccount("PublicPassword")));
    ASSERT_TRUE(publicUser.connected()) << publicUser.error();
    // The list is read by the public account as well. Its order decides which statement is
    // reported if several fail, since the loop below stops at the first.
    const PgResult list = publicUser.exec(R"(SELECT "TableName", "SQL", "Label" FROM spt."SupportTables"
                                             ORDER BY "Group", "Order" DESC)");
    ASSERT_TRUE(list.ok) << list.message;
    std::map<std::string, std::vector<std::string>> loadedColumns;
    for (const auto& row : list.rows) {
        // Runs the statement stored in the row as it stands. An error ends the test, whereas a
        // table without rows is only noted and its columns are still recorded.
        const PgResult table = publicUser.exec(row[1]);
        ASSERT_TRUE(table.ok) << row[0] << ": " << table.message;
        EXPECT_FALSE(table.rows.empty()) << row[0];
        // Keeps the column names the statement returned, not those of the table, because a
        // statement may select or rename columns. For a name listed twice the last row counts.
        loadedColumns[row[0]] = table.columns;
    }
    for (const auto& c : kSupportTables) {
        // Must come before the lookup with [], which would insert an empty entry for an unknown
        // name and then report each column as lacking.
        ASSERT_TRUE(loadedColumns.count(c.tableName)) << c.tableName << " is not listed";
        const auto& got = loadedColumns[c.tableName];
        for (const auto& column : c.columns)
            EXPECT_NE(std::find(got.begin(), got.end(), column), got.end())
                << c.tableName << " lacks " << column;
    }
    // These two labels must each occur exactly once, as a lookup by label would otherwise be
    // ambiguous; a count of two fails just like zero.
    for (const char* label : {"Labor Rates", "Cost Adjustments"})
        EXPECT_EQ(
            count(std::string(R"(SELECT count(*) FROM spt."SupportTables" WHERE "Label" = ')") + label + "'"),
            1)
            << label;
}

// The register lets this program run without a message: its row is the latest one.
TEST_P(DemoData, VersionRegisterHasThisProgramAsTheLatestVersion) {
    // Sorted by "index", so the last row is the latest entry. Without the ORDER BY the server may
    // return the rows in any order and the checks on front and back would be meaningless.
    const PgResult r = db.exec(R"(SELECT "version", "compindex" FROM spt."rezavavev" ORDER BY "index")");
    ASSERT_TRUE(r.ok) << r.message;
    // front and back need a row to exist, and the last comparison needs two different ones.
    ASSERT_GE(r.rows.size(), 2u);
    // The number is written out here, so a newer row at the end of the register requires this line
    // to change along with it.
    EXPECT_EQ(r.rows.back()[0], "2.4.7");
    EXPECT_NE(r.rows.front()[1], r.rows.back()[1]) << "older layouts are registered too";
}

// Pairs a reviewer with the rights expected of them.
struct ReviewerCase {
    QString user;
    // The digits follow the order in which the query joins the columns: "011" means the user may
    // not write but may read, including all comments.
    const char* rights; // CanWriteCom, CanReadCom, CanReadAllCom as 1 or 0
};

// The reviewer rights of the demo, as the view of the role memberships shows them; the table of
// handed-over log-ins and any password column are gone.
TEST_P(DemoData, ReviewerTableHoldsTheDemoRights) {
    // Built inside the test, so demoReviewer is called when the test runs and not during static
    // initialisation.
    const ReviewerCase cases[] = {
        {demoReviewer("WriterUser"), "111"},    {demoReviewer("ProxyUser"), "110"},
        {demoReviewer("HalfProxyUser"), "011"}, {demoReviewer("ReaderUser"), "010"},
        {QStringLiteral("TARNop"), "011"},
    };
    for (const auto& c : cases) {
        // Turns the three booleans into one string: true, true, false becomes "110". The first
        // needs the cast to text, because || has no form for two integers; after that the integers
        // are appended to text.
        const PgResult r =
            db.exec(R"(SELECT "CanWriteCom"::int::text || "CanReadCom"::int || "CanReadAllCom"::int
                                      FROM config."Commenters" WHERE "User" = $1)",
                    {c.user.toStdString()});
        // Exactly one row: a missing reviewer would leave nothing for at(0, 0) to read, and two
        // rows would leave it open which rights apply.
        ASSERT_EQ(r.rows.size(), 1u) << c.user.toStdString();
        EXPECT_EQ(r.at(0, 0), c.rights) << c.user.toStdString();
    }
    // The account that the support-table test connects with must not appear among the reviewers.
    EXPECT_EQ(db.exec(R"(SELECT count(*) FROM config."Commenters" WHERE "User" = 'rezavavev')").scalar(),
              "0");
    // to_regclass gives NULL for a table that does not exist, where naming the table in a query
    // would raise an error. The inner quotes keep the capitals of the name.
    EXPECT_EQ(db.exec(R"(SELECT to_regclass('config."LogInAccounts"') IS NULL)").scalar(), "t");
    // ILIKE ignores case and the percent signs allow text on both sides, so a name such as
    // UserPassword would be found. The information schema shows only columns the session's user
    // has access to, so this has to run with sufficient rights.
    EXPECT_EQ(db.exec(R"(SELECT count(*) FROM information_schema.columns
                         WHERE table_schema = 'config' AND column_name ILIKE '%password%')")
                  .scalar(),
              "0");
}

// The preliminary review database also holds proposed data and fills the review columns.
TEST_P(DemoData, ReviewDataOnlyInThePreliminaryDatabase) {
    // Converted to std::string because == on two const char* would compare addresses and not the
    // text.
    const bool review = std::string(GetParam()) == "currentbp";
    // Comparing two booleans checks both directions at once: currentbp must have at least one such
    // measure and exante none. The two checks that follow work the same way.
    EXPECT_EQ(count(R"(SELECT count(*) FROM meas."MeasureExt" WHERE "MeasureID" LIKE 'PROPLED-%')") > 0,
              review);
    EXPECT_EQ(count(R"(SELECT count(*) FROM exante."Implementation" WHERE "ReviewStatus" IS NOT NULL)") > 0,
              review);
    EXPECT_EQ(count(R"(SELECT count(*) FROM meas."MeasureExt" WHERE "ReviewComment" IS NOT NULL)") > 0,
              review);
}

// Runs each DemoData test twice, once per database, and both must already exist and be loaded. The
// DemoGenerator tests take no parameter: they run once and build their own databases.
INSTANTIATE_TEST_SUITE_P(BothDatabases, DemoData, ::testing::Values("exante", "currentbp"));

} // namespace
} // namespace vanto::test
