/*
 * Checks how SupportTables finds a table by its label, runs the SQL stored for it in the catalogue
 * and lays out the columns. The demo tests read as the public account and take their expected
 * values from queries sent directly over the same connection, so they follow the data instead of
 * fixed numbers. The scratch tests build a small catalogue of their own, which lets them store
 * statements that write or fail. In both, the fixture owns the connection, the log and the lists
 * of messages and error codes that the object under test reports to.
 */
#include "db/connection.h"
#include "db/db_error.h"
#include "db/sql_log.h"
#include "model/support_statement.h"
#include "scratch_db.h"
#include "support/demo_connection.h"
#include "support/pg_env.h"
#include "tech/support_tables.h"

#include <gtest/gtest.h>

using namespace vanto;

namespace {

// Titles 7 pixels a character.
int TitleWidth(const QString& title, bool) {
    // A fixed width for each character makes the expected column widths independent of fonts:
    // "LaborRate" has 9 characters and needs 63 pixels, "BaseLaborRate" has 13 and needs 91.
    return static_cast<int>(title.size()) * 7;
}

class SupportTablesBase : public ::testing::Test {
protected:
    BrowseServices services() {
        BrowseServices s;
        // The services hold plain pointers to the fixture's members, and the report function
        // captures the fixture, so an object built from them must not outlive the test.
        s.connection = &db;
        s.sqlLog = &log;
        s.report = [this](const QString& m) { messages << m; };
        return s;
    }

    std::unique_ptr<SupportTables> tables() {
        auto t = std::make_unique<SupportTables>(services());
        // Both hooks are set before the object is handed out, so the first load already measures
        // titles in the fixed way and reports its errors to the list.
        t->setTitleTextWidth(TitleWidth);
        t->setErrorSink([this](const DbError& e) { errors << e.code(); });
        return t;
    }

    // Returns each row as texts in the order of the SELECT, the same shape as shown(), so a loaded
    // table and a direct query can be compared in one step.
    QList<QStringList> rows(const QString& sql, const QVariantList& params = {}) {
        QList<QStringList> out;
        db.stream(sql, params, [&out](const ResultRow& r) {
            QStringList row;
            for (int c = 0; c < r.columnCount(); ++c)
                row << r.text(c);
            out << row;
            return true;
        });
        return out;
    }

    static QList<QStringList> shown(const DataSet& data) {
        QList<QStringList> out;
        for (int r = 0; r < data.recordCount(); ++r) {
            QStringList row;
            for (int c = 0; c < data.fieldCount(); ++c)
                row << data.asString(data.recordAt(r), c);
            out << row;
        }
        return out;
    }

    static const GridColumn& column(const SupportTables& t, const char* field) {
        // The field has to be one of the table's columns, as the position found is used directly
        // as the index.
        return t.columns()[static_cast<std::size_t>(FindColumnByField(t.columns(), field))];
    }

    Connection db;
    SqlLog log;
    QStringList messages;
    QStringList errors;
};

// The support tables of the demo data, read with the public account.
class DemoSupportTables : public SupportTablesBase {
protected:
    void SetUp() override {
        test::connectAsPublic(db);
        // An empty catalogue skips the tests, because comparing empty lists would pass without
        // proving anything.
        if (db.queryValue("SELECT count(*) FROM spt.\"SupportTables\"").toLongLong() == 0)
            GTEST_SKIP() << "no demo support tables";
    }

    QString storedSql(const char* label) {
        // The label goes in as a parameter and needs no quoting. The names need their double
        // quotes, since PostgreSQL folds unquoted ones to lower case.
        return db.queryValue("SELECT \"SQL\" FROM spt.\"SupportTables\" WHERE \"Label\" = $1", {label})
            .toString();
    }
};

} // namespace

TEST_F(DemoSupportTables, ListComesByGroupThenDescendingOrder) {
    auto t = tables();
    t->buildList();
    QStringList expected;
    // The sorting is done by the server, so the expected list follows its collation. Within a
    // group the order is descending here, while the buttons of the same group come in ascending
    // order.
    for (const QStringList& r :
         rows("SELECT \"Label\" FROM spt.\"SupportTables\" ORDER BY \"Group\", \"Order\" DESC"))
        expected << r[0];
    QStringList listed;
    for (int r = 0; r < t->list().recordCount(); ++r)
        listed << t->list().asString(t->list().recordAt(r), t->list().fieldIndex("Label"));
    EXPECT_EQ(listed, expected);
}

TEST_F(DemoSupportTables, EveryListedGroupShowsItsTablesInAscendingOrder) {
    auto t = tables();
    t->buildList();
    int buttons = 0;
    for (const SupportGroupDef& def : kSupportGroups) {
        QStringList expected;
        // Group names are compared without regard to case, so an entry filed under CPCOSTEFF
        // belongs to the group cpCostEff.
        for (const QStringList& r :
             rows("SELECT \"Label\" FROM spt.\"SupportTables\" WHERE lower(\"Group\") = "
                  "lower($1) ORDER BY \"Order\"",
                  {def.name}))
            expected << r[0];
        const SupportGroup& group = t->groups()[static_cast<std::size_t>(SupportGroupIndex(def.name))];
        QStringList labels;
        for (const SupportTableButton& button : group.buttons)
            labels << button.label;
        EXPECT_EQ(labels, expected) << def.name;
        buttons += static_cast<int>(labels.size());
    }
    // The sum over the known groups has to equal the size of the catalogue. An entry with an
    // unknown group would have no button and make the sum too small.
    EXPECT_EQ(buttons, db.queryValue("SELECT count(*) FROM spt.\"SupportTables\"").toInt());
    // "Hours of Use" is filed under CPCOSTEFF.
    EXPECT_EQ(t->groupOfLabel("Hours of Use"), SupportGroupIndex("cpCostEff"));
    EXPECT_FALSE(t->groups()[static_cast<std::size_t>(SupportGroupIndex("cpTrack"))].visible);
    // This table keeps its button in the group, but the button cannot be used.
    const auto& other = t->groups()[static_cast<std::size_t>(SupportGroupIndex("cpOther"))].buttons;
    EXPECT_FALSE(std::find_if(other.begin(), other.end(), [](const SupportTableButton& b) {
                     return b.label == "Technology Parameter Lists";
                 })->enabled);
}

TEST_F(DemoSupportTables, TableLoadsThroughItsCataloguedStatement) {
    auto t = tables();
    ASSERT_TRUE(t->load("Labor Rates", 800));
    EXPECT_EQ(shown(t->table()), rows(storedSql("Labor Rates")));
    EXPECT_EQ(t->tableName(), QString("Labor Rates"));
    EXPECT_EQ(t->schema(), QString("spt"));
    EXPECT_FALSE(t->usage().isEmpty());
    // The first log line is the heading and the rest is the statement. Joined again with line
    // breaks, it has to match the stored text exactly.
    EXPECT_EQ(log.lines().value(0), QString("-- SQL for retrieving SupportTable Labor Rates"));
    EXPECT_EQ(log.lines().mid(1).join('\n'), storedSql("Labor Rates"));
    // FldWidth 160,90, FldAlign L,R, FldFormat #,C: "BaseLaborRate" (91 pixels) needs more than 90.
    EXPECT_EQ(column(*t, "LaborRate").width, 160);
    EXPECT_EQ(column(*t, "LaborRate").dropDownRows, kSupportDropDownRows);
    EXPECT_EQ(column(*t, "BaseLaborRate").width, 92);
    // The colour and the alignment to the right come from the catalogue's format and alignment
    // entries; with the default layout the same column has colour 0 and is aligned to the left.
    EXPECT_EQ(column(*t, "BaseLaborRate").color, kMoneyGreen);
    EXPECT_EQ(column(*t, "BaseLaborRate").alignment, int(Qt::AlignRight | Qt::AlignVCenter));
    // Pick lists for columns 2 to last only.
    EXPECT_TRUE(column(*t, "LaborRate").pickList.isEmpty());
    EXPECT_EQ(column(*t, "BaseLaborRate").pickList.size(), t->rowCount());
    EXPECT_FALSE(t->displayHtml());
    EXPECT_TRUE(t->htmlText().isEmpty());
}

TEST_F(DemoSupportTables, HtmlTextOfEachRowShowsAndItsColumnIsHidden) {
    auto t = tables();
    ASSERT_TRUE(t->load("Impact Calculation Types", 800));
    EXPECT_TRUE(t->displayHtml());
    EXPECT_FALSE(column(*t, "HTMLtext").visible);
    const auto html =
        rows("SELECT \"MeasImpactCalcType\", \"HTMLtext\" FROM spt.\"MeasImpactCalcType\" ORDER BY 1");
    // Without this check an empty result would skip the loop and the test would pass on nothing.
    ASSERT_FALSE(html.isEmpty());
    DataSet& data = t->table();
    for (const QStringList& r : html) {
        // Moves the current record, and htmlText() has to follow it to the text of that row.
        ASSERT_TRUE(data.locate("MeasImpactCalcType", r[0]));
        EXPECT_EQ(t->htmlText(), r[1]) << r[0].toStdString();
        EXPECT_TRUE(t->htmlText().contains('<'));
    }
}

TEST_F(DemoSupportTables, StartupTableIsTheOneMarked) {
    auto t = tables();
    // The result is optional and must hold a value to match, so the demo data needs a table that
    // is marked.
    EXPECT_EQ(
        t->startupLabel(),
        std::optional<QString>(
            db.queryValue("SELECT \"Label\" FROM spt.\"SupportTables\" WHERE \"ShowOnStartup\"").toString()));
}

TEST_F(DemoSupportTables, UnknownLabelKeepsThePreviousTableWithTheDefaultLayout) {
    auto t = tables();
    ASSERT_TRUE(t->load("Labor Rates", 800));
    const int rowCount = t->rowCount();
    // An unknown label still returns true: it is reported as a message, and the rows and the name
    // of the previous table stay. Only the layout changes, as there is no entry to take it from.
    ASSERT_TRUE(t->load("No such table", 800));
    EXPECT_EQ(messages, (QStringList{"could not find the support table entry for :No such table"}));
    EXPECT_EQ(t->tableName(), QString("Labor Rates"));
    EXPECT_EQ(t->rowCount(), rowCount);
    // Default width 60: "LaborRate" (63 pixels) gets 64.
    EXPECT_EQ(column(*t, "LaborRate").width, 64);
    EXPECT_EQ(column(*t, "BaseLaborRate").color, 0u);
    EXPECT_EQ(column(*t, "BaseLaborRate").alignment, int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST_F(DemoSupportTables, SearchLooksInTheFirstFourFieldsAndRemovingFiltersRestoresAll) {
    auto t = tables();
    ASSERT_TRUE(t->load("Building Types", 800));
    const int all = t->rowCount();
    // concat_ws puts a bar between the four fields, so "com" cannot match across the end of one
    // field and the start of the next. It also leaves out nulls, which would otherwise turn the
    // whole text into null.
    const int expected =
        db.queryValue("SELECT count(*) FROM applic.\"BldgType\" WHERE concat_ws('|', \"Sector\", "
                      "\"BldgType\", \"BldgTypeDesc\", \"IsTARNBldg\") ILIKE '%com%'")
            .toInt();
    // The expected count has to lie strictly between none and all; at either end a search that
    // ignores its text could pass.
    ASSERT_GT(expected, 0);
    ASSERT_LT(expected, all);
    EXPECT_EQ(t->search("com"), expected);
    EXPECT_EQ(t->search(""), all);
    t->search("com");
    EXPECT_EQ(t->removeFilters(), all);
    QStringList first;
    for (const QStringList& r : shown(t->table()))
        first << r[0];
    // The rows come back in ascending order of their first field, so removing the filter restores
    // the order as well as the number.
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
}

TEST_F(DemoSupportTables, EulSearchReadsItsNamedFields) {
    auto t = tables();
    ASSERT_TRUE(t->load("Effective Useful Lives", 800));
    // For this table the search reads these two fields and not the first four, so the expected
    // count is built from them alone.
    const int expected =
        db.queryValue("SELECT count(*) FROM costeff.\"EUL\" WHERE \"EUL_ID\" ILIKE '%ltg%' OR "
                      "\"Description\" ILIKE '%ltg%'")
            .toInt();
    ASSERT_GT(expected, 0);
    EXPECT_EQ(t->search("ltg"), expected);
}

TEST_F(DemoSupportTables, LookUpOfAnotherTabShowsTheFilteredTableOnItsRow) {
    auto t = tables();
    // Takes the first group that has more than one row, so that the filter has several rows to
    // keep. GROUP BY 1 and ORDER BY 1 refer to the selected column, and the order makes the choice
    // repeatable.
    const QString group = db.queryValue("SELECT \"MeasQualifierGroup\" FROM meas.\"MeasQual\" GROUP BY 1 "
                                        "HAVING count(*) > 1 ORDER BY 1 LIMIT 1")
                              .toString();
    // With the last value true the table is cut down to the rows that match the value looked up,
    // and the current record stands on one of them.
    ASSERT_TRUE(t->show({"Measure Qualifiers", "MeasQualifierGroup", group, true}, 800));
    EXPECT_EQ(
        t->rowCount(),
        db.queryValue("SELECT count(*) FROM meas.\"MeasQual\" WHERE \"MeasQualifierGroup\" = $1", {group})
            .toInt());
    for (const QStringList& r : shown(t->table()))
        EXPECT_EQ(r[0], group);
    EXPECT_EQ(t->table().field("MeasQualifierGroup").asString(), group);
}

namespace {

// A support-table list of the test's own in the scratch database, read as the superuser, so that
// only the read-only transaction stands between a stored statement and a write.
class ScratchSupportTables : public SupportTablesBase {
protected:
    void SetUp() override {
        test::connectScratch(db);
        // Dropping the schema first clears what an interrupted run may have left. The Writer
        // statement uses RETURNING, so it yields rows like a SELECT and would load as a table if
        // writing were allowed.
        db.exec("DROP SCHEMA IF EXISTS spt CASCADE; CREATE SCHEMA spt;"
                "CREATE TABLE spt.\"SupportTables\" (\"Group\" text NOT NULL, \"Order\" integer NOT NULL, "
                "\"Label\" text PRIMARY KEY, \"TableName\" text, \"Schema\" text, \"SQL\" text NOT NULL, "
                "\"Display\" boolean DEFAULT true, \"DisplayHTML\" boolean DEFAULT false, \"Usage\" text, "
                "\"FldAlign\" text, \"FldFormat\" text, \"FldWidth\" text, \"ShowOnStartup\" boolean DEFAULT "
                "false);"
                "CREATE TABLE spt.\"Written\" (n integer);"
                "INSERT INTO spt.\"SupportTables\" (\"Group\", \"Order\", \"Label\", \"TableName\", \"SQL\") "
                "VALUES "
                "('cpOther', 1, 'Writer', 'Written', 'INSERT INTO spt.\"Written\" VALUES (1) RETURNING n'), "
                "('cpOther', 2, 'Broken', 'Missing', 'SELECT * FROM spt.\"Missing\"'), "
                "('cpOther', 3, 'Plain', 'Written', 'SELECT n FROM spt.\"Written\"');");
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp failed, and without a connection there is
        // nothing to drop.
        if (db.isConnected())
            db.exec("DROP SCHEMA IF EXISTS spt CASCADE");
    }
};

} // namespace

TEST_F(ScratchSupportTables, StoredStatementsCannotWrite) {
    auto t = tables();
    // The exception is caught by hand because its code matters: 25006 is PostgreSQL's refusal to
    // write in a read-only transaction, while another error would prove nothing about that
    // protection.
    try {
        t->load("Writer", 800);
        FAIL() << "the writing statement ran";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), QString("25006"));
    }
    EXPECT_EQ(db.queryValue("SELECT count(*) FROM spt.\"Written\"").toInt(), 0);
    // The failed load has to end its transaction. If it stayed open, PostgreSQL would refuse every
    // further statement until a rollback, and the load of Plain below would fail.
    EXPECT_FALSE(db.inTransaction());
    ASSERT_TRUE(t->load("Plain", 800));
    EXPECT_EQ(t->rowCount(), 0);
}

TEST_F(ScratchSupportTables, FailingStatementIsShownAndTriedOnceMore) {
    auto t = tables();
    EXPECT_THROW(t->load("Broken", 800), DbError);
    // 42P01 is PostgreSQL's code for a table that does not exist. The sink receives it once, and
    // the caller gets an exception as well.
    EXPECT_EQ(errors, (QStringList{"42P01"}));
    EXPECT_FALSE(t->isOpen());
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(ScratchSupportTables, InsideACallersTransactionTheStatementRunsThere) {
    DataSet data(&db);
    data.setSql("SELECT 1 AS one");
    // Opened by the caller before the statement runs, so the statement has to join it. The check
    // afterwards shows that it did not end a transaction it had not started.
    Transaction transaction(db);
    OpenSupportStatement(data);
    EXPECT_TRUE(db.inTransaction());
    EXPECT_EQ(data.field("one").asInteger(), 1);
}
