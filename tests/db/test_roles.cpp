// The demo accounts and what each may do in both databases: the public account reads and never
// writes, the rights look-up account reads the reviewer table and nothing else, the operator
// writes exactly the operator tables, the reviewer accounts write comments.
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
};

Account publicAccount() {
    return {"rezavavev", demoAccount("PublicPassword")};
}
Account rightsAccount() {
    return {demoAccount("RightsUser"), demoAccount("RightsPassword")};
}
Account operatorAccount() {
    return {"TARNop", demoAccount("OperatorPassword")};
}
Account reviewerAccount() {
    return {demoAccount("ReviewerUser"), demoAccount("ReviewerPassword")};
}
Account writerAccount() {
    return {demoReviewer("WriterUser"), demoReviewer("WriterPassword")};
}
Account halfProxyAccount() {
    return {demoReviewer("HalfProxyUser"), demoReviewer("HalfProxyPassword")};
}
Account readerAccount() {
    return {demoReviewer("ReaderUser"), demoReviewer("ReaderPassword")};
}

// Runs one statement in a transaction that is always rolled back.
PgResult tryInTransaction(const PgSession& s, const std::string& sql,
                          const std::vector<std::string>& params = {}) {
    EXPECT_TRUE(s.exec("BEGIN").ok);
    PgResult r = s.exec(sql, params);
    s.exec("ROLLBACK");
    return r;
}

const char* const kNewImpactRow =
    R"(INSERT INTO exante."EnergyImpact" ("EnergyImpactID", "Version", "PA", "BldgType", "BldgVint", "BldgHVAC",
       "BldgLoc", "APreWBkWh", "Flag") VALUES ('RTSTAT-001', 'TARN2019', 'All', 'SFm', 'Ex', 'rDXGF', 'IOU', 210.5, 2))";
const char* const kNewComment =
    R"(INSERT INTO comment."Comments" ("table", fn1val, fn2val, "timestamp", "user", "public", "comment", "flag")
       VALUES ('Measure', 'RTSTAT-001', 'Any', '2024-07-04 10:00:00', 'tester', true, 'It''s checked', 0))";
// The same comment written under the author's name given as $1.
const char* const kNewOwnComment =
    R"(INSERT INTO comment."Comments" ("table", fn1val, fn2val, "timestamp", "user", "public", "comment", "flag")
       VALUES ('Measure', 'RTSTAT-001', 'Any', '2024-07-04 10:00:00', $1, true, 'It''s checked', 0))";
const char* const kEditComment =
    R"(UPDATE comment."Comments" SET "comment" = 'edited', "flag" = -1, "public" = false WHERE "flag" >= 0)";

// Statements that change data or objects; none is open to the public account.
const char* const kWrites[] = {
    kNewImpactRow,
    R"(UPDATE exante."EnergyImpact" SET "Flag" = 0 WHERE "EnergyImpactID" = 'RTSTAT-001')",
    R"(DELETE FROM exante."EnergyImpact" WHERE "EnergyImpactID" = 'XLEDPRG-001')",
    R"(UPDATE exante."Implementation" SET "CEVStatus" = 'Success', "CEVComment" = 'x')",
    R"(DELETE FROM costeff."CEV")",
    R"(INSERT INTO meas."MeasEnImp" ("MeasureID") VALUES ('RTSTAT-001'))",
    R"(UPDATE meas."InterMeasWts" SET "WtVal" = 1)",
    R"(DELETE FROM meas."XMeasWts")",
    R"(UPDATE spt."ProgramOptions" SET "Enabled" = false)",
    R"(TRUNCATE exante."Measure")",
    kNewComment,
    kEditComment,
    R"(CREATE TABLE exante.scratch (a integer))",
    R"(CREATE TABLE public.scratch (a integer))",
    R"(CREATE TEMP TABLE scratch (a integer))",
};

// One table of each schema the data readers may read.
const char* const kReadableTables[] = {
    R"(spt."rezavavev")",    R"(spt."SupportTables")",   R"(spt."Labor Rates")",
    R"(comment."Comments")", R"(applic."BldgType")",     R"(tech."Technology")",
    R"(meas."MeasureExt")",  R"(exante."EnergyImpact")", R"(exante."Implementation")",
    R"(costeff."CEV")",      R"(ie."IE_Ltg_Com")",
};

// Writes of the operator tools: impacts, the measure impact table, stored values, the catalog's
// run status and the weight tables.
const char* const kOperatorWrites[] = {
    kNewImpactRow,
    R"(UPDATE exante."EnergyImpact" SET "APreWBkWh" = 1, "Flag" = 2
       WHERE "EnergyImpactID" = 'RTSTAT-001' AND "Version" = 'TARN2019' AND "BldgVint" = 'Ex')",
    R"(DELETE FROM exante."EnergyImpact" WHERE "EnergyImpactID" = 'XLEDPRG-001' AND "Version" = 'TARN2019')",
    R"(DELETE FROM meas."MeasEnImp" WHERE "MeasureID" = 'RTSTAT-001')",
    R"(INSERT INTO meas."MeasEnImp" VALUES ('RTSTAT-001', 'None', 'TARN2019', 'src', '2024-07-04', 'PGE', 'SFm',
       'Ex', 'rDXGF', 'CZ12', 'Household', 210, 0.1, 18, 110, 0.05, 9, 'TARN:HVAC_Res_Cool', NULL, DEFAULT,
       '2019-01-01', NULL))",
    R"(DELETE FROM costeff."CEV" WHERE imp_id = 1)",
    R"(INSERT INTO costeff."CEV" ("ImplementationID", "PA", "APreWBkWh", imp_id) VALUES ('SCE00001', 'SCE', 47, 1))",
    R"(UPDATE exante."Implementation" SET "CEVStatus" = 'Partial' WHERE "id" = 1)",
    R"(UPDATE exante."Implementation" SET "CEVComment" = 'Completed; it''s rerun' WHERE "id" = 1)",
    R"(INSERT INTO meas."InterMeasWtGroup" ("Index", "WtGroup", "WtField") VALUES (99, 'NewGroup', 'BldgLoc'))",
    R"(UPDATE meas."InterMeasWtDef" SET "BldgHVAC" = 'ANY' WHERE "WtGroup" = 'ResVintEx')",
    R"(DELETE FROM meas."InterMeasWts" WHERE "AppFld" = 'SKIP')",
    R"(INSERT INTO meas."XMeasDefn" ("Index", "XMeasWtGroup", "MeasureID", "WtSetID") VALUES (999, 'G', 'M', 'W'))",
    R"(UPDATE meas."XMeasWts" SET "Weight" = 2.5)",
    R"(DELETE FROM meas."XMeasDefn")",
};

// Everything else stays closed to the operator.
const char* const kOperatorForbidden[] = {
    R"(UPDATE exante."Implementation" SET "Status" = 'Available' WHERE "id" = 1)",
    R"(DELETE FROM exante."Implementation" WHERE "id" = 1)",
    R"(UPDATE exante."MeasureCost" SET "NumUses" = 0)",
    R"(INSERT INTO exante."Measure" ("MeasureID", "Version") VALUES ('M', 'V'))",
    R"(UPDATE tech."TechType" SET "NumMeas" = 0)",
    kNewComment,
    R"(SELECT * FROM config."Commenters")",
};

class AccountRights : public ::testing::TestWithParam<const char*> {
protected:
    PgSession connectAs(const Account& a) const {
        PgSession s(conninfo(QString::fromLatin1(GetParam()), a.user, a.password));
        EXPECT_TRUE(s.connected()) << a.user.toStdString() << ": " << s.error();
        return s;
    }
    PgSession superuser() const { return PgSession(conninfo(QString::fromLatin1(GetParam()))); }
};

TEST_P(AccountRights, PublicAccountReadsTheData) {
    const PgSession s = connectAs(publicAccount());
    for (const char* table : kReadableTables) {
        const PgResult r = s.exec(std::string("SELECT count(*) FROM ") + table);
        EXPECT_TRUE(r.ok) << table << ": " << r.message;
    }
}

TEST_P(AccountRights, PublicAccountCannotWrite) {
    const PgSession s = connectAs(publicAccount());
    for (const char* sql : kWrites)
        EXPECT_EQ(tryInTransaction(s, sql).sqlstate, kPermissionDenied) << sql;
}

// The public password is handed to everybody, so the reviewer passwords must stay out of reach.
TEST_P(AccountRights, OnlyTheRightsAccountReadsTheReviewerTable) {
    for (const Account& a : {publicAccount(), operatorAccount(), reviewerAccount(), readerAccount()}) {
        const PgResult r = connectAs(a).exec(R"(SELECT "Password" FROM config."Commenters")");
        EXPECT_EQ(r.sqlstate, kPermissionDenied) << a.user.toStdString();
    }
    const PgResult r = connectAs(rightsAccount())
                           .exec(R"(SELECT "CanWriteCom" FROM config."Commenters" WHERE "User" = $1)",
                                 {writerAccount().user.toStdString()});
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.at(0, 0), "t");
}

TEST_P(AccountRights, RightsAccountReadsNothingElse) {
    const PgSession s = connectAs(rightsAccount());
    for (const char* table : kReadableTables)
        EXPECT_EQ(s.exec(std::string("SELECT count(*) FROM ") + table).sqlstate, kPermissionDenied) << table;
    EXPECT_EQ(tryInTransaction(s, R"(UPDATE config."Commenters" SET "CanWriteCom" = true)").sqlstate,
              kPermissionDenied);
    EXPECT_EQ(tryInTransaction(s, R"(INSERT INTO config."Commenters" ("User", "Password") VALUES ('x', 'y'))")
                  .sqlstate,
              kPermissionDenied);
    EXPECT_EQ(tryInTransaction(s, "CREATE TEMP TABLE scratch (a integer)").sqlstate, kPermissionDenied);
}

// Row counts and the one catalog field the operator's statements touch, to see that a rollback
// left everything as it was.
std::vector<std::string> operatorTableState(const PgSession& s) {
    std::vector<std::string> state;
    for (const char* sql :
         {R"(SELECT count(*) FROM exante."EnergyImpact")",
          R"(SELECT sum("APreWBkWh"::numeric) FROM exante."EnergyImpact")",
          R"(SELECT count(*) FROM meas."MeasEnImp")", R"(SELECT count(*) FROM costeff."CEV")",
          R"(SELECT coalesce("CEVStatus", '-') || coalesce("CEVComment", '-') FROM exante."Implementation"
             WHERE "id" = 1)",
          R"(SELECT count(*) FROM meas."InterMeasWtGroup")", R"(SELECT count(*) FROM meas."InterMeasWts")",
          R"(SELECT count(*) FROM meas."XMeasDefn")",
          R"(SELECT sum("Weight"::numeric) FROM meas."XMeasWts")"})
        state.push_back(s.exec(sql).scalar());
    return state;
}

TEST_P(AccountRights, OperatorWritesTheOperatorTablesInOneTransaction) {
    const PgSession s = connectAs(operatorAccount());
    const auto before = operatorTableState(s);
    ASSERT_TRUE(s.exec("BEGIN").ok);
    for (const char* sql : kOperatorWrites) {
        const PgResult r = s.exec(sql);
        EXPECT_TRUE(r.ok) << sql << ": " << r.message;
    }
    EXPECT_NE(operatorTableState(s), before);
    ASSERT_TRUE(s.exec("ROLLBACK").ok);
    EXPECT_EQ(operatorTableState(s), before);
}

TEST_P(AccountRights, OperatorCannotWriteAnythingElse) {
    const PgSession s = connectAs(operatorAccount());
    for (const char* sql : kOperatorForbidden)
        EXPECT_EQ(tryInTransaction(s, sql).sqlstate, kPermissionDenied) << sql;
}

TEST_P(AccountRights, ReviewerAccountsWriteCommentsOnly) {
    for (const Account& a : {reviewerAccount(), writerAccount()}) {
        const PgSession s = connectAs(a);
        const PgResult added = tryInTransaction(s, kNewOwnComment, {a.user.toStdString()});
        EXPECT_TRUE(added.ok) << a.user.toStdString() << ": " << added.message;
        const PgResult edited = tryInTransaction(s, kEditComment);
        EXPECT_TRUE(edited.ok) << a.user.toStdString() << ": " << edited.message;
        EXPECT_EQ(tryInTransaction(s, R"(DELETE FROM comment."Comments")").sqlstate, kPermissionDenied);
        EXPECT_EQ(tryInTransaction(s, kNewImpactRow).sqlstate, kPermissionDenied);
    }
}

TEST_P(AccountRights, CommentReadersCannotWriteComments) {
    for (const Account& a : {halfProxyAccount(), readerAccount()}) {
        const PgSession s = connectAs(a);
        EXPECT_TRUE(s.exec(R"(SELECT count(*) FROM comment."Comments" WHERE "flag" >= 0)").ok);
        EXPECT_EQ(tryInTransaction(s, kNewComment).sqlstate, kPermissionDenied) << a.user.toStdString();
    }
}

// The rows the rights look-up hands over as credentials really log in, to the accounts meant.
TEST_P(AccountRights, ProxyAndDefaultRowsHoldWorkingCredentials) {
    const PgSession rights = connectAs(rightsAccount());
    auto password = [&](const char* user) {
        return QString::fromStdString(
            rights.exec(R"(SELECT "Password" FROM config."Commenters" WHERE "User" = $1)", {user}).scalar());
    };
    const struct {
        const char* userRow;
        const char* passwordRow;
        QString expectedUser;
    } cases[] = {{"reviewu", "reviewp", reviewerAccount().user}, {"defaultu", "defaultp", "rezavavev"}};
    for (const auto& c : cases) {
        const PgSession s = connectAs({password(c.userRow), password(c.passwordRow)});
        EXPECT_EQ(s.exec("SELECT current_user").scalar(), c.expectedUser.toStdString()) << c.userRow;
    }
}

// Reviewers who do not go through the shared account log in under their own name.
TEST_P(AccountRights, ReviewersWithoutProxyLogInWithTheirTableCredentials) {
    const PgSession rights = connectAs(rightsAccount());
    const PgResult own = rights.exec(R"(SELECT "User", "Password" FROM config."Commenters"
                                        WHERE NOT ("UseProxy" AND "CanWriteCom")
                                          AND "User" NOT IN ('reviewu', 'reviewp', 'defaultu', 'defaultp')
                                        ORDER BY "User")");
    ASSERT_TRUE(own.ok) << own.message;
    ASSERT_GE(own.rows.size(), 4u);
    for (const auto& row : own.rows) {
        const PgSession s = connectAs({QString::fromStdString(row[0]), QString::fromStdString(row[1])});
        EXPECT_TRUE(s.exec(R"(SELECT count(*) FROM exante."Implementation")").ok) << row[0];
    }
}

INSTANTIATE_TEST_SUITE_P(BothDatabases, AccountRights, ::testing::Values("exante", "currentbp"));

TEST(DemoRoles, NoAccountHoldsAdministrativeAttributes) {
    const PgSession s(conninfo("postgres"));
    for (const Account& a : {publicAccount(), rightsAccount(), operatorAccount(), reviewerAccount(),
                             writerAccount(), halfProxyAccount(), readerAccount()}) {
        const PgResult r =
            s.exec("SELECT rolcanlogin, rolsuper OR rolcreaterole OR rolcreatedb OR rolreplication "
                   "OR rolbypassrls FROM pg_roles WHERE rolname = $1",
                   {a.user.toStdString()});
        ASSERT_EQ(r.rows.size(), 1u) << a.user.toStdString();
        EXPECT_EQ(r.at(0, 0), "t") << a.user.toStdString();
        EXPECT_EQ(r.at(0, 1), "f") << a.user.toStdString();
    }
}

// Loading runs roles.sql on every reload; running it again must succeed and keep the log-ins.
TEST(DemoRoles, RoleScriptCanRunAgain) {
    QString errors;
    ASSERT_TRUE(runSqlFile("postgres", "roles.sql", {}, &errors)) << errors.toStdString();
    ASSERT_TRUE(runSqlFile("postgres", "roles.sql", {}, &errors)) << errors.toStdString();
    for (const Account& a : {publicAccount(), operatorAccount(), writerAccount()}) {
        const PgSession s(conninfo("exante", a.user, a.password));
        EXPECT_TRUE(s.connected()) << a.user.toStdString() << ": " << s.error();
    }
}

} // namespace
} // namespace vanto::test
