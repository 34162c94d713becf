// The reviewer comments as each demo account reads and writes them through the comment list,
// checked against the rows in comment."Comments".
#include "comments/comment_list.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/sql_log.h"
#include "support/pg_env.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vanto;

namespace {

// Every comment a test writes is on a record of this prefix, removed before and after.
const char* const kTestRecords = "VT-CMT-%";

// Ties a server log-in to the rights the list is told about. The two travel separately: user and
// password go to the connection, rights go to CommentList::setUser, so an entry whose rights don't
// match its role would test a combination that no account has. The name is a label for look-up and
// for failure traces.
struct Reviewer {
    const char* name;
    QString user; // the log-in name, the author of what he writes
    QString password;
    Rights rights;
};

// The demo reviewers, each logging in as his own role, with the rights of config."Commenters"
// (write, read, read all).
std::vector<Reviewer> reviewers() {
    return {
        {"public", "rezavavev", test::demoAccount("PublicPassword"), {}},
        {"reader of all",
         test::demoReviewer("HalfProxyUser"),
         test::demoReviewer("HalfProxyPassword"),
         {false, true, true}},
        {"public reader",
         test::demoReviewer("ReaderUser"),
         test::demoReviewer("ReaderPassword"),
         {false, true, false}},
        {"writer",
         test::demoReviewer("WriterUser"),
         test::demoReviewer("WriterPassword"),
         {true, true, true}},
        {"writer of public comments",
         test::demoReviewer("ProxyUser"),
         test::demoReviewer("ProxyPassword"),
         {true, true, false}},
    };
}

// Builds the accounts anew and returns a copy of the one with that label. The label must match
// exactly, including case.
Reviewer reviewer(const char* name) {
    for (const Reviewer& r : reviewers())
        if (QLatin1String(r.name) == QLatin1String(name))
            return r;
    // A mistyped label ends the test with an exception instead of letting it run under some other
    // account.
    throw std::logic_error("no such reviewer");
}

// Works with two connections: admin logs in as postgres to plant rows and to count what is really
// stored, while db logs in as the reviewer under test. Expected values taken through admin
// therefore don't depend on the rights being tested.
class CommentListTest : public ::testing::Test {
protected:
    void SetUp() override {
        admin.setServer(test::pgHost());
        admin.setPort(test::pgPort());
        admin.setDatabase("exante");
        admin.setUserName("postgres");
        admin.connectToServer();
        // Clears up before the test too, because a run that broke off before TearDown leaves rows
        // that would shift the counts.
        removeTestComments();
    }
    void TearDown() override {
        removeTestComments();
        // The trigger goes before its function, since PostgreSQL refuses to drop a function that a
        // trigger still uses. IF EXISTS is needed because most tests here create neither.
        admin.exec("DROP TRIGGER IF EXISTS vt_refuse_comment ON comment.\"Comments\"");
        admin.exec("DROP FUNCTION IF EXISTS comment.vt_refuse()");
    }
    void removeTestComments() {
        // Deletes the rows outright, whatever their flag, so comments that a test has withdrawn
        // (flag -1) go as well. The pattern covers VT-CMT-1 and VT-CMT-own alike; a test record
        // named otherwise would stay behind.
        admin.exec(R"(DELETE FROM comment."Comments" WHERE fn1val LIKE $1)", {kTestRecords});
    }

    // Logs db in as the given reviewer and returns a list on that connection. There is one db for
    // the whole test, so a second call takes the connection away from the first list: finish with
    // one list before asking for the next. The list holds pointers to db and log, which are
    // members of the fixture and so outlive a list kept in a test body.
    std::unique_ptr<CommentList> listFor(const Reviewer& r) {
        db.disconnectFromServer();
        db.setServer(test::pgHost());
        db.setPort(test::pgPort());
        db.setDatabase("exante");
        db.setUserName(r.user);
        db.setPassword(r.password);
        db.connectToServer();
        CommentServices services;
        services.connection = &db;
        services.sqlLog = &log;
        auto list = std::make_unique<CommentList>(services);
        list->setUser({r.user, r.rights});
        return list;
    }

    // Gives the first value as text, so that counts, flags and joined strings are compared in the
    // same way. A query without a row gives an empty string, not "0".
    QString count(const QString& sql, const QVariantList& params = {}) {
        return admin.queryValue(sql, params).toString();
    }

    // The visible fields of the list's grid, in order.
    static QStringList visibleFields(const CommentList& list) {
        // Keeps the order of the columns, so comparing the result with a QStringList checks their
        // sequence as well as their presence.
        QStringList fields;
        for (const GridColumn& c : list.columns())
            if (c.visible)
                fields << c.field;
        return fields;
    }

    // Makes the found row the current one, which current(), edit() and withdraw() then act on.
    // Returns false when the list has no such record, so callers assert it before they go on.
    static bool locate(CommentList& list, const QString& record) {
        return list.dataSet().locate("fn1val", record);
    }

    Connection admin;
    Connection db;
    SqlLog log;
};

TEST_F(CommentListTest, EachAccountListsWhatItsRightsAllowWithTheirColumns) {
    // Withdrawn comments carry a negative flag, and the list shows them to nobody, not even to
    // readers of all. Both expected counts leave them out.
    const QString all = count(R"(SELECT count(*) FROM comment."Comments" WHERE "flag" >= 0)");
    const QString shownToAll =
        count(R"(SELECT count(*) FROM comment."Comments" WHERE "flag" >= 0 AND "public")");
    // If the two counts were equal, the cases below could not tell a reader of all comments from a
    // reader of public ones.
    ASSERT_NE(all, shownToAll);
    const QStringList withAuthors{"table",     "fn1val", "timestamp", "user", "public",
                                  "ipaddress", "fn2val", "comment",   "flag", "Category"};
    QStringList withoutAuthors = withAuthors;
    withoutAuthors.removeAll("user");
    // The account without any right gets no rows and no visible columns. Editing in the tab takes
    // more than the right to write: the writer of public comments has that right but doesn't read
    // all, so false is expected for him.
    const struct {
        const char* reviewer;
        bool opened;
        QString rows;
        QStringList fields;
        bool editsInTab;
    } cases[] = {
        {"public", false, "0", {}, false},
        {"reader of all", true, all, withAuthors, false},
        {"public reader", true, shownToAll, withoutAuthors, false},
        {"writer", true, all, withAuthors, true},
        {"writer of public comments", true, shownToAll, withoutAuthors, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reviewer);
        auto list = listFor(reviewer(c.reviewer));
        // Loading succeeds for the account without rights too; that it may not read shows in
        // isOpen(), not in the result of load().
        ASSERT_TRUE(list->load());
        EXPECT_EQ(list->isOpen(), c.opened);
        EXPECT_EQ(QString::number(list->rowCount()), c.rows);
        EXPECT_EQ(visibleFields(*list), c.fields);
        EXPECT_EQ(list->user().editsInTab(), c.editsInTab);
        // The checks that follow are about a filled grid and the statement that filled it, so an
        // unopened list ends here.
        if (!c.opened)
            continue;
        EXPECT_EQ(log.lines().first(), "-- SQL for retrieving the Comments table");
        EXPECT_EQ(list->columns().front().width, kCommentFirstColumnWidth);
        const int comment = FindColumnByField(list->columns(), "comment");
        EXPECT_EQ(list->columns()[comment].title, "Comment (without line breaks)");
    }
}

TEST_F(CommentListTest, UpdateAndDeleteAreEnabledOnlyOnTheWritersOwnRowsWhateverTheCase) {
    const Reviewer writer = reviewer("writer");
    const QString other = test::demoReviewer("ProxyUser");
    // Plants one row under the writer's own name in capitals and one under another reviewer's.
    // Both are non-public, so only accounts that read all comments can locate them, which the
    // writer and the reader below do.
    for (const auto& [record, author] :
         {std::pair{"VT-CMT-own", writer.user.toUpper()}, std::pair{"VT-CMT-other", other}})
        admin.exec(R"(INSERT INTO comment."Comments" ("table", fn1val, fn2val, "timestamp", "user", "public",
                      "comment", "flag") VALUES ('Measure', $1, 'PGE', '2024-01-02 03:04:05', $2, false, 'c', 1))",
                   {QString::fromLatin1(record), author});
    auto list = listFor(writer);
    ASSERT_TRUE(list->load());
    ASSERT_TRUE(locate(*list, "VT-CMT-own"));
    EXPECT_TRUE(list->current().editable);
    ASSERT_TRUE(locate(*list, "VT-CMT-other"));
    EXPECT_FALSE(list->current().editable);

    // A reader of all comments who does not write edits nothing.
    auto reader = listFor(reviewer("reader of all"));
    ASSERT_TRUE(reader->load());
    ASSERT_TRUE(locate(*reader, "VT-CMT-own"));
    EXPECT_FALSE(reader->current().editable);
    // A refused edit is a return value here, not an exception. The table is then read through
    // admin to make sure that the text is still the planted "c".
    EXPECT_EQ(reader->edit("changed", 2, true), CommentWrite::NotPermitted);
    EXPECT_EQ(count(R"(SELECT "comment" FROM comment."Comments" WHERE fn1val = 'VT-CMT-own')"), "c");
}

// Add, edit and withdraw by a writer, each checked in the table; the text keeps every character.
TEST_F(CommentListTest, AWriterAddsEditsAndWithdrawsAndTheRowsFollow) {
    const Reviewer writer = reviewer("writer");
    auto list = listFor(writer);
    ASSERT_TRUE(list->load());
    // The table holds demo comments as well, so the row counts are checked relative to this one:
    // one more after adding, the same again after withdrawing.
    const int before = list->rowCount();
    // Holds the characters that would break or change a statement if the text were pasted into it:
    // both quotes, a backslash, a line break, a semicolon and a comment mark.
    const QString text = "It's a \"quote\", a back\\slash\nand a second line; DROP TABLE x;--";
    // The arguments after the key are the text, the flag and whether the comment is public. They
    // come back in the joined row below, where 3 and true give "Measure|PGE|", the user name, then
    // "|true|3".
    const std::optional<NewComment> added = list->add({kCommentOnMeasure, "VT-CMT-1", "PGE"}, text, 3, true);
    ASSERT_TRUE(added);
    // The first line of the log belongs to the latest statement: it names the retrieval after a
    // load, the insert here and the update after the edit below.
    EXPECT_EQ(log.lines().first(), "-- SQL for adding a comment to the Comments table");
    EXPECT_FALSE(log.text().contains("quote")) << "values go as parameters, not into the text";
    const QVariantList key{QStringLiteral("VT-CMT-1")};
    EXPECT_EQ(
        admin.queryValue(R"(SELECT "comment" FROM comment."Comments" WHERE fn1val = $1)", key).toString(),
        text);
    // Joining the fields with || also catches a missing one, since a single NULL makes the whole
    // expression NULL and the result an empty string.
    EXPECT_EQ(count(R"(SELECT "table" || '|' || fn2val || '|' || "user" || '|' || "public" || '|' || "flag"
                       FROM comment."Comments" WHERE fn1val = $1)",
                    key),
              "Measure|PGE|" + writer.user + "|true|3");
    EXPECT_EQ(list->rowCount(), before + 1);

    ASSERT_TRUE(locate(*list, "VT-CMT-1"));
    EXPECT_EQ(list->current().comment, text);
    // The edit changes three things at once: the text, the flag from 3 to 1 and public from true
    // to false. The joined value below checks them together.
    EXPECT_EQ(list->edit(text + " (edited)", 1, false), CommentWrite::Done);
    EXPECT_EQ(log.lines().first(), "-- SQL for editing the Comments table");
    EXPECT_EQ(count(R"(SELECT "comment" || '|' || "public" || '|' || "flag" FROM comment."Comments"
                       WHERE fn1val = $1)",
                    key),
              text + " (edited)|false|1");
    ASSERT_TRUE(locate(*list, "VT-CMT-1")) << "a non-public comment stays listed for a reader of all";

    // Withdrawing keeps the row in the table and sets its flag to -1. The list and the window's
    // thread leave such rows out, so the record can no longer be located although it is still
    // stored.
    EXPECT_EQ(list->withdraw(), CommentWrite::Done);
    EXPECT_EQ(count(R"(SELECT "flag" FROM comment."Comments" WHERE fn1val = $1)", key), "-1");
    EXPECT_EQ(list->rowCount(), before);
    EXPECT_FALSE(locate(*list, "VT-CMT-1"));
    EXPECT_TRUE(list->threadFor({kCommentOnMeasure, "VT-CMT-1", "PGE"}).lines.isEmpty());
}

TEST_F(CommentListTest, AnEditOfARowChangedMeanwhileIsReportedNotSilentlyLost) {
    auto list = listFor(reviewer("writer"));
    ASSERT_TRUE(list->load());
    ASSERT_TRUE(list->add({kCommentOnMeasure, "VT-CMT-2", "PGE"}, "first", 0, true));
    ASSERT_TRUE(locate(*list, "VT-CMT-2"));
    // Changes the row behind the list's back, so the list still holds "first". Only the text
    // differs, and that is enough for edit() to find no matching row and to leave the other text
    // in place.
    admin.exec(R"(UPDATE comment."Comments" SET "comment" = 'changed elsewhere' WHERE fn1val = 'VT-CMT-2')");
    EXPECT_EQ(list->edit("mine", 0, true), CommentWrite::NotFound);
    EXPECT_EQ(count(R"(SELECT "comment" FROM comment."Comments" WHERE fn1val = 'VT-CMT-2')"),
              "changed elsewhere");
}

TEST_F(CommentListTest, AnInsertTheServerRefusesThrowsAndListsNothingNew) {
    // Raising an exception in a BEFORE INSERT trigger makes the server refuse the row. This gives
    // a server error that the list can't foresee from the user's rights.
    admin.exec(R"(CREATE OR REPLACE FUNCTION comment.vt_refuse() RETURNS trigger LANGUAGE plpgsql AS
                  $$BEGIN RAISE EXCEPTION 'comments are closed for this record'; END$$)");
    // The WHEN clause limits the refusal to one record, so other inserts into the table still pass
    // while the trigger exists.
    admin.exec(R"(CREATE TRIGGER vt_refuse_comment BEFORE INSERT ON comment."Comments" FOR EACH ROW
                  WHEN (NEW.fn1val = 'VT-CMT-refused') EXECUTE FUNCTION comment.vt_refuse())");
    auto list = listFor(reviewer("writer"));
    ASSERT_TRUE(list->load());
    const int before = list->rowCount();
    // The server's error leaves add() as a DbError; it is not turned into an empty result. The
    // unchanged row count then shows that the list has not taken in a comment that was never
    // stored.
    EXPECT_THROW(list->add({kCommentOnMeasure, "VT-CMT-refused", "PGE"}, "lost?", 0, true), DbError);
    EXPECT_EQ(list->rowCount(), before);
    EXPECT_EQ(count(R"(SELECT count(*) FROM comment."Comments" WHERE fn1val = 'VT-CMT-refused')"), "0");
}

// The window's lines of a record: newest first, with the author for readers of all comments.
TEST_F(CommentListTest, TheWindowsHeaderLinesDependOnTheReader) {
    const QString first = "2024-03-01 10:00:00";
    const QString second = "2024-03-02 11:30:00";
    // Inserts the older comment first, so the expected order, newest first, is not the order of
    // insertion. Both are public, which lets the second reader below see them too.
    for (const auto& [stamp, isPublic] : {std::pair{first, true}, std::pair{second, true}})
        admin.exec(R"(INSERT INTO comment."Comments" ("table", fn1val, fn2val, "timestamp", "user", "public",
                      "comment", "flag") VALUES ('Implementation', 'VT-CMT-3', 'SCE', $1, 'jdoe', $2, $3, 2))",
                   {stamp, isPublic, "said at " + stamp});
    auto all = listFor(reviewer("writer"));
    ASSERT_TRUE(all->load());
    // The kind of record decides the label: this one is stored as "Implementation" in the table
    // column and shown as "ImplementationID" in the window.
    const CommentThread thread = all->threadFor({kCommentOnCatalog, "VT-CMT-3", "SCE"});
    EXPECT_EQ(thread.keyLabel, "ImplementationID: VT-CMT-3");
    EXPECT_EQ(thread.paLabel, "PA: SCE");
    // Each comment gives two lines, a header with time and author and then the text, so two
    // comments make four lines.
    EXPECT_EQ(thread.lines, QStringList({"   on 2024-03-02 11:30:00, jdoe commented:", "said at " + second,
                                         "   on 2024-03-01 10:00:00, jdoe commented:", "said at " + first}));
    EXPECT_EQ(thread.firstFlag, 2);

    auto publicOnly = listFor(reviewer("writer of public comments"));
    ASSERT_TRUE(publicOnly->load());
    // For a reader without the right to read all, the header keeps the time but drops the author.
    EXPECT_EQ(publicOnly->threadFor({kCommentOnCatalog, "VT-CMT-3", "SCE"}).lines.first(),
              "   comment added on 2024-03-02 11:30:00:");
    // Another PA of the same record has no comments; a cost no one commented on is skipped.
    EXPECT_TRUE(publicOnly->threadFor({kCommentOnCatalog, "VT-CMT-3", "PGE"}).lines.isEmpty());
    EXPECT_FALSE(publicOnly->threadFor({kCommentOnCatalog, "VT-CMT-3", "PGE"}).firstFlag);
    EXPECT_TRUE(publicOnly->threadFor({kCommentOnCost, "VT-CMT-none", "PGE"}).skipped);
}

} // namespace

namespace {

// The tab's filters over the comments a reader of all sees, against counts taken in SQL.
TEST_F(CommentListTest, SearchColumnFilterAndRemoveFiltersGiveTheRowsOfTheirRules) {
    // The word "plain" stands only in the text and "find" only in the record ID, so the searches
    // below can show which of the two fields a term was found in.
    admin.exec(
        R"(INSERT INTO comment."Comments" ("table", fn1val, fn2val, "timestamp", "user", "public", "comment",
                  "flag") VALUES ('Measure', 'VT-CMT-find', 'PGE', '2024-05-05 05:05:05', 'x', false, 'plain', 0))");
    auto list = listFor(reviewer("writer"));
    ASSERT_TRUE(list->load());
    const int all = list->rowCount();
    // The search looks in the comment text and the record ID, letters a-z in any case.
    const QString duplicate = count(
        R"(SELECT count(*) FROM comment."Comments" WHERE "flag" >= 0 AND "comment" ILIKE '%duplicate%')");
    // Without a matching demo comment the next check would compare zero with zero and pass on a
    // search that finds nothing.
    ASSERT_NE(duplicate, "0");
    EXPECT_EQ(QString::number(list->applySearch("Duplicate")), duplicate);
    EXPECT_EQ(list->applySearch("vt-cmt-find"), 1);
    // The two terms match in different fields, the text and the record ID: "and" asks for both
    // somewhere in the row, not in the same field. Each search replaces the one before, otherwise
    // "duplicate" would still exclude this row.
    EXPECT_EQ(list->applySearch("plain and find"), 1);
    EXPECT_EQ(list->applySearch("nowhere or vt-cmt-find"), 1);

    // A blue column: only its pick-list values pass, together with the search in force.
    list->removeFilters();
    // A reference to the list's own columns, not a copy. The title state and the pick list set
    // through it are what columnFilterChange() reads.
    GridColumns& columns = list->columns();
    const int table = FindColumnByField(columns, "table");
    columns[table].titleState = TitleState::Filtered;
    columns[table].pickList = QStringList{"MeasureCost"};
    const QString costs =
        count(R"(SELECT count(*) FROM comment."Comments" WHERE "flag" >= 0 AND "table" = 'MeasureCost')");
    EXPECT_EQ(QString::number(list->columnFilterChange()), costs);
    list->applySearch("duplicate");
    // The search is now in force, and the column is marked again before its filter is applied, so
    // the count must satisfy both conditions.
    columns[table].titleState = TitleState::Filtered;
    columns[table].pickList = QStringList{"MeasureCost"};
    EXPECT_EQ(QString::number(list->columnFilterChange()),
              count(R"(SELECT count(*) FROM comment."Comments" WHERE "flag" >= 0 AND "table" = 'MeasureCost'
                       AND "comment" ILIKE '%duplicate%')"));

    // Removing the filters drops the search and the column filter together and turns the title
    // back to normal. The count returns to that of the first load.
    EXPECT_EQ(list->removeFilters(), all);
    EXPECT_EQ(list->columns()[table].titleState, TitleState::Normal);
    // Sorted by table, then newest first.
    const DataSet& data = list->dataSet();
    // Compares each row with the one before it, hence the start at 1. Times are compared only
    // within the same table name, where the earlier row must have the later or an equal time.
    for (int row = 1; row < data.recordCount(); ++row) {
        const QString tablePrev = data.asString(data.recordAt(row - 1), data.fieldIndex("table"));
        const QString tableNow = data.asString(data.recordAt(row), data.fieldIndex("table"));
        ASSERT_LE(tablePrev, tableNow);
        if (tablePrev == tableNow) {
            // The times are compared as text, which gives the order in time because they are
            // written year first with fixed widths.
            ASSERT_GE(data.asString(data.recordAt(row - 1), data.fieldIndex("timestamp")),
                      data.asString(data.recordAt(row), data.fieldIndex("timestamp")));
        }
    }
}

} // namespace
