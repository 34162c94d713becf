-- Privileges of the demo roles in one database; run after the schema and the data are loaded.
-- psql variables: rights_user, reviewer_user (role names, see roles.sql).
--   rezavavev       reads all data, writes nothing
--   TARNop          reads all data; writes impacts, the measure impact table, stored CEV rows,
--                   the catalog's CEV status and comment, and the weight tables
--   rights account  reads config."Commenters" and nothing else
--   reviewer        reads all data; adds and edits comments
-- config."Commenters" holds every reviewer's password and the shared reviewer account's, so
-- only the rights account may read it: the public password is handed to everybody.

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

-- The rights look-up reads the reviewer table and nothing else.
GRANT USAGE ON SCHEMA config TO :"rights_user";
GRANT SELECT ON config."Commenters" TO :"rights_user";
