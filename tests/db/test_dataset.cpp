/*
 * Exercises a data set against a scratch PostgreSQL database: reading, moving, sorting, filtering,
 * editing and saving rows. The base fixture rebuilds one table from the same five rows before a
 * test body runs, so the expected values below can be written out literally. Edits are collected
 * in the data set and reach the server with applyUpdates(); what was really committed is then read
 * over a second connection, which cannot see an open transaction. The later fixture puts a second
 * data set behind a proxy, breaks the link around a save, reconnects the same Connection object
 * and saves again, while the direct connection prepares and inspects the table.
 */
#include "db/dataset.h"
#include "db/read_only.h"
#include "db/scratch_db.h"
#include "grid/row_bookmark.h"
#include "support/fault_proxy.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vanto;
using namespace vanto::test;

namespace {

// A small impact-like table: mixed-case names, every column type the program reads, NULLs,
// texts differing only in case, and a CHECK constraint for failing saves.
const char* const kFixture = R"sql(
DROP TABLE IF EXISTS ds."Impact";
CREATE SCHEMA IF NOT EXISTS ds;
CREATE TABLE ds."Impact" (
    "Index" serial PRIMARY KEY,
    "EnergyImpactID" text NOT NULL,
    "PA" text,
    "BldgVint" text,
    "Active" boolean,
    "StartDate" date,
    "LastMod" timestamp,
    "Stamp" timestamptz,
    "APreWBkWh" float8 CHECK ("APreWBkWh" >= 0),
    "Cost" numeric(20,4),
    "Flag" integer);
INSERT INTO ds."Impact" ("EnergyImpactID", "PA", "BldgVint", "Active", "StartDate", "LastMod", "Stamp",
                         "APreWBkWh", "Cost", "Flag") VALUES
 ('EI-1', 'PGE', 'New', true,  '2016-01-31', '2016-01-31 13:45:10.25', '2016-01-31 12:00:00+00', 0.1,  1234567890123456.7891, 1),
 ('EI-1', 'pge', 'Ex',  false, '2015-06-01', NULL,                      NULL,                     2.5,  9.5,                   2),
 ('EI-1', 'SCE', 'New', NULL,  NULL,         '2015-06-01 00:00:00',     NULL,                     NULL, NULL,                  NULL),
 ('EI-2', 'PGE', 'Ex',  true,  '2017-12-31', NULL,                      NULL,                     -0,   -5.5,                  3),
 ('ei-2', 'SDG', 'Any', false, '2016-02-29', NULL,                      NULL,                     1e-5, 10,                    2);
)sql";

// Gives a test body an open data set with the first row current. Positions are zero-based while
// "Index" starts at 1, so with the loaded order recordAt(2) is the row whose "Index" is 3.
class DataSetTest : public ::testing::Test {
protected:
    // Dropping and recreating the table also restarts the serial behind "Index". Tests that expect
    // the next inserted row to get number 6 depend on that.
    void SetUp() override {
        connectScratch(conn);
        // Keeps the notices of DROP ... IF EXISTS and CREATE SCHEMA IF NOT EXISTS out of the test
        // output.
        conn.exec("SET client_min_messages = warning");
        // The script is cut at a semicolon followed by a line break, so a new fixture statement
        // must end that way and must not contain that pair inside a literal or a function body.
        for (const QString& statement : QString(kFixture).split(";\n", Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                conn.exec(statement);
        ds.setConnection(&conn);
        ds.clearSql();
        // The ORDER BY fixes the row order. Without it the server may return rows in whatever
        // order it likes, and the checks by position would not be stable.
        ds.addSql("SELECT * FROM ds.\"Impact\"");
        ds.addSql("ORDER BY \"Index\"");
        ds.open();
    }

    // Collects one column in the order currently visible, so sort, filter, deleted and appended
    // rows all show in the result. It reads by record through recordAt() and therefore does not
    // move the current row.
    QStringList column(const QString& name) {
        QStringList values;
        for (int row = 0; row < ds.recordCount(); ++row)
            values.append(ds.field(name).asString(ds.recordAt(row)));
        return values;
    }

    // What another session sees in the table.
    QString tableAsSeenByOthers(const QString& columns = "\"PA\"") {
        // A fresh session sees committed rows only, which is what tells a finished save from one
        // still inside a transaction. The list is ordered by "Index", whatever sort the data set
        // has. string_agg skips NULL, so callers that want such rows listed must pass an
        // expression with coalesce.
        Connection other;
        connectScratch(other);
        return other
            .queryValue("SELECT string_agg(" + columns + ", ',' ORDER BY \"Index\") FROM ds.\"Impact\"")
            .toString();
    }

    // Declared before ds because ds is given its address: members are destroyed in reverse order,
    // so the connection outlives the data set.
    Connection conn;
    DataSet ds;
};

} // namespace

TEST_F(DataSetTest, FieldsKeepServerNamesAndTypes) {
    // Listed in the order of the CREATE TABLE columns, since the loop compares by position.
    const std::vector<std::pair<QString, FieldType>> expected = {
        {"Index", FieldType::Integer},    {"EnergyImpactID", FieldType::Text},
        {"PA", FieldType::Text},          {"BldgVint", FieldType::Text},
        {"Active", FieldType::Boolean},   {"StartDate", FieldType::Date},
        {"LastMod", FieldType::DateTime}, {"Stamp", FieldType::DateTime},
        {"APreWBkWh", FieldType::Float},  {"Cost", FieldType::Numeric},
        {"Flag", FieldType::Integer}};
    // Fatal on purpose: with more fields than expected entries, the loop below would index past
    // the end of the vector.
    ASSERT_EQ(ds.fieldCount(), static_cast<int>(expected.size()));
    for (int c = 0; c < ds.fieldCount(); ++c) {
        EXPECT_EQ(ds.fields()[c].name, expected[c].first);
        EXPECT_EQ(ds.fields()[c].type, expected[c].second) << expected[c].first.toStdString();
    }
    EXPECT_EQ(ds.fieldIndex("PA"), 2);
    EXPECT_EQ(ds.fieldIndex("pa"), -1) << "field names are matched exactly";
    // The two lookups report an unknown name differently: fieldIndex() returns -1, field() throws.
    EXPECT_THROW(ds.field("energyimpactid"), std::out_of_range);
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST_F(DataSetTest, ValuesReadAsEachTypeAndNullsReadAsEmpty) {
    // Row 1 has a value in each column. The steps below go on to row 2 (false and a NULL
    // timestamp), row 3 (mostly NULL) and row 5.
    ds.first();
    EXPECT_TRUE(ds.field("Active").asBoolean());
    EXPECT_EQ(ds.field("Active").asString(), "True");
    EXPECT_EQ(ds.field("StartDate").asDate(), QDate(2016, 1, 31));
    EXPECT_EQ(ds.field("StartDate").asString(), "2016-01-31");
    // The fixture's 13:45:10.25 is a quarter second, hence 250 milliseconds here.
    EXPECT_EQ(ds.field("LastMod").asDateTime(), QDateTime(QDate(2016, 1, 31), QTime(13, 45, 10, 250)));
    // Compared in UTC so that the result does not depend on the time zone of the machine or the
    // session.
    EXPECT_EQ(ds.field("Stamp").asDateTime().toUTC(),
              QDateTime(QDate(2016, 1, 31), QTime(12, 0), QTimeZone::utc()));
    EXPECT_EQ(ds.field("APreWBkWh").asFloat(), 0.1);
    EXPECT_EQ(ds.field("APreWBkWh").asString(), "0.1");
    EXPECT_EQ(ds.field("Cost").asString(), "1234567890123456.7891") << "numeric kept exact";
    // A double near 1.2e15 moves in steps of 0.25, so the nearest one to this number is
    // 1234567890123456.75. The string check above is what proves the digits were kept; this one
    // proves only a correct conversion.
    EXPECT_DOUBLE_EQ(ds.field("Cost").asFloat(), 1234567890123456.7891);
    EXPECT_EQ(ds.field("Flag").asInteger(), 1);
    EXPECT_EQ(ds.field("Flag").value(), QVariant::fromValue<qlonglong>(1));

    ds.next();
    EXPECT_FALSE(ds.field("Active").asBoolean());
    // asBoolean() returning false is not enough to tell a stored false from a NULL, so isNull() is
    // checked as well.
    EXPECT_FALSE(ds.field("Active").isNull());
    // The column is numeric(20,4), so the server pads 9.5 to four decimals and the text keeps
    // them.
    EXPECT_EQ(ds.field("Cost").asString(), "9.5000");
    EXPECT_TRUE(ds.field("LastMod").isNull());

    ds.next();
    for (const char* name : {"Active", "StartDate", "Stamp", "APreWBkWh", "Cost", "Flag"}) {
        const Field f = ds.field(name);
        EXPECT_TRUE(f.isNull()) << name;
        EXPECT_EQ(f.asString(), "") << name;
        EXPECT_FALSE(f.value().isValid()) << name;
    }
    // On a NULL the typed readers return a neutral value instead of throwing: 0, 0.0 and an
    // invalid date. A caller that must tell NULL from zero has to ask isNull().
    EXPECT_EQ(ds.field("Flag").asInteger(), 0);
    EXPECT_EQ(ds.field("APreWBkWh").asFloat(), 0.0);
    EXPECT_FALSE(ds.field("StartDate").asDate().isValid());
    EXPECT_THROW(ds.field("PA").asInteger(), std::invalid_argument) << "'SCE' is not a number";

    ds.last();
    EXPECT_EQ(ds.field("StartDate").asDate(), QDate(2016, 2, 29));
    EXPECT_EQ(ds.field("Cost").asString(), "10.0000");
    EXPECT_EQ(ds.field("APreWBkWh").asFloat(), 1e-5);
}

TEST_F(DataSetTest, NavigationWalksRowsAndEndsAtEof) {
    QStringList seen;
    // The usual loop: next() on the last row sets eof() but leaves that row current, which is why
    // recNo() is 4 afterwards and not 5.
    for (ds.first(); !ds.eof(); ds.next())
        seen.append(ds.field("PA").asString());
    EXPECT_EQ(seen, QStringList({"PGE", "pge", "SCE", "PGE", "SDG"}));
    EXPECT_EQ(ds.recNo(), 4);
    // last() sets eof() too, although a row is current. prior() then steps from position 3 + 1
    // back to 3, the row with "Index" 4.
    ds.last();
    EXPECT_TRUE(ds.eof());
    ds.prior();
    EXPECT_EQ(ds.field("EnergyImpactID").asString(), "EI-2");
    ds.setRecNo(1);
    EXPECT_EQ(ds.field("PA").asString(), "pge");
    // Positions run from 0 to 4 for five rows, so 5 is the first one out of range.
    EXPECT_THROW(ds.setRecNo(5), std::out_of_range);
}

TEST_F(DataSetTest, LocateMatchesSeveralFieldsExactlyAndMakesTheRowCurrent) {
    // The values pair up with the names in the field list by position. Zero can stand for "none"
    // because the serial starts at 1.
    struct Case {
        QString fields;
        QVariantList values;
        int expectedIndex; // "Index" of the found row, 0 when none
    };
    // Beyond plain hits, the cases pin down the matching rules: spaces around the separator are
    // ignored, a prefix such as "PG" does not match, an invalid QVariant matches NULL, and a
    // numeric is found both by its text "9.5000" and by the number 9.5. PGE with Flag 3 must pass
    // over row 1, which matches in PA alone, and reach row 4.
    const Case cases[] = {
        {"EnergyImpactID;PA", {"EI-1", "pge"}, 2},
        {"EnergyImpactID;PA", {"EI-1", "PGE"}, 1},
        {"EnergyImpactID;PA", {"EI-1", "Pge"}, 0},
        {"EnergyImpactID;PA", {"ei-1", "PGE"}, 0},
        {"EnergyImpactID ; BldgVint", {"ei-2", "Any"}, 5},
        {"PA;Flag", {"PGE", 3}, 4},
        {"PA;Flag", {"SCE", QVariant()}, 3},
        {"Active;StartDate", {false, QDate(2016, 2, 29)}, 5},
        {"Cost", {"9.5000"}, 2},
        {"Cost", {9.5}, 2},
        {"APreWBkWh", {2.5}, 2},
        {"PA", {"PG"}, 0},
    };
    for (const Case& c : cases) {
        // Starting from the row with "Index" 3 checks two things: hits in rows 1 and 2 show that
        // the search is not limited to the rows ahead, and a miss must leave row 3 current.
        ds.setRecNo(2);
        const bool found = ds.locate(c.fields, c.values);
        EXPECT_EQ(found, c.expectedIndex != 0) << c.fields.toStdString();
        EXPECT_EQ(ds.field("Index").asInteger(), found ? c.expectedIndex : 3)
            << c.fields.toStdString() << ": current row";
    }
    // Bad arguments throw rather than count as a miss: an unknown field name, then fewer values
    // than fields.
    EXPECT_THROW(ds.locate("PA;Nope", {"PGE", 1}), std::out_of_range);
    EXPECT_THROW(ds.locate("PA;Flag", {"PGE"}), std::invalid_argument);
}

TEST_F(DataSetTest, SortKeyListsOrderRowsWithNullFirstAndStableTies) {
    struct Case {
        QString keys;
        QStringList indexes;
    };
    // Worked example for "BldgVint;Flag DESC": Any gives row 5; Ex holds rows 2 and 4 with flags 2
    // and 3, so 4 comes first; New holds rows 1 and 3 with flags 1 and NULL, and as NULL counts as
    // lowest it goes last when descending. Semicolon and comma both separate keys, DESC is read in
    // either case, and an empty list restores the loaded order.
    const Case cases[] = {
        {"PA", {"1", "4", "3", "5", "2"}},      // byte order: upper case before lower case
        {"PA DESC", {"2", "5", "3", "1", "4"}}, // equal keys keep their loaded order
        {"BldgVint;Flag DESC", {"5", "4", "2", "1", "3"}},
        {"BldgVint,Flag desc", {"5", "4", "2", "1", "3"}},
        {"Flag", {"3", "1", "2", "5", "4"}}, // NULL before every number
        {"Active DESC;StartDate", {"1", "4", "2", "5", "3"}},
        {"Cost", {"3", "4", "2", "5", "1"}}, // by value: 9.5 before 10, unlike their texts
        {"", {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        // The cases run on one data set, so each sort starts from the previous view. Ties must
        // still follow the loaded order: before "Flag" the view has 5 ahead of 2, yet these rows,
        // both with flag 2, must come out as 2, 5.
        ds.setIndexFieldNames(c.keys);
        EXPECT_EQ(column("Index"), c.indexes) << c.keys.toStdString();
    }
    EXPECT_THROW(ds.setIndexFieldNames("PA;Nope"), std::out_of_range);
}

TEST_F(DataSetTest, SortKeepsTheCurrentRecordAndRowAccessLeavesItAlone) {
    // SDG is the last row as loaded, at position 4. Sorted by PA the rows read PGE, PGE, SCE, SDG,
    // pge, so the same record moves to position 3.
    ASSERT_TRUE(ds.locate("PA", QVariant("SDG")));
    ds.setIndexFieldNames("PA");
    EXPECT_EQ(ds.field("PA").asString(), "SDG");
    EXPECT_EQ(ds.recNo(), 3);
    // recordAt() turns a visible position into a record, and the readers take that record.
    // Position and record are different things once a sort or filter is active.
    EXPECT_EQ(ds.asString(ds.recordAt(0), ds.fieldIndex("PA")), "PGE");
    EXPECT_EQ(ds.field("PA").asString(ds.recordAt(4)), "pge");
    EXPECT_EQ(ds.field("PA").asString(), "SDG") << "reading other rows moved the current row";
}

TEST_F(DataSetTest, FilterSwitchesOnAndOffAndCombinesCallbackAndExpression) {
    // The callback answers through its accept argument and reads the row by the record it is
    // given, not through the current row.
    ds.setOnFilterRecord([](const DataSet& d, int record, bool& accept) {
        accept = d.field("EnergyImpactID").asString(record) == "EI-1";
    });
    EXPECT_EQ(ds.recordCount(), 5) << "the callback acts only while filtered";
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(column("PA"), QStringList({"PGE", "pge", "SCE"}));

    // The text is only compared here as filterText(); the rows are chosen by the predicate passed
    // with it. With the callback still set a row must pass both: rows 1 to 3 have EI-1, and of
    // these 1 and 3 have New. The view changes at once because filtering is already on.
    ds.setFilter("BldgVint = New",
                 [](const DataSet& d, int record) { return d.field("BldgVint").asString(record) == "New"; });
    EXPECT_EQ(ds.filterText(), "BldgVint = New");
    EXPECT_EQ(column("Index"), QStringList({"1", "3"}));
    ds.last();
    EXPECT_EQ(ds.field("PA").asString(), "SCE");
    EXPECT_FALSE(ds.locate("PA", QVariant("SDG"))) << "locate sees only the visible rows";

    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.field("PA").asString(), "SCE") << "the current record survives the switch";
    // With callback and predicate both removed, switching the filter on must let every row through
    // instead of hiding them all.
    ds.setOnFilterRecord({});
    ds.setFilter({}, {});
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST_F(DataSetTest, AfterScrollIsMutedWhileControlsAreDisabledAtAnyDepth) {
    int scrolls = 0, resets = 0;
    QObject::connect(&ds, &DataSet::afterScroll, [&scrolls] { ++scrolls; });
    QObject::connect(&ds, &DataSet::viewChanged, [&resets] { ++resets; });
    ds.next();
    EXPECT_EQ(scrolls, 1);

    // Two nested disables: the first enable brings the depth from 2 to 1 and must change nothing,
    // the second reaches 0 and sends a single viewChanged. The three moves made in between are not
    // counted as scrolls.
    ds.disableControls();
    ds.disableControls();
    ds.next();
    ds.enableControls();
    EXPECT_TRUE(ds.controlsDisabled());
    ds.next();
    ds.locate("PA", QVariant("SDG"));
    EXPECT_EQ(scrolls, 1) << "scrolls while disabled";
    EXPECT_EQ(resets, 0);
    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(scrolls, 1) << "enabling does not replay scrolls";
    EXPECT_EQ(resets, 1) << "bound controls are refreshed once";
    ds.first();
    EXPECT_EQ(scrolls, 2);

    // The depth is already 0 here. If this call took it below zero, a later disable would only
    // bring it back to 0 and mute nothing.
    ds.enableControls();
    ds.next();
    EXPECT_EQ(scrolls, 3) << "an extra enable must not unbalance the count";
}

TEST_F(DataSetTest, OpenOfAFailingStatementLeavesTheDataSetClosed) {
    ds.close();
    // Valid SQL that fails when the server evaluates it, so the error comes from running the
    // statement and not from its syntax.
    ds.setSql("SELECT 1/0 AS x");
    EXPECT_THROW(ds.open(), DbError);
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(ds.recordCount(), 0);
    ds.setSql("SELECT $1::text AS v");
    // The value is bound to $1 and not pasted into the text, so its quote needs no escaping.
    ds.setParams({"param's"});
    ds.open();
    EXPECT_EQ(ds.field("v").asString(), "param's");

    // Statements are built with a closing "; " as the impact query is.
    ds.clearSql();
    ds.addSql("SELECT \"PA\" FROM ds.\"Impact\"");
    ds.addSql("ORDER BY \"PA\"; ");
    ds.open();
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST_F(DataSetTest, RefreshSeesNewRowsAndKeepsThePosition) {
    ds.setRecNo(3);
    // The new row gets "Index" 6 and sorts last, so the row at position 3 is still the same one
    // after the refresh.
    conn.exec("INSERT INTO ds.\"Impact\" (\"EnergyImpactID\", \"PA\") VALUES ('EI-3', 'SCG')");
    int scrolls = 0;
    // Connected after setRecNo(), so the count covers the scroll of refresh() alone.
    QObject::connect(&ds, &DataSet::afterScroll, [&scrolls] { ++scrolls; });
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(scrolls, 1);
    // A pending edit blocks refresh() with an exception. The edit has to survive the refused call,
    // so it is read again below.
    ds.setFieldValue("PA", "XXX");
    EXPECT_THROW(ds.refresh(), std::logic_error) << "refresh would drop the pending edit";
    EXPECT_EQ(ds.field("PA").asString(), "XXX");
}

// Large enough to cross the storage chunks (65,536 rows) and the dictionary code widths.
TEST_F(DataSetTest, LargeResultsKeepEveryValue) {
    ds.close();
    // "label" is different in every row, while "few" has 300 distinct texts plus NULL. That is
    // more than one byte can number, yet the values repeat throughout the result.
    ds.setSql("SELECT g AS n, 'text ' || g AS label, (g % 3 = 0) AS third, g * 0.5::float8 AS half,"
              " CASE WHEN g % 7 = 0 THEN NULL ELSE 'v' || (g % 300) END AS few,"
              " date '2000-01-01' + g AS day FROM generate_series(0, 139999) g");
    ds.open();
    ASSERT_EQ(ds.recordCount(), 140000);
    // Samples sit on both sides of the 256 and 65,536 limits; 131072 is twice 65,536 and so begins
    // a third block of that size. Halves are exact in binary, so the float check can use plain
    // equality.
    for (int record : {0, 255, 256, 65535, 65536, 65537, 131072, 139999}) {
        EXPECT_EQ(ds.field("n").asInteger(record), record);
        EXPECT_EQ(ds.field("label").asString(record), "text " + QString::number(record));
        EXPECT_EQ(ds.field("third").asBoolean(record), record % 3 == 0);
        EXPECT_EQ(ds.field("half").asFloat(record), record * 0.5);
        EXPECT_EQ(ds.field("few").isNull(record), record % 7 == 0);
        // Record 0 is the one NULL among the samples. For 65536 the remainder by 7 is 2, so a text
        // is present, and the remainder by 300 is 136, giving "v136".
        const QString few = record % 7 == 0 ? QString() : "v" + QString::number(record % 300);
        EXPECT_EQ(ds.field("few").asString(record), few);
        EXPECT_EQ(ds.field("day").asDate(record), QDate(2000, 1, 1).addDays(record));
    }
    ASSERT_TRUE(ds.locate("label", QVariant("text 123456")));
    EXPECT_EQ(ds.field("n").asInteger(), 123456);
    ds.setIndexFieldNames("n DESC");
    ds.first();
    EXPECT_EQ(ds.field("n").asInteger(), 139999);
}

TEST_F(DataSetTest, FailedSaveLeavesTableAndPendingChangesAsTheyWere) {
    // Names the table to write, the key that identifies a row, and the columns to save. "Index" is
    // left out of the column list because the server assigns it.
    ds.setUpdateTarget("ds.Impact", "Index", {"EnergyImpactID", "PA", "APreWBkWh"});
    ds.setFieldValue("PA", "SCG");                               // row 1: valid
    // setValue() edits by record, so the row need not be current. The data set accepts -1 because
    // it is a valid float; the CHECK is known to the server alone.
    ds.setValue(ds.recordAt(1), ds.fieldIndex("APreWBkWh"), -1); // row 2: violates the CHECK
    ds.deleteRecord(ds.recordAt(2));
    // Values follow the column order and may stop early. The invalid QVariant leaves "Index" open
    // for the server. The returned record number is kept because it still identifies the row after
    // the save.
    const int added = ds.appendRecord({QVariant(), "EI-9", "Oth"});
    // Joining a text with NULL yields NULL, which string_agg would skip, so coalesce keeps rows
    // without a value in the comparison.
    const QString before = tableAsSeenByOthers("\"PA\" || ':' || coalesce(\"APreWBkWh\"::text, '-')");

    try {
        ds.applyUpdates();
        FAIL() << "the constraint violation was not reported";
    } catch (const DbError& e) {
        // 23514 is the SQLSTATE for a violated CHECK constraint, passed on unchanged from the
        // server.
        EXPECT_EQ(e.code(), "23514");
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(tableAsSeenByOthers("\"PA\" || ':' || coalesce(\"APreWBkWh\"::text, '-')"), before);
    EXPECT_FALSE(conn.inTransaction());
    // The rollback on the server must not touch the client side: the edits, the deletion and the
    // appended row all have to remain for another attempt.
    EXPECT_TRUE(ds.hasPendingUpdates());
    EXPECT_EQ(ds.updateStatus(ds.recordAt(0)), UpdateStatus::Modified);
    EXPECT_EQ(ds.updateStatus(added), UpdateStatus::Inserted);
    EXPECT_EQ(column("PA"), QStringList({"SCG", "pge", "PGE", "SDG", "Oth"}));
    EXPECT_EQ(ds.field("APreWBkWh").asFloat(ds.recordAt(1)), -1.0);
    // Five loaded, one deleted, one appended: the count follows the pending state, not the table.
    EXPECT_EQ(ds.recordCount(), 5);

    // Once the bad value is fixed the same pending changes save.
    ds.setValue(ds.recordAt(1), ds.fieldIndex("APreWBkWh"), 7.25);
    ds.applyUpdates();
    EXPECT_FALSE(ds.hasPendingUpdates());
    EXPECT_EQ(ds.updateStatus(added), UpdateStatus::Unmodified);
    // The fixture's -0 is an exact number before it is stored as float8, so it prints as 0; 1e-5
    // prints as 1e-05.
    EXPECT_EQ(tableAsSeenByOthers("\"PA\" || ':' || coalesce(\"APreWBkWh\"::text, '-')"),
              "SCG:0.1,pge:7.25,PGE:0,SDG:1e-05,Oth:-");
    ds.refresh();
    EXPECT_EQ(column("EnergyImpactID"), QStringList({"EI-1", "EI-1", "EI-2", "ei-2", "EI-9"}));
}

TEST_F(DataSetTest, CancelUpdatesRestoresTheLoadedRows) {
    ds.setIndexFieldNames("PA");
    // This edits the sort column, so the restored rows must come back with their old values and
    // also in the order of the sort key, which stays in force. No update target is set, as
    // cancelling writes nothing.
    ds.setFieldValue("PA", "ZZZ");
    ds.deleteRecord(ds.recordAt(4));
    ds.appendRecord({QVariant(), "EI-9", "AAA"});
    EXPECT_EQ(ds.recordCount(), 5);
    ds.cancelUpdates();
    EXPECT_FALSE(ds.hasPendingUpdates());
    EXPECT_EQ(column("PA"), QStringList({"PGE", "PGE", "SCE", "SDG", "pge"}));
    EXPECT_EQ(tableAsSeenByOthers(), "PGE,pge,SCE,PGE,SDG");
}

TEST_F(DataSetTest, SaveOfARowChangedMeanwhileFailsInsteadOfPassingAsDone) {
    // With two key fields a row must still match both loaded values to be updated. The quoted
    // table name is accepted here just like the plain ds.Impact elsewhere.
    ds.setUpdateTarget("ds.\"Impact\"", "Index;EnergyImpactID");
    ds.setFieldValue("PA", "SCG");
    ds.last();
    ds.setFieldValue("Flag", 9);
    // Row 5 was loaded with the key 5 and 'ei-2'. After this statement no row matches that pair,
    // so its update affects nothing although the SQL itself succeeds.
    conn.exec("UPDATE ds.\"Impact\" SET \"EnergyImpactID\" = 'moved' WHERE \"Index\" = 5");
    try {
        ds.applyUpdates();
        FAIL() << "an update that hit no row was taken as saved";
    } catch (const DbError& e) {
        // 02000 is the SQLSTATE for "no data". Row 1 would have saved on its own; the unchanged
        // table below shows that the save is all or nothing.
        EXPECT_EQ(e.code(), "02000");
    }
    EXPECT_TRUE(ds.hasPendingUpdates());
    EXPECT_EQ(tableAsSeenByOthers(), "PGE,pge,SCE,PGE,SDG") << "the first update was rolled back";
}

TEST_F(DataSetTest, SaveInsideTheCallersTransactionUsesASavepoint) {
    ds.setUpdateTarget("ds.Impact", "Index", {"PA"});
    conn.startTransaction();
    conn.exec("INSERT INTO ds.\"Impact\" (\"EnergyImpactID\", \"PA\") VALUES ('EI-7', 'OUT')");
    ds.setFieldValue("PA", "IN");
    // The save must not commit on its own here. Other sessions therefore still see the old PA
    // until the caller commits, and then receive the caller's row and the edit together.
    ds.applyUpdates();
    EXPECT_TRUE(conn.inTransaction()) << "the caller's transaction stays open";
    EXPECT_EQ(tableAsSeenByOthers(), "PGE,pge,SCE,PGE,SDG");
    conn.commit();
    EXPECT_EQ(tableAsSeenByOthers(), "IN,pge,SCE,PGE,SDG,OUT");
}

// How the caller's transaction around a save ends decides whether the edits count as saved: only
// its outermost COMMIT does; otherwise they stay pending and a later save writes them.
struct CallersEnd {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Ends the transactions opened around the save. It has to close as many levels as the test
    // opened, since the body then checks that none is left.
    std::function<void(Connection&)> end;
    bool saved;
    int levels = 1; // transactions the caller opens around the save
};

// Joins the table fixture with the parameter, so the one body below runs on a fresh table for each
// way of ending the transaction.
class SaveInCallersTransaction : public DataSetTest, public ::testing::WithParamInterface<CallersEnd> {};

TEST_P(SaveInCallersTransaction, EditsCountAsSavedOnlyWhenTheOutermostCommitSucceeds) {
    // A deferred check that refuses the caller's own row at COMMIT, after the save went through.
    conn.exec(R"(CREATE OR REPLACE FUNCTION ds.refuse_out() RETURNS trigger LANGUAGE plpgsql AS $$
                 BEGIN
                     IF NEW."PA" = 'REFUSED' THEN RAISE EXCEPTION 'refused at commit'; END IF;
                     RETURN NULL;
                 END $$)");
    // INITIALLY DEFERRED moves the check from the INSERT to the COMMIT. The trigger goes away when
    // the next fixture drops the table; the function stays in the schema, hence CREATE OR REPLACE
    // above.
    conn.exec(R"(CREATE CONSTRAINT TRIGGER refuse_out AFTER INSERT ON ds."Impact"
                 DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION ds.refuse_out())");
    ds.setUpdateTarget("ds.Impact", "Index", {"EnergyImpactID", "PA"});
    const CallersEnd& c = GetParam();
    // The first call opens the real transaction, a further one nests a level inside it, so the
    // save runs in the innermost level.
    for (int level = 0; level < c.levels; ++level)
        conn.startTransaction();
    ds.setFieldValue("PA", "IN");
    const int added = ds.appendRecord({QVariant(), "EI-9", "NEW"});
    ds.applyUpdates();
    EXPECT_TRUE(ds.hasPendingUpdates()) << "nothing is saved before the caller's transaction ends";
    EXPECT_THROW(ds.applyUpdates(), std::logic_error) << "written once already in this transaction";
    c.end(conn);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(ds.hasPendingUpdates(), !c.saved);
    // The appended record must fall back to Inserted when the transaction is lost. Left as
    // Unmodified, it would be missing from the next save.
    EXPECT_EQ(ds.updateStatus(added), c.saved ? UpdateStatus::Unmodified : UpdateStatus::Inserted);
    EXPECT_EQ(tableAsSeenByOthers(), c.saved ? "IN,pge,SCE,PGE,SDG,NEW" : "PGE,pge,SCE,PGE,SDG");
    // Saving again writes what was lost, once.
    ds.applyUpdates();
    EXPECT_FALSE(ds.hasPendingUpdates());
    EXPECT_EQ(tableAsSeenByOthers(), "IN,pge,SCE,PGE,SDG,NEW");
}

// The flag in each entry is the expected outcome: true only where the outermost level ends in a
// successful commit. A final 2 opens a nested level around the save.
INSTANTIATE_TEST_SUITE_P(
    DataSet, SaveInCallersTransaction,
    ::testing::Values(
        CallersEnd{"RolledBack", [](Connection& c) { c.rollback(); }, false},
        CallersEnd{"Committed", [](Connection& c) { c.commit(); }, true},
        CallersEnd{"CommitRefusedByADeferredTrigger",
                   [](Connection& c) {
                       // This INSERT itself succeeds; the deferred trigger raises its error at the
                       // commit and takes the save down with it.
                       c.exec(
                           R"(INSERT INTO ds."Impact" ("EnergyImpactID", "PA") VALUES ('EI-8', 'REFUSED'))");
                       EXPECT_THROW(c.commit(), DbError);
                   },
                   false},
        CallersEnd{"FailedStatementThenCommit",
                   [](Connection& c) {
                       EXPECT_THROW(c.exec("SELECT 1/0"), DbError);
                       // After a failed statement PostgreSQL answers COMMIT by rolling back,
                       // without raising an error. commit() has to turn that into an exception, or
                       // the lost save would look successful.
                       EXPECT_THROW(c.commit(), DbError);
                   },
                   false},
        // The save ran one level down: rolling back that level undoes it though the outer commits.
        CallersEnd{"InnerLevelRolledBackOuterCommitted",
                   [](Connection& c) {
                       c.rollback(); // the level the save was made in ...
                       EXPECT_TRUE(c.inTransaction());
                       c.commit(); // ... inside the outer one, which commits
                   },
                   false, 2},
        CallersEnd{"InnerLevelCommittedOuterRolledBack",
                   [](Connection& c) {
                       // Committing the inner level makes nothing durable yet, so the rollback
                       // that follows undoes the save as well.
                       c.commit();
                       EXPECT_TRUE(c.inTransaction());
                       c.rollback();
                   },
                   false, 2},
        CallersEnd{"BothLevelsCommitted",
                   [](Connection& c) {
                       c.commit();
                       c.commit();
                   },
                   true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows fetched again as the user left them: the sort and filter stay, and the record that was
// current is found again although a new row moved it down.
TEST_F(DataSetTest, ARefetchKeepsSortFilterAndTheCurrentRecord) {
    ds.setIndexFieldNames("PA");
    // A NULL flag reads as 0 and so passes this test, unlike in SQL, where NULL <> 3 is not true.
    // That keeps the SCE row visible; row 4 with flag 3 is hidden.
    ds.setFilter("Flag <> 3", [](const DataSet& d, int r) { return d.field("Flag").asInteger(r) != 3; });
    ds.setFiltered(true);
    ASSERT_TRUE(ds.locate("EnergyImpactID;PA", {"EI-1", "SCE"}));
    ASSERT_EQ(ds.recNo(), 1);
    Connection other;
    connectScratch(other);
    // ABC sorts to the front and pushes SCE from position 1 to 2, while ZZZ has flag 3 and must
    // stay hidden. The refetch therefore has to apply both sort and filter and find the row by its
    // content, not its old position.
    other.exec(
        R"(INSERT INTO ds."Impact" ("EnergyImpactID", "PA", "Flag") VALUES ('EI-5', 'ABC', 1), ('EI-6', 'ZZZ', 3))");
    ASSERT_TRUE(refetchKeepingRow(ds));
    EXPECT_EQ(column("PA"), QStringList({"ABC", "PGE", "SCE", "SDG", "pge"}));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.field("PA").asString(ds.currentRecord()), "SCE");

    // Pending edits are not thrown away by a new fetch.
    ds.setFieldValue("PA", "EDITED");
    // A false result means no refetch took place, either because edits are pending or, as at the
    // end, because the data set is closed.
    EXPECT_FALSE(refetchKeepingRow(ds));
    EXPECT_EQ(ds.field("PA").asString(ds.currentRecord()), "EDITED");
    ds.close();
    EXPECT_FALSE(refetchKeepingRow(ds));
}

// The nested level of the last case: the caller's outer work commits, the inner level's does not.
TEST_F(DataSetTest, NestedTransactionsAreSavepoints) {
    conn.startTransaction();
    conn.exec(R"(INSERT INTO ds."Impact" ("EnergyImpactID", "PA") VALUES ('EI-7', 'OUTER'))");
    conn.startTransaction();
    conn.exec(R"(INSERT INTO ds."Impact" ("EnergyImpactID", "PA") VALUES ('EI-8', 'INNER'))");
    // Undoes INNER alone. The outer transaction stays usable, and a second inner level can be
    // opened in it.
    conn.rollback();
    EXPECT_TRUE(conn.inTransaction());
    conn.startTransaction();
    conn.exec(R"(INSERT INTO ds."Impact" ("EnergyImpactID", "PA") VALUES ('EI-9', 'KEPT'))");
    conn.commit();
    EXPECT_TRUE(conn.inTransaction()) << "the inner commit only released its savepoint";
    EXPECT_EQ(tableAsSeenByOthers(), "PGE,pge,SCE,PGE,SDG");
    conn.commit();
    EXPECT_FALSE(conn.inTransaction());
    // The serial number taken by INNER is not handed back on rollback, but the gap does not change
    // the order, so KEPT still follows OUTER.
    EXPECT_EQ(tableAsSeenByOthers(), "PGE,pge,SCE,PGE,SDG,OUTER,KEPT");
}

// The server numbers new rows ("Index" is serial); the saved record takes its number, so it can be
// edited and deleted like a loaded one.
TEST_F(DataSetTest, AnInsertedRowReadsBackItsKeyAndSavesAgain) {
    // "Active" is among the saved columns although the new record gives it no value; this checks
    // that a column left unset is handled too.
    ds.setUpdateTarget("ds.Impact", "Index", {"EnergyImpactID", "PA", "Active"});
    const int added = ds.appendRecord({QVariant(), "EI-9", "Oth"});
    ds.applyUpdates();
    EXPECT_EQ(ds.field("Index").asInteger(added), 6) << "the serial's next value after five rows";
    EXPECT_TRUE(ds.field("Active").isNull(added)) << "a NULL default reads back as NULL";
    // This update can find its row only through the key read back from the first save. With
    // "Index" still NULL it would match nothing.
    ds.setValue(added, ds.fieldIndex("PA"), "New");
    ds.applyUpdates();
    EXPECT_EQ(tableAsSeenByOthers(), "PGE,pge,SCE,PGE,SDG,New");
    ds.deleteRecord(added);
    ds.applyUpdates();
    EXPECT_EQ(tableAsSeenByOthers(), "PGE,pge,SCE,PGE,SDG");
}

// A statement stored on the server runs read-only, on its own or inside the caller's transaction,
// which goes on writable afterwards.
TEST_F(DataSetTest, StoredStatementsCannotWrite) {
    DataSet stored(&conn);
    stored.setSql(R"(DELETE FROM ds."Impact" RETURNING *)");
    // The order matters: the first pass must leave no transaction open, and the second leaves the
    // caller's open for the statements after the loop.
    for (const bool insideCallersTransaction : {false, true}) {
        if (insideCallersTransaction) {
            conn.startTransaction();
            conn.exec(R"(INSERT INTO ds."Impact" ("EnergyImpactID", "PA") VALUES ('EI-7', 'OUT'))");
        }
        try {
            openReadOnly(stored);
            ADD_FAILURE() << "the stored DELETE ran";
        } catch (const DbError& e) {
            // 25006 is the SQLSTATE for a write attempted in a read-only transaction, so the
            // DELETE was refused by the server itself.
            EXPECT_EQ(e.code(), "25006");
        }
        EXPECT_EQ(conn.inTransaction(), insideCallersTransaction);
    }
    // An error normally makes PostgreSQL reject further statements until a rollback. That this
    // INSERT works, and that OUT is committed with it, shows the failed statement was undone on
    // its own and the read-only mode did not linger.
    conn.exec(R"(INSERT INTO ds."Impact" ("EnergyImpactID", "PA") VALUES ('EI-8', 'TOO'))");
    conn.commit();
    EXPECT_EQ(tableAsSeenByOthers(), "PGE,pge,SCE,PGE,SDG,OUT,TOO");
    stored.setSql(R"(SELECT "PA" FROM ds."Impact" ORDER BY "Index")");
    openReadOnly(stored);
    EXPECT_EQ(stored.recordCount(), 7);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(DataSetTest, ValuesOfEveryTypeSaveExactly) {
    ds.setUpdateTarget("ds.Impact", "Index");
    ds.first();
    ds.setFieldValue("Cost", "98765432109876.5432");
    // The double next to 0.3; it needs 17 significant digits, so sending it with fewer would store
    // a different value.
    ds.setFieldValue("APreWBkWh", 0.30000000000000004);
    ds.setFieldValue("StartDate", QDate(2024, 2, 29));
    ds.setFieldValue("LastMod", QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9, 123)));
    ds.setFieldValue("Active", QVariant());
    // Quote, backslash and double quotes must arrive unchanged, which fails if the text is escaped
    // twice or not at all.
    ds.setFieldValue("PA", "O'Brien \\ \"x\"");
    ds.applyUpdates();
    // concat_ws drops NULL arguments, so coalesce makes the cleared "Active" visible. The values
    // contain no comma, which lets section() cut out the first row.
    EXPECT_EQ(
        tableAsSeenByOthers("concat_ws('|', \"Cost\", \"APreWBkWh\", \"StartDate\", \"LastMod\", "
                            "coalesce(\"Active\"::text, 'null'), \"PA\")")
            .section(',', 0, 0),
        "98765432109876.5432|0.30000000000000004|2024-02-29|2020-05-06 07:08:09.123|null|O'Brien \\ \"x\"");
    // Values are checked when they are set, not at the save. 1 << 40 is far above 2147483647, the
    // largest value of an integer column.
    EXPECT_THROW(ds.setFieldValue("Flag", "many"), std::invalid_argument);
    EXPECT_THROW(ds.setFieldValue("Flag", QVariant::fromValue<qlonglong>(1LL << 40)), std::invalid_argument)
        << "out of range for an integer column";
    EXPECT_THROW(ds.setFieldValue("Cost", "12,5"), std::invalid_argument);
    EXPECT_FALSE(ds.hasPendingUpdates()) << "a rejected value must not count as a change";
}

TEST_F(DataSetTest, TableDataSetOrdersAndSavesByThePrimaryKey) {
    TableDataSet table(&conn);
    table.setTableName("ds.\"Impact\"");
    // "Index" as second key settles the order of the two PGE rows, which PA alone would leave
    // open.
    table.setOrderFields("PA DESC;Index");
    table.open();
    QStringList pa;
    for (table.first(); !table.eof(); table.next())
        pa.append(table.field("PA").asString());
    EXPECT_EQ(pa, QStringList({"pge", "SDG", "SCE", "PGE", "PGE"}));
    table.first();
    // The same row is edited and then deleted before one save, and the delete must win. No
    // setUpdateTarget() call is made on this object.
    table.setFieldValue("BldgVint", "Any");
    table.deleteCurrent();
    table.applyUpdates();
    EXPECT_EQ(tableAsSeenByOthers(), "PGE,SCE,PGE,SDG");
}

TEST_F(DataSetTest, LostConnectionDuringOpenReportsAndCloses) {
    int lost = 0;
    QObject::connect(&conn, &Connection::connectionLost, [&lost] { ++lost; });
    Connection killer;
    connectScratch(killer);
    // The backend is ended from another session, so conn has no part in it; the loss must be
    // noticed and signalled once while the next open() runs.
    killer.queryValue("SELECT pg_terminate_backend($1)", {conn.backendPid()});
    ds.close();
    EXPECT_THROW(ds.open(), DbError);
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(conn.isConnected());
}

namespace {

// The data set's connection goes through the loopback proxy, as the tests' own role.
class DataSetFaultTest : public DataSetTest {
protected:
    // The base SetUp must run first: the grants refer to the new table, and dropping the old one
    // discarded its grants. The sequence grant is needed because inserting a row draws "Index"
    // from the serial.
    void SetUp() override {
        DataSetTest::SetUp();
        const QString role = conn.escapeIdentifier(kScratchRole);
        conn.exec("GRANT USAGE ON SCHEMA ds TO " + role);
        conn.exec("GRANT ALL ON ds.\"Impact\" TO " + role);
        conn.exec("GRANT ALL ON ALL SEQUENCES IN SCHEMA ds TO " + role);
    }

    // Opens the second data set over the proxy's port. The inherited conn and ds keep their direct
    // connection, so a broken link affects only proxied and table.
    void connectThrough(const FaultProxy& proxy) {
        ASSERT_TRUE(proxy.running());
        proxied.setServer("127.0.0.1");
        proxied.setPort(proxy.port());
        proxied.setDatabase(kScratchDb);
        proxied.setUserName(kScratchRole);
        proxied.setPassword(kScratchPassword);
        proxied.connectToServer();
        table.setConnection(&proxied);
        table.setSql("SELECT * FROM ds.\"Impact\" ORDER BY \"Index\"");
        table.open();
        table.setUpdateTarget("ds.Impact", "Index", {"EnergyImpactID", "PA"});
    }

    Connection proxied;
    DataSet table;
};

} // namespace

// The server commits, the answer never arrives: saving again must neither fail (the deleted row is
// gone, the updated one changed) nor write the inserted row twice.
TEST_F(DataSetFaultTest, ALostCommitReplyIsSettledByTheNextSave) {
    // Built with true, the proxy loses the reply to a COMMIT that the server has carried out; the
    // test below that cuts the link before the commit uses it without the argument.
    FaultProxy proxy(true);
    connectThrough(proxy);
    table.setFieldValue("PA", "UPD");
    table.deleteRecord(table.recordAt(4));
    const int added = table.appendRecord({QVariant(), "EI-9", "INS"});
    EXPECT_THROW(table.applyUpdates(), DbError);
    EXPECT_FALSE(proxied.isConnected());
    EXPECT_TRUE(table.hasPendingUpdates()) << "the client cannot know yet";
    EXPECT_EQ(tableAsSeenByOthers(), "UPD,pge,SCE,PGE,INS") << "the server did commit";

    // The same Connection object is connected again, so the table keeps its pending edits and its
    // knowledge of the save in doubt.
    proxied.connectToServer();
    table.applyUpdates();
    EXPECT_FALSE(table.hasPendingUpdates());
    EXPECT_EQ(tableAsSeenByOthers(), "UPD,pge,SCE,PGE,INS") << "nothing written twice";
    // Another insert would have drawn 7 from the sequence, so 6 shows that the record belongs to
    // the row of the first save.
    EXPECT_EQ(table.field("Index").asInteger(added), 6);
    EXPECT_EQ(table.recordCount(), 5);
}

// The same inside the caller's transaction: its COMMIT reply is lost, and the next save asks the
// server instead of writing the rows again.
TEST_F(DataSetFaultTest, ALostReplyToTheCallersCommitIsSettledByTheNextSave) {
    FaultProxy proxy(true);
    connectThrough(proxy);
    proxied.startTransaction();
    table.setFieldValue("PA", "UPD");
    const int added = table.appendRecord({QVariant(), "EI-9", "INS"});
    // Succeeds because the rows are written but not yet committed; the reply lost is the one to
    // the caller's own commit below.
    table.applyUpdates();
    EXPECT_THROW(proxied.commit(), DbError);
    EXPECT_TRUE(table.hasPendingUpdates()) << "the client cannot know yet";
    EXPECT_EQ(tableAsSeenByOthers(), "UPD,pge,SCE,PGE,SDG,INS") << "the server did commit";
    proxied.connectToServer();
    table.applyUpdates();
    EXPECT_FALSE(table.hasPendingUpdates());
    EXPECT_EQ(tableAsSeenByOthers(), "UPD,pge,SCE,PGE,SDG,INS") << "nothing written twice";
    EXPECT_EQ(table.field("Index").asInteger(added), 6);
}

// Edits made after the save in doubt are not in what the server committed: they are not marked saved.
TEST_F(DataSetFaultTest, EditsAfterALostCommitReplyAreNotTakenAsSaved) {
    FaultProxy proxy(true);
    connectThrough(proxy);
    table.setFieldValue("PA", "UPD");
    EXPECT_THROW(table.applyUpdates(), DbError);
    // The committed row now holds UPD while the data set holds LATER, so marking the record as
    // saved would silently lose this value.
    table.setFieldValue("PA", "LATER");
    proxied.connectToServer();
    try {
        table.applyUpdates();
        FAIL() << "the later edit passed as saved";
    } catch (const DbError& e) {
        // 40001 is the SQLSTATE for a serialization failure. The save is refused: LATER stays
        // pending and the table keeps UPD.
        EXPECT_EQ(e.code(), "40001");
    }
    EXPECT_TRUE(table.hasPendingUpdates());
    EXPECT_EQ(tableAsSeenByOthers(), "UPD,pge,SCE,PGE,SDG");
}

// The link breaks before the commit (the backend is ended during the insert): the server rolled
// back, and saving again writes everything once.
TEST_F(DataSetFaultTest, ASaveCutBeforeItsCommitIsWrittenAgain) {
    // Recreated so that nextval() starts at 1 again, even if an earlier run left the sequence
    // behind.
    conn.exec("DROP SEQUENCE IF EXISTS ds.kill_once");
    conn.exec("CREATE SEQUENCE ds.kill_once");
    conn.exec("GRANT ALL ON ds.kill_once TO " + conn.escapeIdentifier(kScratchRole));
    // A sequence is not set back by a rollback, so the first insert draws 1 and ends its own
    // backend, while the repeated one draws 2 and passes. The sleep holds the insert until the
    // termination takes effect, so it cannot complete first.
    conn.exec(R"(CREATE OR REPLACE FUNCTION ds.end_first_insert() RETURNS trigger LANGUAGE plpgsql AS $$
                 BEGIN
                     IF nextval('ds.kill_once') = 1 THEN
                         PERFORM pg_terminate_backend(pg_backend_pid());
                         PERFORM pg_sleep(5);
                     END IF;
                     RETURN NEW;
                 END $$)");
    conn.exec(R"(CREATE TRIGGER end_first_insert BEFORE INSERT ON ds."Impact"
                 FOR EACH ROW EXECUTE FUNCTION ds.end_first_insert())");
    FaultProxy proxy;
    connectThrough(proxy);
    table.setFieldValue("PA", "UPD");
    table.appendRecord({QVariant(), "EI-9", "INS"});
    EXPECT_THROW(table.applyUpdates(), DbError);
    EXPECT_FALSE(proxied.isConnected());
    // The edit of row 1 belongs to the same save and must be gone too: nothing was committed
    // before the backend ended.
    EXPECT_EQ(tableAsSeenByOthers(), "PGE,pge,SCE,PGE,SDG");
    proxied.connectToServer();
    table.applyUpdates();
    EXPECT_FALSE(table.hasPendingUpdates());
    EXPECT_EQ(tableAsSeenByOthers(), "UPD,pge,SCE,PGE,SDG,INS");
}
