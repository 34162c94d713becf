// The demo accounts and what each may do in both databases: the public account reads and never
// writes, the rights look-up account calls the look-up function and nothing else, the operator
// writes exactly the operator tables, the reviewer accounts write comments. The shared accounts
// cannot turn the server against the other users.
#include "support/pg_env.h"

#include <QProcess>
#include <QProcessEnvironment>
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
    R"(SELECT * FROM config."LogInAccounts")",
    R"(SELECT * FROM config.user_rights('TARNop', 'x'))",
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

// The public and the rights password are handed to everybody, so no client account reads the
// reviewers' hashes or the shared account's password.
TEST_P(AccountRights, NoClientAccountReadsTheReviewerTables) {
    for (const Account& a :
         {publicAccount(), rightsAccount(), operatorAccount(), reviewerAccount(), readerAccount()}) {
        const PgSession s = connectAs(a);
        for (const char* sql :
             {R"(SELECT "Password" FROM config."Commenters")",
              R"(SELECT "Password" FROM config."LogInAccounts")", R"(SELECT crypto.gen_salt('bf'))"})
            EXPECT_EQ(s.exec(sql).sqlstate, kPermissionDenied) << a.user.toStdString() << ": " << sql;
    }
}

TEST_P(AccountRights, OnlyTheRightsAccountCallsTheLookUp) {
    const std::string sql = R"(SELECT "Matched" FROM config.user_rights($1, $2))";
    const std::vector<std::string> writer = {writerAccount().user.toStdString(),
                                             writerAccount().password.toStdString()};
    for (const Account& a : {publicAccount(), operatorAccount(), reviewerAccount(), readerAccount()})
        EXPECT_EQ(connectAs(a).exec(sql, writer).sqlstate, kPermissionDenied) << a.user.toStdString();
    const PgResult r = connectAs(rightsAccount()).exec(sql, writer);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.scalar(), "t");
}

// What the look-up answers, one row per call: the rights of a match; the shared reviewer log-in only
// to a reviewer who writes through it; the public log-in after a failed match. No reviewer password
// or hash is ever among the values.
TEST_P(AccountRights, TheLookUpAnswersRightsAndNoReviewerPassword) {
    const PgSession rights = connectAs(rightsAccount());
    const std::string proxyLogIn =
        demoAccount("ReviewerUser").toStdString() + "/" + demoAccount("ReviewerPassword").toStdString();
    const std::string publicLogIn = "rezavavev/" + demoAccount("PublicPassword").toStdString();
    const struct {
        QString user;
        QString password;
        std::string expected; // Matched, the four rights, then the log-in handed over ("-": none)
    } cases[] = {
        {demoReviewer("WriterUser"), demoReviewer("WriterPassword"), "ttttf -"},
        {demoReviewer("ProxyUser"), demoReviewer("ProxyPassword"), "tttft " + proxyLogIn},
        {demoReviewer("HalfProxyUser"), demoReviewer("HalfProxyPassword"), "tfttt -"},
        {demoReviewer("ReaderUser"), demoReviewer("ReaderPassword"), "tftff -"},
        {demoReviewer("WriterUser"), demoReviewer("ReaderPassword"), "fffff " + publicLogIn},
        {demoReviewer("WriterUser"), demoReviewer("WriterPassword").toUpper(), "fffff " + publicLogIn},
        {QStringLiteral("nobody"), QStringLiteral("x"), "fffff " + publicLogIn},
        {demoReviewer("WriterUser"), QString(), "fffff " + publicLogIn},
    };
    for (const auto& c : cases) {
        const PgResult r = rights.exec(
            R"(SELECT "Matched"::text || "CanWriteCom"::text || "CanReadCom"::text || "CanReadAllCom"::text
                      || "UseProxy"::text || ' ' || coalesce("LogInUser" || '/' || "LogInPassword", '-'),
                      row_to_json(u)::text
               FROM config.user_rights($1, $2) u)",
            {c.user.toStdString(), c.password.toStdString()});
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(r.rows.size(), 1u) << c.user.toStdString();
        std::string flags = r.at(0, 0);
        // Booleans as text read "true"/"false"; keep their first letters.
        for (const char* word : {"true", "false"})
            for (std::size_t at; (at = flags.find(word)) != std::string::npos;)
                flags.replace(at, std::string(word).size(), std::string(1, word[0]));
        EXPECT_EQ(flags, c.expected) << c.user.toStdString() << " / " << c.password.toStdString();
        for (const char* secret : {"WriterPassword", "ProxyPassword", "HalfProxyPassword", "ReaderPassword"})
            EXPECT_EQ(r.at(0, 1).find(demoReviewer(secret).toStdString()), std::string::npos) << secret;
        EXPECT_EQ(r.at(0, 1).find("$2a$"), std::string::npos) << "a hash left the function";
    }
}

// The function runs as a role nobody logs in as, with a fixed search path, so a caller cannot slip
// its own objects into it.
TEST_P(AccountRights, TheLookUpRunsAsALockedOwnerWithAFixedSearchPath) {
    const PgResult r = superuser().exec(
        R"(SELECT p.prosecdef, o.rolcanlogin, array_to_string(p.proconfig, ';'), o.rolname
           FROM pg_proc p JOIN pg_roles o ON o.oid = p.proowner
           WHERE p.oid = 'config.user_rights(text, text)'::regprocedure)");
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0],
              (std::vector<std::string>{"t", "f", "search_path=pg_catalog, pg_temp", "vanto_rights_owner"}));
}

// No reviewer row holds a database role's password in clear.
TEST_P(AccountRights, NoReviewerRowHoldsARolePassword) {
    std::vector<std::string> passwords;
    for (const Account& a : {publicAccount(), rightsAccount(), operatorAccount(), reviewerAccount(),
                             writerAccount(), halfProxyAccount(), readerAccount()})
        passwords.push_back(a.password.toStdString());
    const PgResult rows = superuser().exec(R"(SELECT "User", "Password" FROM config."Commenters")");
    ASSERT_TRUE(rows.ok) << rows.message;
    ASSERT_GE(rows.rows.size(), 5u);
    for (const auto& row : rows.rows) {
        EXPECT_EQ(row[1].rfind("$2a$", 0), 0u) << row[0] << " is not a bcrypt hash";
        for (const std::string& p : passwords)
            EXPECT_NE(row[1], p) << row[0];
    }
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

// The log-ins the rights look-up hands over really log in, to the accounts meant.
TEST_P(AccountRights, HandedOverLogInsWork) {
    const PgResult accounts =
        superuser().exec(R"(SELECT "Purpose", "User", "Password" FROM config."LogInAccounts" ORDER BY 1)");
    ASSERT_TRUE(accounts.ok) << accounts.message;
    ASSERT_EQ(accounts.rows.size(), 2u);
    const std::string expectedUser[] = {"rezavavev", reviewerAccount().user.toStdString()}; // default, proxy
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& row = accounts.rows[i];
        const PgSession s = connectAs({QString::fromStdString(row[1]), QString::fromStdString(row[2])});
        EXPECT_EQ(s.exec("SELECT current_user").scalar(), expectedUser[i]) << row[0];
    }
}

// Reviewers who do not go through the shared account log in under their own name.
TEST_P(AccountRights, ReviewersWithoutProxyLogInUnderTheirOwnName) {
    for (const Account& a : {writerAccount(), halfProxyAccount(), readerAccount()}) {
        const PgSession s = connectAs(a);
        EXPECT_TRUE(s.exec(R"(SELECT count(*) FROM exante."Implementation")").ok) << a.user.toStdString();
    }
}

// psql as the public account, the way anybody holding its password would try.
struct PsqlRun {
    int exitCode = -1;
    QString output;
};

PsqlRun psqlAsPublic(const QString& db, const QString& sql) {
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", publicAccount().password);
    psql.setProcessEnvironment(env);
    psql.setProcessChannelMode(QProcess::MergedChannels);
    psql.start("psql", {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", pgHost(), "-p",
                        QString::number(pgPort()), "-U", "rezavavev", "-d", db, "-c", sql});
    psql.waitForFinished(30000);
    return {psql.exitCode(), QString::fromLocal8Bit(psql.readAll()).trimmed()};
}

// What the server itself refuses the shared public account, so one holder of its password cannot
// disrupt the others.
TEST_P(AccountRights, ThePublicAccountCannotDisruptOtherSessions) {
    const QString db = QString::fromLatin1(GetParam());
    const PgSession victim = connectAs(readerAccount());
    const QString victimPid = QString::fromStdString(victim.exec("SELECT pg_backend_pid()").scalar());
    const QString refused[] = {
        "SELECT pg_terminate_backend(" + victimPid + ")",
        "SELECT pg_cancel_backend(" + victimPid + ")",
        "SELECT lo_create(0)",
        "SELECT lo_creat(-1)",
        "SELECT lo_from_bytea(0, 'x')",
    };
    for (const QString& sql : refused) {
        const PsqlRun run = psqlAsPublic(db, sql);
        EXPECT_NE(run.exitCode, 0) << sql.toStdString();
        EXPECT_TRUE(run.output.contains("permission denied"))
            << sql.toStdString() << ": " << run.output.toStdString();
    }
    EXPECT_EQ(victim.exec("SELECT 1").scalar(), "1") << "the other session lives on";
    const PsqlRun maintenance = psqlAsPublic("postgres", "SELECT 1");
    EXPECT_NE(maintenance.exitCode, 0) << "the maintenance database admits nobody but the administrator";
    EXPECT_TRUE(maintenance.output.contains("permission denied")) << maintenance.output.toStdString();
}

// Defaults every session of the database starts with, and the public account's connection limit.
TEST_P(AccountRights, SessionsStartWithTimeOutsAndThePublicAccountHasAConnectionLimit) {
    const PsqlRun run = psqlAsPublic(
        QString::fromLatin1(GetParam()),
        "SELECT current_setting('statement_timeout') || ' ' || current_setting('lock_timeout') || ' ' || "
        "current_setting('idle_in_transaction_session_timeout') || ' ' || rolconnlimit "
        "FROM pg_roles WHERE rolname = current_user");
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.output, "2min 30s 5min 100");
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

// The administrator's script stores a fresh salted hash that the look-up accepts, and refuses a
// name the table does not hold.
TEST(DemoRoles, TheReviewerPasswordScriptStoresAHashTheLookUpAccepts) {
    const PgSession super(conninfo("exante"));
    ASSERT_TRUE(super
                    .exec(R"(INSERT INTO config."Commenters" ("User", "Password", "CanReadCom")
                              VALUES ('vt_pwscript', 'not-a-hash', true) ON CONFLICT ("User") DO UPDATE
                              SET "Password" = 'not-a-hash')")
                    .ok);
    QString errors;
    ASSERT_TRUE(runSqlFile("exante", "set_reviewer_password.sql",
                           {"-v", "reviewer=vt_pwscript", "-v", "new_password=It's n3w \\ pw"}, &errors))
        << errors.toStdString();
    const std::string stored =
        super.exec(R"(SELECT "Password" FROM config."Commenters" WHERE "User" = 'vt_pwscript')").scalar();
    EXPECT_EQ(stored.rfind("$2a$06$", 0), 0u) << stored;
    const PgSession rights(conninfo("exante", rightsAccount().user, rightsAccount().password));
    const std::string lookUp =
        R"(SELECT "Matched"::text || "CanReadCom"::text FROM config.user_rights($1, $2))";
    EXPECT_EQ(rights.exec(lookUp, {"vt_pwscript", "It's n3w \\ pw"}).scalar(), "truetrue");
    EXPECT_EQ(rights.exec(lookUp, {"vt_pwscript", "not-a-hash"}).scalar(), "falsefalse");
    EXPECT_FALSE(runSqlFile("exante", "set_reviewer_password.sql",
                            {"-v", "reviewer=vt_nobody", "-v", "new_password=x"}, &errors));
    EXPECT_TRUE(errors.contains("no reviewer of that name")) << errors.toStdString();
    super.exec(R"(DELETE FROM config."Commenters" WHERE "User" = 'vt_pwscript')");
}

// The typed reviewer passwords the look-up receives as parameters never reach the server log, and
// the rights account cannot switch that back on.
TEST(DemoRoles, TheLookUpsParametersStayOutOfTheServerLog) {
    const PgSession rights(conninfo("exante", rightsAccount().user, rightsAccount().password));
    ASSERT_TRUE(rights.connected()) << rights.error();
    EXPECT_EQ(rights.exec("SHOW log_parameter_max_length").scalar(), "0");
    EXPECT_EQ(rights.exec("SHOW log_parameter_max_length_on_error").scalar(), "0");
    EXPECT_EQ(rights.exec("SET log_parameter_max_length = -1").sqlstate, kPermissionDenied);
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
