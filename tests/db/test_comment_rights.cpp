// Row security of the reviewer comments, seen with plain SQL as each demo account: what the
// program hides from an account the server refuses it too.
#include "support/pg_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vanto::test {
namespace {

const char* const kPermissionDenied = "42501";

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
Account sharedReviewer() {
    return {demoAccount("ReviewerUser"), demoAccount("ReviewerPassword"), true};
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
    const PgResult r =
        s.exec("WITH changed AS (" + update + " RETURNING 1) SELECT count(*) FROM changed", params);
    s.exec("ROLLBACK");
    EXPECT_TRUE(r.ok) << update << ": " << r.message;
    return r.scalar();
}

class CommentRights : public ::testing::TestWithParam<const char*> {
protected:
    PgSession connectAs(const Account& a) const {
        PgSession s(conninfo(QString::fromLatin1(GetParam()), a.user, a.password));
        EXPECT_TRUE(s.connected()) << a.user.toStdString() << ": " << s.error();
        return s;
    }
    PgSession superuser() const { return PgSession(conninfo(QString::fromLatin1(GetParam()))); }
};

TEST_P(CommentRights, EachAccountReadsTheRowsItsRightsAllow) {
    const PgSession admin = superuser();
    const std::string all = admin.exec(R"(SELECT count(*) FROM comment."Comments")").scalar();
    const std::string shown =
        admin.exec(R"(SELECT count(*) FROM comment."Comments" WHERE "public" AND "flag" >= 0)").scalar();
    ASSERT_NE(all, shown) << "the demo data hold non-public and withdrawn comments";
    for (const Account& a : {publicAccount(), readerAccount(), operatorAccount(), sharedReviewer(),
                             writerAccount(), halfProxyAccount()}) {
        const PgSession s = connectAs(a);
        const PgResult count = s.exec(R"(SELECT count(*) FROM comment."Comments")");
        ASSERT_TRUE(count.ok) << a.user.toStdString() << ": " << count.message;
        EXPECT_EQ(count.scalar(), a.readsAll ? all : shown) << a.user.toStdString();
        const PgResult hidden =
            s.exec(R"(SELECT count(*) FROM comment."Comments" WHERE NOT "public" OR "flag" < 0)");
        ASSERT_TRUE(hidden.ok) << hidden.message;
        EXPECT_EQ(hidden.scalar() == "0", !a.readsAll) << a.user.toStdString();
        const PgResult authors = s.exec(R"(SELECT "user" FROM comment."Comments" LIMIT 1)");
        if (a.readsAll)
            EXPECT_TRUE(authors.ok) << a.user.toStdString() << ": " << authors.message;
        else
            EXPECT_EQ(authors.sqlstate, kPermissionDenied) << a.user.toStdString();
    }
}

TEST_P(CommentRights, PublicAccountAndCommentReadersWriteNothing) {
    const char* const writes[] = {
        R"(INSERT INTO comment."Comments" ("table", fn1val, "timestamp", "user", "comment")
           VALUES ('Measure', 'M', '2024-07-04 10:00:00', 'rezavavev', 'c'))",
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

// A reviewer under his own name changes his comments only, and writes none under another name.
TEST_P(CommentRights, WriterUpdatesOnlyHisOwnRows) {
    const Account writer = writerAccount();
    const std::string name = writer.user.toStdString();
    const PgSession admin = superuser();
    const std::string own =
        admin.exec(R"(SELECT count(*) FROM comment."Comments" WHERE lower("user") = lower($1))", {name})
            .scalar();
    ASSERT_NE(own, "0");
    const PgSession s = connectAs(writer);
    const std::string withdrawAll = R"(UPDATE comment."Comments" SET "flag" = -1)";
    EXPECT_EQ(changedRows(s, withdrawAll, {}), own);
    const std::string others = R"(UPDATE comment."Comments" SET "comment" = 'taken over' WHERE "user" <> $1)";
    EXPECT_EQ(changedRows(s, others, {name}), "0");
    // Letter case of the author is ignored, as the program compares names.
    ASSERT_TRUE(s.exec("BEGIN").ok);
    const PgResult added =
        s.exec(R"(INSERT INTO comment."Comments" ("table", fn1val, "timestamp", "user", "comment")
                                     VALUES ('Measure', 'M', '2024-07-04 10:00:00', upper($1), 'c'))",
               {name});
    EXPECT_TRUE(added.ok) << added.message;
    const PgResult edited = s.exec(
        R"(WITH e AS (UPDATE comment."Comments" SET "flag" = -1 WHERE "user" = upper($1) RETURNING 1)
           SELECT count(*) FROM e)",
        {name});
    s.exec("ROLLBACK");
    EXPECT_EQ(edited.scalar(), "1") << edited.message;
    const char* const forged[] = {
        R"(INSERT INTO comment."Comments" ("table", fn1val, "timestamp", "user", "comment")
           VALUES ('Measure', 'M', '2024-07-04 10:00:00', $1, 'c'))",
        R"(UPDATE comment."Comments" SET "user" = $1)",
    };
    for (const char* sql : forged)
        EXPECT_EQ(inRolledBackTransaction(s, sql, {demoReviewer("ProxyUser").toStdString()}).sqlstate,
                  kPermissionDenied)
            << sql;
    EXPECT_TRUE(inRolledBackTransaction(s, forged[0], {name}).ok);
}

// The shared account writes for the reviewers it stands for, never for one with his own log-in.
TEST_P(CommentRights, SharedReviewerLeavesOwnNameReviewersAlone) {
    const PgSession s = connectAs(sharedReviewer());
    const std::string writer = writerAccount().user.toStdString();
    const std::string proxy = demoReviewer("ProxyUser").toStdString();
    const PgSession admin = superuser();
    const std::string proxyRows =
        admin.exec(R"(SELECT count(*) FROM comment."Comments" WHERE "user" = $1)", {proxy}).scalar();
    ASSERT_NE(proxyRows, "0");
    const std::string edit = R"(UPDATE comment."Comments" SET "comment" = 'edited' WHERE "user" = $1)";
    EXPECT_EQ(changedRows(s, edit, {writer}), "0");
    EXPECT_EQ(changedRows(s, edit, {proxy}), proxyRows);
    const char* const add =
        R"(INSERT INTO comment."Comments" ("table", fn1val, "timestamp", "user", "comment")
                               VALUES ('Measure', 'M', '2024-07-04 10:00:00', $1, 'c'))";
    EXPECT_TRUE(inRolledBackTransaction(s, add, {proxy}).ok);
    EXPECT_EQ(inRolledBackTransaction(s, add, {writer}).sqlstate, kPermissionDenied);
}

INSTANTIATE_TEST_SUITE_P(BothDatabases, CommentRights, ::testing::Values("exante", "currentbp"));

} // namespace
} // namespace vanto::test
