-- Privileges of the roles of roles.sql in one database; run after the schema and the data are loaded.
-- Rights are granted to the group roles only (none of them can log in):
--   vanto_data_readers     reads all data, writes nothing (every log-in role)
--   vanto_operators        writes impacts, the measure impact table, stored CEV rows, the catalog's
--                          CEV status and comment, and the weight tables
--   vanto_comment_writers  adds comments under his own name and edits his own
--   vanto_all_comments     reads every comment with its author
-- config.user_rights() tells each log-in role its own comment rights; nobody reads another's.

SET client_min_messages = warning;

-- Nothing by default: no temporary tables, no objects in the public schema.
SELECT format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database()) \gexec
REVOKE ALL ON SCHEMA public FROM PUBLIC;
SELECT format('GRANT CONNECT ON DATABASE %I TO vanto_data_readers', current_database()) \gexec

REVOKE ALL ON ALL TABLES IN SCHEMA spt, config, comment, applic, tech, meas, exante, costeff, ie FROM PUBLIC;

-- Readers of all data.
GRANT USAGE ON SCHEMA spt, comment, applic, tech, meas, exante, costeff, ie TO vanto_data_readers;
GRANT SELECT ON ALL TABLES IN SCHEMA spt, comment, applic, tech, meas, exante, costeff, ie
    TO vanto_data_readers;

-- Operator writes.
GRANT INSERT, UPDATE, DELETE ON exante."EnergyImpact", meas."MeasEnImp", costeff."CEV" TO vanto_operators;
GRANT UPDATE ("CEVStatus", "CEVComment") ON exante."Implementation" TO vanto_operators;
GRANT INSERT, UPDATE, DELETE
    ON meas."InterMeasWtGroup", meas."InterMeasWtDef", meas."InterMeasWts", meas."XMeasDefn", meas."XMeasWts"
    TO vanto_operators;

-- The rights look-up: the function reads the role memberships as its owner; every log-in role calls
-- it for itself.
REVOKE ALL ON SCHEMA config FROM PUBLIC;
REVOKE ALL ON config."Commenters" FROM PUBLIC;
GRANT USAGE ON SCHEMA config TO vanto_rights_owner, vanto_data_readers;
GRANT SELECT ON config."Commenters" TO vanto_rights_owner;
ALTER FUNCTION config.user_rights() OWNER TO vanto_rights_owner;
REVOKE ALL ON FUNCTION config.user_rights() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION config.user_rights() TO vanto_data_readers;

-- The server log keeps no statement parameters and no error context of the client sessions: both
-- settings are the administrator's (a client role cannot change them for itself, unlike
-- log_parameter_max_length_on_error, which only adds to the context that is not logged).
SELECT format('ALTER DATABASE %I SET log_parameter_max_length = 0', current_database()) \gexec
SELECT format('ALTER DATABASE %I SET log_error_verbosity = terse', current_database()) \gexec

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
-- rights; the server refuses the rest to any SQL client:
--   every account          reads the public comments that are not withdrawn (flag >= 0), without
--                          their authors (no privilege on the column "user")
--   vanto_all_comments     reads every comment with its author
--   vanto_comment_writers  reads his own comments; adds comments whose author is the server's
--                          session_user (the column's default: the client cannot name one) and
--                          edits the text, category and public flag of his own comments (author
--                          names compared trimmed and without regard to letter case); the author
--                          and the address are never updated
-- Nobody deletes: a withdrawal sets flag -1.

REVOKE ALL ON comment."Comments" FROM vanto_data_readers;
GRANT USAGE ON SCHEMA comment TO vanto_comment_writers, vanto_all_comments;
GRANT SELECT ("table", fn1val, fn2val, "timestamp", "public", "comment", "flag", ipaddress)
    ON comment."Comments" TO vanto_data_readers;
GRANT SELECT ON comment."Comments" TO vanto_all_comments;
GRANT INSERT ("table", fn1val, fn2val, "timestamp", "public", "comment", "flag")
    ON comment."Comments" TO vanto_comment_writers;
GRANT UPDATE ("comment", "flag", "public") ON comment."Comments" TO vanto_comment_writers;

ALTER TABLE comment."Comments" ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS comments_public ON comment."Comments";
DROP POLICY IF EXISTS comments_all ON comment."Comments";
DROP POLICY IF EXISTS comments_own ON comment."Comments";
DROP POLICY IF EXISTS comments_add ON comment."Comments";
DROP POLICY IF EXISTS comments_edit ON comment."Comments";

CREATE POLICY comments_public ON comment."Comments" FOR SELECT
    USING ("public" AND "flag" >= 0);
CREATE POLICY comments_all ON comment."Comments" FOR SELECT TO vanto_all_comments
    USING (true);
CREATE POLICY comments_own ON comment."Comments" FOR SELECT TO vanto_comment_writers
    USING (lower(btrim("user")) = lower(session_user));
CREATE POLICY comments_add ON comment."Comments" FOR INSERT TO vanto_comment_writers
    WITH CHECK ("user" = session_user);
CREATE POLICY comments_edit ON comment."Comments" FOR UPDATE TO vanto_comment_writers
    USING (lower(btrim("user")) = lower(session_user))
    WITH CHECK (lower(btrim("user")) = lower(session_user));
