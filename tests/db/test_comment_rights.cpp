// Row security of the reviewer comments, seen with plain SQL as each demo account: what the
// program hides from an account the server refuses it too.
#include "support/pg_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vanto::test {
namespace {

// The SQLSTATE for insufficient privilege. The tests compare the code rather than the message,
// whose wording depends on the server's language.
const char* const kPermissionDenied = "42501";

// A log-in together with what the server should let it see. The flag drives the expected results
// in the tests and is not sent to the server.
struct Account {
    QString user;
    QString password;
    bool readsAll; // the server shows it every comment with its author
};

Account publicAccount() {
    return {"rezavavev", demoAccount("PublicPassword"), false};
}
Account operatorAccount() {
    return {"TARNop", demoAccount("OperatorPassword"), true};
}
// Writes comments, reads only the public ones (and his own).
Account ownNameWriter() {
    return {demoReviewer("ProxyUser"), demoReviewer("ProxyPassword"), false};
}
Account writerAccount() {
    return {demoReviewer("WriterUser"), demoReviewer("WriterPassword"), true};
}
Account halfProxyAccount() {
    return {demoReviewer("HalfProxyUser"), demoReviewer("HalfProxyPassword"), true};
}
Account readerAccount() {
    return {demoReviewer("ReaderUser"), demoReviewer("ReaderPassword"), false};
}

// Runs one statement and undoes it, so the demo data stay as they are even if a statement that
// should be refused goes through. The rollback also ends a transaction that the error has put into
// the failed state, which leaves the session ready for the next statement. The result comes back
// unchecked, because callers mostly expect an error.
PgResult inRolledBackTransaction(const PgSession& s, const std::string& sql,
                                 const std::vector<std::string>& params = {}) {
    EXPECT_TRUE(s.exec("BEGIN").ok);
    PgResult r = s.exec(sql, params);
    s.exec("ROLLBACK");
    return r;
}

// The comments a statement changed, counted inside the rolled-back transaction.
std::string changedRows(const PgSession& s, const std::string& update,
                        const std::vector<std::string>& params) {
    EXPECT_TRUE(s.exec("BEGIN").ok);
    // Wraps the update in a common table expression so that its rows can be counted: each changed
    // row returns a 1, and the outer query counts them. The update must therefore come without a
    // RETURNING clause or a closing semicolon.
    const PgResult r =
        s.exec("WITH changed AS (" + update + " RETURNING 1) SELECT count(*) FROM changed", params);
    s.exec("ROLLBACK");
    EXPECT_TRUE(r.ok) << update << ": " << r.message;
    return r.scalar();
}

// Each test runs against the database named by its parameter, and both helpers connect to that
// one.
class CommentRights : public ::testing::TestWithParam<const char*> {
protected:
    PgSession connectAs(const Account& a) const {
        PgSession s(conninfo(QString::fromLatin1(GetParam()), a.user, a.password));
        // A failed log-in is reported here but doesn't stop the test; the caller still gets the
        // session.
        EXPECT_TRUE(s.connected()) << a.user.toStdString() << ": " << s.error();
        return s;
    }
    PgSession superuser() const { return PgSession(conninfo(QString::fromLatin1(GetParam()))); }
};

TEST_P(CommentRights, EachAccountReadsTheRowsItsRightsAllow) {
    const PgSession admin = superuser();
    // Withdrawn comments are counted here, unlike in the list's own tests: row security shows them
    // to accounts that read all, and it is the list that leaves them out.
    const std::string all = admin.exec(R"(SELECT count(*) FROM comment."Comments")").scalar();
    const std::string shown =
        admin.exec(R"(SELECT count(*) FROM comment."Comments" WHERE "public" AND "flag" >= 0)").scalar();
    ASSERT_NE(all, shown) << "the demo data hold non-public and withdrawn comments";
    for (const Account& a :
         {publicAccount(), readerAccount(), operatorAccount(), writerAccount(), halfProxyAccount()}) {
        const PgSession s = connectAs(a);
        const PgResult count = s.exec(R"(SELECT count(*) FROM comment."Comments")");
        ASSERT_TRUE(count.ok) << a.user.toStdString() << ": " << count.message;
        EXPECT_EQ(count.scalar(), a.readsAll ? all : shown) << a.user.toStdString();
        // Hidden rows raise no error. Row security filters them silently, so an account without
        // the right to read all gets a count of zero even when it asks for them.
        const PgResult hidden =
            s.exec(R"(SELECT count(*) FROM comment."Comments" WHERE NOT "public" OR "flag" < 0)");
        ASSERT_TRUE(hidden.ok) << hidden.message;
        // Compares two truth values: zero hidden rows must go together with not reading all, in
        // both directions.
        EXPECT_EQ(hidden.scalar() == "0", !a.readsAll) << a.user.toStdString();
        // The author is guarded by a right on the column, not on rows, so here the refusal is an
        // error. The right is checked before a row is read, which makes one row enough.
        const PgResult authors = s.exec(R"(SELECT "user" FROM comment."Comments" LIMIT 1)");
        if (a.readsAll)
            EXPECT_TRUE(authors.ok) << a.user.toStdString() << ": " << authors.message;
        else
            EXPECT_EQ(authors.sqlstate, kPermissionDenied) << a.user.toStdString();
    }
}

TEST_P(CommentRights, PublicAccountAndCommentReadersWriteNothing) {
    // The updates and the delete have no WHERE clause. The expected result is an error rather than
    // zero changed rows, which shows that the right to write is missing altogether.
    const char* const writes[] = {
        R"(INSERT INTO comment."Comments" ("table", fn1val, "timestamp", "comment")
           VALUES ('Measure', 'M', '2024-07-04 10:00:00', 'c'))",
        R"(UPDATE comment."Comments" SET "flag" = -1)",
        R"(UPDATE comment."Comments" SET "public" = true)",
        R"(DELETE FROM comment."Comments")",
    };
    for (const Account& a : {publicAccount(), readerAccount(), halfProxyAccount()}) {
        const PgSession s = connectAs(a);
        for (const char* sql : writes)
            EXPECT_EQ(inRolledBackTransaction(s, sql).sqlstate, kPermissionDenied)
                << a.user.toStdString() << sql;
    }
}

// The author of a new comment is the server's: the session's own role, whatever the client sends.
TEST_P(CommentRights, TheServerWritesTheAuthor) {
    for (const Account& a : {writerAccount(), ownNameWriter()}) {
        SCOPED_TRACE(a.user.toStdString());
        const PgSession s = connectAs(a);
        ASSERT_TRUE(s.exec("BEGIN").ok);
        // Leaves out the author and the address, which is the form of insert that a writer is
        // allowed. It proves that the refusals below come from the extra column.
        const PgResult added =
            s.exec(R"(INSERT INTO comment."Comments" ("table", fn1val, "timestamp", "comment")
                                         VALUES ('Measure', 'VT-AUTHOR', '2024-07-04 10:00:00', 'c'))");
        EXPECT_TRUE(added.ok) << added.message;
        s.exec("ROLLBACK");
        // Names the author or the address, once on insert and once on update for each. Any value
        // is refused, since the refusal concerns the column and not what is put into it.
        const char* const forged[] = {
            R"(INSERT INTO comment."Comments" ("table", fn1val, "timestamp", "user", "comment")
               VALUES ('Measure', 'VT-AUTHOR', '2024-07-04 10:00:00', $1, 'c'))",
            R"(INSERT INTO comment."Comments" ("table", fn1val, "timestamp", "comment", ipaddress)
               VALUES ('Measure', 'VT-AUTHOR', '2024-07-04 10:00:00', 'c', $1))",
            R"(UPDATE comment."Comments" SET "user" = $1)",
            R"(UPDATE comment."Comments" SET ipaddress = $1)",
        };
        // Another reviewer, the own name with a trailing blank or in capitals: none is the server's.
        for (const std::string& name : {demoReviewer("ReaderUser").toStdString(), a.user.toStdString() + " ",
                                        a.user.toUpper().toStdString(), std::string("Nobody")})
            for (const char* sql : forged)
                EXPECT_EQ(inRolledBackTransaction(s, sql, {name}).sqlstate, kPermissionDenied) << sql << name;
        // Taking a group's role changes nothing: the author stays the person logged in.
        ASSERT_TRUE(s.exec("BEGIN").ok);
        // Changes current_user but not session_user, so an author taken from the current role
        // would show up below as the group's name.
        ASSERT_TRUE(s.exec("SET LOCAL ROLE vanto_comment_writers").ok);
        EXPECT_TRUE(s.exec(R"(INSERT INTO comment."Comments" ("table", fn1val, "timestamp", "comment")
                              VALUES ('Measure', 'VT-AUTHOR', '2024-07-04 10:00:00', 'c'))")
                        .ok);
        // Reads the row as the person again, because the right to see authors is that of the
        // account and not of the group.
        s.exec("RESET ROLE");
        const PgResult author =
            s.exec(R"(SELECT string_agg("user", ',') FROM comment."Comments" WHERE fn1val = 'VT-AUTHOR')");
        s.exec("ROLLBACK");
        // The other writer may not read the author column, so his query gives no name to compare.
        // One inserted row makes string_agg return the bare name.
        if (a.readsAll) {
            EXPECT_EQ(author.scalar(), a.user.toStdString());
        }
    }
    EXPECT_EQ(
        superuser().exec(R"(SELECT count(*) FROM comment."Comments" WHERE fn1val = 'VT-AUTHOR')").scalar(),
        "0");
}

// A reviewer changes his own comments only (as many rows change as he wrote, so nobody else's), his name
// compared trimmed and without regard to letter case (the demo data hold rows written as "Kmorgan "), and
// nobody deletes.
TEST_P(CommentRights, WritersUpdateOnlyTheirOwnRows) {
    const PgSession admin = superuser();
    for (const Account& a : {writerAccount(), ownNameWriter()}) {
        SCOPED_TRACE(a.user.toStdString());
        const std::string name = a.user.toStdString();
        // Counted through the superuser, trimmed and without regard to case, as the server should
        // match the names. Withdrawn comments count too.
        const std::string own =
            admin
                .exec(R"(SELECT count(*) FROM comment."Comments" WHERE lower(btrim("user")) = lower($1))",
                      {name})
                .scalar();
        // With no comments of his own, an account that can change nothing would pass the
        // comparisons below.
        ASSERT_NE(own, "0");
        const PgSession s = connectAs(a);
        EXPECT_EQ(changedRows(s, R"(UPDATE comment."Comments" SET "flag" = -1)", {}), own);
        // A WHERE clause on a column makes PostgreSQL apply the rules for reading as well. The
        // count must stay the same, so a writer also reaches his own comments that are not public.
        EXPECT_EQ(changedRows(s, R"(UPDATE comment."Comments" SET "comment" = 'x' WHERE fn1val <> '')", {}),
                  own);
        EXPECT_EQ(inRolledBackTransaction(s, R"(DELETE FROM comment."Comments")").sqlstate,
                  kPermissionDenied);
    }
    // Counts the writer's rows whose stored name has blanks around it. Without such rows the
    // comparison by trimmed name would not be put to the test.
    const std::string variants =
        admin
            .exec(
                R"(SELECT count(*) FROM comment."Comments" WHERE "user" <> btrim("user") AND lower(btrim("user")) = lower($1))",
                {writerAccount().user.toStdString()})
            .scalar();
    EXPECT_NE(variants, "0") << "the demo data hold an author written with a blank and capitals";
}

// Runs every CommentRights test once for each of the two databases, so the same rights must be set
// up in both.
INSTANTIATE_TEST_SUITE_P(BothDatabases, CommentRights, ::testing::Values("exante", "currentbp"));

} // namespace
} // namespace vanto::test
