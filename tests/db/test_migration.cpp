// sql/migrate_own_name_reviewers.sql on a database of the older model: a shared reviewer account
// that a "proxy" reviewer wrote through, password hashes in the reviewer table, the table of
// handed-over log-ins and the password-checking look-up.
#include "support/pg_env.h"

#include <gtest/gtest.h>

namespace vanto::test {
namespace {

// Roles belong to the whole cluster and not to this database, so dropping the database does not
// remove the ones a test made; cleanUp() names them one by one.
const char* const kDb = "vanto_migtest";

// Each test starts from the older model built anew: roles and the database over the cluster
// connection, schemas and tables over a second connection, because a PostgreSQL connection stays
// with one database. The checks then read the role catalogue and the migrated database.
class Migration : public ::testing::Test {
protected:
    void SetUp() override {
        // A run that broke off before TearDown leaves roles and a database behind, and the CREATE
        // statements below would fail on them.
        cleanUp();
        ASSERT_TRUE(cluster.exec(std::string("CREATE DATABASE ") + kDb).ok);
        // The shared role comes first because the proxy role is created as its member, the
        // membership the migration has to end.
        for (const char* sql : {
                 "CREATE ROLE vt_mig_shared LOGIN PASSWORD 'shared-pw'",
                 "CREATE ROLE vt_mig_rights LOGIN PASSWORD 'rights-pw'",
                 "CREATE ROLE vt_mig_proxy LOGIN PASSWORD 'proxy-pw' IN ROLE vt_mig_shared",
             })
            ASSERT_TRUE(cluster.exec(sql).ok) << sql;
        const PgSession db(conninfo(kDb));
        // The order matters: pgcrypto must exist before the INSERT that hashes with it.
        // 'vt_mig_new ' has a trailing blank and no role yet, so the migration must trim the name
        // and create the role.
        for (
            const char* sql : {
                "CREATE SCHEMA config",
                "CREATE SCHEMA comment",
                "CREATE SCHEMA crypto",
                "CREATE EXTENSION pgcrypto SCHEMA crypto",
                R"(CREATE TABLE config."Commenters" ("User" text PRIMARY KEY, "Password" text NOT NULL,
                    "CanWriteCom" boolean, "CanReadCom" boolean, "CanReadAllCom" boolean, "UseProxy" boolean))",
                R"(CREATE TABLE config."LogInAccounts" ("Purpose" text PRIMARY KEY, "User" text, "Password" text))",
                R"(CREATE FUNCTION config.user_rights(text, text) RETURNS boolean LANGUAGE sql AS 'SELECT true')",
                R"(CREATE TABLE comment."Comments" ("table" text, fn1val text, "timestamp" text, "user" text NOT NULL,
                    "comment" text, ipaddress text))",
                R"(INSERT INTO config."Commenters" VALUES
                    ('vt_mig_proxy', crypto.crypt('proxy-pw', crypto.gen_salt('bf')), true, true, false, true),
                    ('vt_mig_new ', crypto.crypt('new-pw', crypto.gen_salt('bf')), false, true, true, false))",
                R"(INSERT INTO config."LogInAccounts" VALUES ('proxy', 'vt_mig_shared', 'shared-pw'))",
                R"(GRANT SELECT, INSERT ON comment."Comments" TO vt_mig_shared, vt_mig_rights)",
            })
            ASSERT_TRUE(db.exec(sql).ok) << sql << db.exec(sql).message;
    }
    void TearDown() override { cleanUp(); }
    void cleanUp() {
        cluster.exec(std::string("DROP DATABASE IF EXISTS ") + kDb + " WITH (FORCE)");
        // The database goes first, since PostgreSQL refuses to drop a role that still holds
        // privileges on a table in it.
        cluster.exec("DROP ROLE IF EXISTS vt_mig_proxy, \"vt_mig_new\", vt_mig_shared, vt_mig_rights");
    }
    // Only vt_mig_rights is named as an argument; the shared role is known to the database from
    // its row in config."LogInAccounts".
    bool migrate(QString* errors) {
        return runSqlFile(kDb, "migrate_own_name_reviewers.sql", {"-v", "retire=vt_mig_rights"}, errors);
    }
    // The group roles a role is a direct member of, in name order.
    std::string groupsOf(const char* role) const {
        return cluster
            .exec(R"(SELECT string_agg(g.rolname, ',' ORDER BY g.rolname) FROM pg_auth_members a
                     JOIN pg_roles g ON g.oid = a.roleid JOIN pg_roles m ON m.oid = a.member WHERE m.rolname = $1)",
                  {role})
            .scalar();
    }

    // Connected to postgres because a database cannot be dropped over a connection to itself.
    PgSession cluster{conninfo("postgres")};
};

TEST_F(Migration, ProxyReviewersBecomeOwnRolesAndTheSharedAccountsGo) {
    QString errors;
    ASSERT_TRUE(migrate(&errors)) << errors.toStdString();
    // The flags decide the groups: the proxy row has write and read but not read-all, so
    // vanto_all_comments is absent, and so is the old shared role.
    EXPECT_EQ(groupsOf("vt_mig_proxy"), "vanto_comment_readers,vanto_comment_writers,vanto_data_readers");
    EXPECT_EQ(groupsOf("vt_mig_new"), "vanto_all_comments,vanto_comment_readers,vanto_data_readers");
    // Two booleans as text, joined: may log in, has no password. pg_authid is read because
    // pg_roles masks the password column.
    EXPECT_EQ(cluster
                  .exec("SELECT rolcanlogin::text || (rolpassword IS NULL)::text FROM pg_authid "
                        "WHERE rolname = 'vt_mig_new'")
                  .scalar(),
              "truetrue")
        << "a new reviewer role waits for its password";
    EXPECT_EQ(
        cluster.exec("SELECT count(*) FROM pg_roles WHERE rolname IN ('vt_mig_shared', 'vt_mig_rights')")
            .scalar(),
        "0");

    const PgSession db(conninfo(kDb));
    // A relkind of v means a view now stands where the table with the password hashes was.
    EXPECT_EQ(db.exec(R"(SELECT relkind FROM pg_class WHERE oid = 'config."Commenters"'::regclass)").scalar(),
              "v");
    EXPECT_EQ(db.exec(R"(SELECT to_regclass('config."LogInAccounts"') IS NULL)").scalar(), "t");
    EXPECT_EQ(db.exec("SELECT count(*) FROM pg_namespace WHERE nspname = 'crypto'").scalar(), "0");
    // An old overload left behind would show its two text arguments here.
    EXPECT_EQ(db.exec("SELECT string_agg(pg_get_function_identity_arguments(oid), '|') FROM pg_proc "
                      "WHERE proname = 'user_rights'")
                  .scalar(),
              "");
    EXPECT_EQ(db.exec(R"(SELECT "User" || ':' || "CanWriteCom"::text || "CanReadAllCom"::text
                         FROM config."Commenters" WHERE "User" LIKE 'vt_mig%' ORDER BY 1)")
                  .rows,
              (std::vector<std::vector<std::string>>{{"vt_mig_new:falsetrue"}, {"vt_mig_proxy:truefalse"}}));
    // The table was created without a default on this column, so the expression can only come from
    // the migration.
    EXPECT_EQ(db.exec(R"(SELECT pg_get_expr(adbin, adrelid) FROM pg_attrdef d
                         JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum
                         WHERE d.adrelid = 'comment."Comments"'::regclass AND a.attname = 'user')")
                  .scalar(),
              "SESSION_USER");

    ASSERT_TRUE(migrate(&errors)) << "a second run changes nothing: " << errors.toStdString();
    EXPECT_EQ(groupsOf("vt_mig_proxy"), "vanto_comment_readers,vanto_comment_writers,vanto_data_readers");
}

} // namespace
} // namespace vanto::test
