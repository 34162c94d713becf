-- Privileges of the demo roles in one database; run after the schema and the data are loaded.
-- psql variables: rights_user, reviewer_user (role names, see roles.sql).
--   rezavavev       reads all data, writes nothing
--   TARNop          reads all data; writes impacts, the measure impact table, stored CEV rows,
--                   the catalog's CEV status and comment, and the weight tables
--   rights account  runs the rights look-up config.user_rights and nothing else
--   reviewer        reads all data; adds and edits comments
-- config."Commenters" holds the reviewers' password hashes and config."LogInAccounts" the shared
-- reviewer account's password: only the look-up's owner reads them, every client role calls the
-- function at most (the rights account's password is handed to everybody with the program).

SET client_min_messages = warning;

-- Nothing by default: no temporary tables, no objects in the public schema.
SELECT format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database()) \gexec
REVOKE ALL ON SCHEMA public FROM PUBLIC;
SELECT format('GRANT CONNECT ON DATABASE %I TO rezavavev, "TARNop", %I, %I',
              current_database(), :'rights_user', :'reviewer_user') \gexec

REVOKE ALL ON ALL TABLES IN SCHEMA spt, config, comment, applic, tech, meas, exante, costeff, ie FROM PUBLIC;

-- Readers of all data.
GRANT USAGE ON SCHEMA spt, comment, applic, tech, meas, exante, costeff, ie
    TO rezavavev, "TARNop", :"reviewer_user";
GRANT SELECT ON ALL TABLES IN SCHEMA spt, comment, applic, tech, meas, exante, costeff, ie
    TO rezavavev, "TARNop", :"reviewer_user";

-- Operator writes.
GRANT INSERT, UPDATE, DELETE ON exante."EnergyImpact", meas."MeasEnImp", costeff."CEV" TO "TARNop";
GRANT UPDATE ("CEVStatus", "CEVComment") ON exante."Implementation" TO "TARNop";
GRANT INSERT, UPDATE, DELETE
    ON meas."InterMeasWtGroup", meas."InterMeasWtDef", meas."InterMeasWts", meas."XMeasDefn", meas."XMeasWts"
    TO "TARNop";

-- Reviewer writes: new comments, edits and withdrawals (a withdrawal sets flag -1).
GRANT INSERT, UPDATE ON comment."Comments" TO :"reviewer_user";

-- The rights look-up: the function reads the tables as its owner; the rights account may only call it.
REVOKE ALL ON SCHEMA config, crypto FROM PUBLIC;
GRANT USAGE ON SCHEMA config, crypto TO vanto_rights_owner;
GRANT SELECT ON config."Commenters", config."LogInAccounts" TO vanto_rights_owner;
ALTER FUNCTION config.user_rights(text, text) OWNER TO vanto_rights_owner;
REVOKE ALL ON FUNCTION config.user_rights(text, text) FROM PUBLIC;
GRANT USAGE ON SCHEMA config TO :"rights_user";
GRANT EXECUTE ON FUNCTION config.user_rights(text, text) TO :"rights_user";

-- No statement, lock wait or idle transaction holds the server for long; the program sets its
-- own (shorter or equal) time-outs per connection.
SELECT format('ALTER DATABASE %I SET statement_timeout = %L', current_database(), '120s') \gexec
SELECT format('ALTER DATABASE %I SET lock_timeout = %L', current_database(), '30s') \gexec
SELECT format('ALTER DATABASE %I SET idle_in_transaction_session_timeout = %L', current_database(), '5min') \gexec

-- Server functions open to every role that a shared log-in could turn against the other users:
-- ending or cancelling sessions of the same role, and large objects, which no table needs and
-- which outlive the session. (The program cancels through the protocol, not these functions.)
REVOKE EXECUTE ON FUNCTION pg_catalog.pg_terminate_backend(integer, bigint),
                           pg_catalog.pg_cancel_backend(integer),
                           pg_catalog.lo_create(oid), pg_catalog.lo_creat(integer),
                           pg_catalog.lo_from_bytea(oid, bytea), pg_catalog.lo_import(text),
                           pg_catalog.lo_import(text, oid)
    FROM PUBLIC;

-- ================================================================ reviewer comments
-- Row security of comment."Comments". The program decides what it shows from the reviewer's
-- rights; the server refuses the rest to any SQL client, since the public password is handed to
-- everybody:
--   every account        reads the public comments that are not withdrawn (flag >= 0), without
--                        their authors (no privilege on the column "user")
--   vanto_all_comments   reads every comment with its author
--   the shared reviewer  adds and edits comments for the reviewers it stands for: any author but
--                        a reviewer who connects under his own name
--   another reviewer     adds and edits only comments whose "user" is his own name (letter case
--                        ignored, as the program compares author names)
-- Nobody deletes: a withdrawal sets flag -1.

REVOKE SELECT ON comment."Comments" FROM rezavavev, "TARNop", :"reviewer_user";
GRANT SELECT ("table", fn1val, fn2val, "timestamp", "public", "comment", "flag", ipaddress)
    ON comment."Comments" TO rezavavev;
GRANT SELECT ON comment."Comments" TO vanto_all_comments;

ALTER TABLE comment."Comments" ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS comments_public ON comment."Comments";
DROP POLICY IF EXISTS comments_all ON comment."Comments";
DROP POLICY IF EXISTS comments_add ON comment."Comments";
DROP POLICY IF EXISTS comments_edit ON comment."Comments";

CREATE POLICY comments_public ON comment."Comments" FOR SELECT
    USING ("public" AND "flag" >= 0);
CREATE POLICY comments_all ON comment."Comments" FOR SELECT TO vanto_all_comments
    USING (true);

-- Whose comments the connected reviewer may write.
SELECT format($policy$
CREATE POLICY %1$I ON comment."Comments" FOR %2$s TO %3$I
    %4$s (CASE WHEN current_user = %3$L
              THEN NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r
                               WHERE r.rolcanlogin AND r.rolname <> current_user
                                 AND lower(r.rolname) = lower("user"))
              ELSE lower("user") = lower(current_user) END)$policy$,
              name, command, :'reviewer_user', clause)
FROM (VALUES ('comments_add', 'INSERT', 'WITH CHECK'),
             ('comments_edit', 'UPDATE', 'USING')) AS p(name, command, clause) \gexec
