// The demo roles and what each may do in both databases: the public account reads and never
// writes, the operator writes exactly the operator tables, the reviewers write comments under their
// own names. Rights are NOLOGIN group roles; the shared public account cannot turn the server
// against the other users.
#include "support/pg_env.h"

#include <QFile>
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
Account operatorAccount() {
    return {"TARNop", demoAccount("OperatorPassword")};
}
Account ownNameWriterAccount() {
    return {demoReviewer("ProxyUser"), demoReviewer("ProxyPassword")};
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
// A new comment as the program writes it: the server fills in the author.
const char* const kNewComment =
    R"(INSERT INTO comment."Comments" ("table", fn1val, fn2val, "timestamp", "public", "comment", "flag")
       VALUES ('Measure', 'RTSTAT-001', 'Any', '2024-07-04 10:00:00', true, 'It''s checked', 0))";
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

// The rights each role reads for itself, keyed on the session's own role: SET ROLE to a group
// changes nothing, and nobody reads another role's rights or the table of them.
TEST_P(AccountRights, EachRoleReadsItsOwnRightsOnly) {
    const struct {
        Account account;
        const char* rights; // write, read, read all
    } cases[] = {
        {publicAccount(), "fff"},        {operatorAccount(), "ftt"},  {writerAccount(), "ttt"},
        {ownNameWriterAccount(), "ttf"}, {halfProxyAccount(), "ftt"}, {readerAccount(), "ftf"},
    };
    const std::string sql = R"(SELECT left("CanWriteCom"::text, 1) || left("CanReadCom"::text, 1)
                                      || left("CanReadAllCom"::text, 1) FROM config.user_rights())";
    for (const auto& c : cases) {
        const PgSession s = connectAs(c.account);
        const PgResult r = s.exec(sql);
        ASSERT_TRUE(r.ok) << c.account.user.toStdString() << ": " << r.message;
        EXPECT_EQ(r.scalar(), c.rights) << c.account.user.toStdString();
        EXPECT_EQ(s.exec(R"(SELECT * FROM config."Commenters")").sqlstate, kPermissionDenied);
        EXPECT_EQ(s.exec("SELECT * FROM config.user_rights('kmorgan')").ok, false);
    }
    const PgSession reader = connectAs(readerAccount());
    ASSERT_TRUE(reader.exec("SET ROLE vanto_data_readers").ok);
    EXPECT_EQ(reader.exec(sql).scalar(), "ftf") << "the rights follow the person, not the role set";
}

// Group roles carry the rights and cannot log in; no log-in role is a member of one that can, so
// nobody takes another person's name with SET ROLE. The shared reviewer account and the rights
// look-up account are gone.
TEST(DemoRoles, RightsAreGroupRolesAndNobodyIsAMemberOfALogInRole) {
    const PgSession s(conninfo("postgres"));
    const PgResult groups = s.exec(
        R"(SELECT string_agg(rolname || ':' || rolcanlogin::text, ' ' ORDER BY rolname) FROM pg_roles
           WHERE rolname IN ('vanto_data_readers', 'vanto_operators', 'vanto_comment_readers',
                             'vanto_comment_writers', 'vanto_all_comments', 'vanto_rights_owner'))");
    EXPECT_EQ(groups.scalar(),
              "vanto_all_comments:false vanto_comment_readers:false vanto_comment_writers:false "
              "vanto_data_readers:false vanto_operators:false vanto_rights_owner:false");
    const PgResult intoLogIns = s.exec(
        R"(SELECT m.rolname || ' in ' || g.rolname FROM pg_auth_members a
           JOIN pg_roles g ON g.oid = a.roleid JOIN pg_roles m ON m.oid = a.member WHERE g.rolcanlogin)");
    ASSERT_TRUE(intoLogIns.ok) << intoLogIns.message;
    EXPECT_TRUE(intoLogIns.rows.empty()) << intoLogIns.scalar();
    EXPECT_EQ(
        s.exec("SELECT count(*) FROM pg_roles WHERE rolname IN ('tarnreview', 'vanto_rights')").scalar(),
        "0");
    // Privileges go to groups only: no log-in role holds a table privilege of its own.
    const PgSession db(conninfo("exante"));
    EXPECT_EQ(db.exec(R"(SELECT count(*) FROM information_schema.role_table_grants g
                         JOIN pg_roles r ON r.rolname = g.grantee
                         WHERE r.rolcanlogin AND NOT r.rolsuper)")
                  .scalar(),
              "0");
}

// Every log-in role's password is a SCRAM-SHA-256 verifier; none is stored in clear or as MD5.
TEST(DemoRoles, PasswordsAreScramVerifiers) {
    const PgSession s(conninfo("postgres"));
    const PgResult r = s.exec(
        R"(SELECT rolname, left(coalesce(rolpassword, ''), 14) FROM pg_authid
           WHERE rolname IN ('rezavavev', 'TARNop', $1, $2, $3, $4) ORDER BY 1)",
        {writerAccount().user.toStdString(), ownNameWriterAccount().user.toStdString(),
         halfProxyAccount().user.toStdString(), readerAccount().user.toStdString()});
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.rows.size(), 6u);
    for (const auto& row : r.rows)
        EXPECT_EQ(row[1], "SCRAM-SHA-256$") << row[0];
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
    for (const Account& a : {ownNameWriterAccount(), writerAccount()}) {
        const PgSession s = connectAs(a);
        const PgResult added = tryInTransaction(s, kNewComment);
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
    for (const Account& a : {publicAccount(), operatorAccount(), ownNameWriterAccount(), writerAccount(),
                             halfProxyAccount(), readerAccount()}) {
        const PgResult r =
            s.exec("SELECT rolcanlogin, rolsuper OR rolcreaterole OR rolcreatedb OR rolreplication "
                   "OR rolbypassrls FROM pg_roles WHERE rolname = $1",
                   {a.user.toStdString()});
        ASSERT_EQ(r.rows.size(), 1u) << a.user.toStdString();
        EXPECT_EQ(r.at(0, 0), "t") << a.user.toStdString();
        EXPECT_EQ(r.at(0, 1), "f") << a.user.toStdString();
    }
}

// The administrator's script creates a reviewer's role (reading the data and the comments) with a
// SCRAM password that logs in, changes it again, and refuses the names of the program's own roles.
TEST(DemoRoles, TheReviewerPasswordScriptCreatesAndChangesARole) {
    const PgSession super(conninfo("postgres"));
    super.exec("DROP ROLE IF EXISTS vt_pwscript");
    QString errors;
    for (const QString& password : {QStringLiteral("It is n3w pw"), QStringLiteral("second-Pw-2")}) {
        ASSERT_TRUE(runSqlFile("exante", "set_reviewer_password.sql",
                               {"-v", "reviewer=vt_pwscript", "-v", "new_password=" + password}, &errors))
            << errors.toStdString();
        const PgSession reviewer(conninfo("exante", "vt_pwscript", password));
        ASSERT_TRUE(reviewer.connected()) << reviewer.error();
        EXPECT_EQ(
            reviewer.exec(R"(SELECT "CanWriteCom"::text || "CanReadCom"::text FROM config.user_rights())")
                .scalar(),
            "falsetrue");
        EXPECT_TRUE(reviewer.exec(R"(SELECT count(*) FROM exante."Measure")").ok);
    }
    EXPECT_FALSE(PgSession(conninfo("exante", "vt_pwscript", "It is n3w pw")).connected())
        << "the first password no longer works";
    EXPECT_EQ(
        super.exec("SELECT left(rolpassword, 14) FROM pg_authid WHERE rolname = 'vt_pwscript'").scalar(),
        "SCRAM-SHA-256$");
    for (const char* own : {"rezavavev", "vanto_operators", "postgres"}) {
        EXPECT_FALSE(runSqlFile("exante", "set_reviewer_password.sql",
                                {"-v", QStringLiteral("reviewer=") + own, "-v", "new_password=x"}, &errors))
            << own;
        EXPECT_TRUE(errors.contains("not a reviewer's role")) << errors.toStdString();
    }
    super.exec("DROP ROLE vt_pwscript");
}

// The server's log file (scripts/pg-local writes it beside the data folder).
QString serverLogText() {
    const PgSession super(conninfo("postgres"));
    QFile log(QString::fromStdString(super.exec("SHOW data_directory").scalar()) + "/../server.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// No client role changes what the server logs of its sessions. PostgreSQL lets every role set
// log_parameter_max_length_on_error for itself, even as a default of its own role; the parameters
// appear only in an error's context, which the databases' log_error_verbosity (a superuser
// setting) keeps out of the log, and that and log_parameter_max_length no client role can change.
TEST(DemoRoles, NoClientRoleChangesWhatTheServerLogs) {
    const PgSession super(conninfo("postgres"));
    for (const Account& a : {publicAccount(), operatorAccount(), writerAccount(), ownNameWriterAccount(),
                             halfProxyAccount(), readerAccount()}) {
        SCOPED_TRACE(a.user.toStdString());
        const std::string role = "\"" + a.user.toStdString() + "\"";
        {
            const PgSession s(conninfo("exante", a.user, a.password));
            ASSERT_TRUE(s.connected()) << s.error();
            EXPECT_TRUE(s.exec("ALTER ROLE " + role + " SET log_parameter_max_length_on_error = -1").ok);
            for (const std::string setting :
                 {"log_error_verbosity = verbose", "log_parameter_max_length = -1",
                  "log_min_error_statement = debug5", "log_statement = 'all'"}) {
                EXPECT_EQ(s.exec("ALTER ROLE " + role + " SET " + setting).sqlstate, kPermissionDenied)
                    << setting;
                EXPECT_EQ(s.exec("ALTER ROLE " + role + " IN DATABASE exante SET " + setting).sqlstate,
                          kPermissionDenied)
                    << setting;
                EXPECT_EQ(s.exec("SET " + setting).sqlstate, kPermissionDenied) << setting;
            }
        }
        // A new session starts with the role's own default; its failing statement's parameter stays
        // out of the log.
        const std::string marker = "vt-secret-" + a.user.toStdString() + "-" + std::to_string(std::rand());
        {
            const PgSession s(conninfo("exante", a.user, a.password));
            EXPECT_EQ(s.exec("SHOW log_parameter_max_length_on_error").scalar(), "-1");
            EXPECT_EQ(s.exec("SHOW log_error_verbosity").scalar(), "terse");
            EXPECT_FALSE(s.exec("SELECT 1 / (length($1) - length($1))", {marker}).ok);
        }
        super.exec("ALTER ROLE " + role + " RESET log_parameter_max_length_on_error");
        EXPECT_TRUE(serverLogText().contains("division by zero"));
        EXPECT_FALSE(serverLogText().contains(QString::fromStdString(marker)));
    }
}

// The shared public account: a connection limit, and temporary files bounded by a setting it
// cannot change; work_mem starts small.
TEST(DemoRoles, ThePublicAccountIsBounded) {
    const PgSession s(conninfo("exante", publicAccount().user, publicAccount().password));
    ASSERT_TRUE(s.connected()) << s.error();
    EXPECT_EQ(s.exec("SELECT rolconnlimit FROM pg_roles WHERE rolname = current_user").scalar(), "100");
    EXPECT_EQ(s.exec("SHOW temp_file_limit").scalar(), "256MB");
    EXPECT_EQ(s.exec("SHOW work_mem").scalar(), "16MB");
    EXPECT_EQ(s.exec("SET temp_file_limit = -1").sqlstate, kPermissionDenied);
    EXPECT_EQ(s.exec("ALTER ROLE rezavavev SET temp_file_limit = -1").sqlstate, kPermissionDenied);
    // A sort that spills more than the limit is stopped by the server.
    const PgResult spill =
        s.exec("SELECT count(*) FROM (SELECT md5(g::text) AS m FROM generate_series(1, 6000000) g "
               "ORDER BY m) sorted");
    EXPECT_EQ(spill.sqlstate, "53400") << spill.message;
}

// Failed log-ins reach the server log, with the name tried.
TEST(DemoRoles, FailedLogInsAreLogged) {
    const std::string who = "vt-nobody-" + std::to_string(std::rand());
    EXPECT_FALSE(PgSession(conninfo("exante", QString::fromStdString(who), "wrong")).connected());
    EXPECT_TRUE(serverLogText().contains(
        QString::fromStdString("password authentication failed for user \"" + who + "\"")));
    EXPECT_TRUE(serverLogText().contains("connection received:"));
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
