-- Moves a database from shared reviewer log-ins to one role per reviewer. Run it as the
-- administrator in each database, after roles.sql (which creates the group roles) and before
-- grants.sql; safe to repeat, and a database already migrated only has the retired roles removed:
--   psql -d exante -v retire=tarnreview,vanto_rights -f sql/migrate_own_name_reviewers.sql
-- What it does:
--   * every row of the old reviewer table becomes a log-in role of that name (created without a
--     password when missing: set one with set_reviewer_password.sql), with the group roles of its
--     rights; a reviewer who wrote through the shared account ("UseProxy") now writes under his
--     own name;
--   * reviewers stop being members of any role that can log in;
--   * the reviewer table with its password hashes, the table of handed-over log-ins and the
--     password-checking look-up are replaced by the view and function of schema.sql;
--   * the shared reviewer account (named in the old table of log-ins) and the roles listed in
--     "retire" lose their privileges here and are dropped once no database refers to them.
\set ON_ERROR_STOP on
SET client_min_messages = warning;
\if :{?retire}
\else
\set retire ''
\endif
SELECT set_config('vanto.retire', :'retire', false) AS retire_list \gset

DO $migrate$
DECLARE
    r record;
    retired text[] := array_remove(string_to_array(current_setting('vanto.retire'), ','), '');
BEGIN
    IF to_regclass('config."LogInAccounts"') IS NOT NULL THEN
        SELECT retired || array_agg(a."User") INTO retired
        FROM config."LogInAccounts" a WHERE a."Purpose" = 'proxy';
        DROP TABLE config."LogInAccounts";
    END IF;

    IF (SELECT relkind FROM pg_class WHERE oid = to_regclass('config."Commenters"')) = 'r' THEN
        FOR r IN SELECT btrim(c."User") AS who, c."CanWriteCom", c."CanReadCom", c."CanReadAllCom"
                 FROM config."Commenters" c WHERE btrim(c."User") <> '' LOOP
            IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r.who) THEN
                EXECUTE format('CREATE ROLE %I LOGIN', r.who);
            END IF;
            EXECUTE format('GRANT vanto_data_readers TO %I', r.who);
            IF r."CanReadCom" THEN EXECUTE format('GRANT vanto_comment_readers TO %I', r.who); END IF;
            IF r."CanWriteCom" THEN EXECUTE format('GRANT vanto_comment_writers TO %I', r.who); END IF;
            IF r."CanReadAllCom" THEN EXECUTE format('GRANT vanto_all_comments TO %I', r.who); END IF;
        END LOOP;
        DROP FUNCTION IF EXISTS config.user_rights(text, text);
        DROP TABLE config."Commenters";
    END IF;

    -- No one takes the rights of a role that can log in.
    FOR r IN SELECT g.rolname AS grp, m.rolname AS member
             FROM pg_auth_members a
             JOIN pg_roles g ON g.oid = a.roleid
             JOIN pg_roles m ON m.oid = a.member
             WHERE g.rolcanlogin AND NOT m.rolsuper LOOP
        EXECUTE format('REVOKE %I FROM %I', r.grp, r.member);
    END LOOP;

    FOR r IN SELECT rolname FROM pg_roles WHERE rolname = ANY (retired) LOOP
        EXECUTE format('ALTER ROLE %I NOLOGIN PASSWORD NULL', r.rolname);
        EXECUTE format('DROP OWNED BY %I', r.rolname);
        BEGIN
            EXECUTE format('DROP ROLE %I', r.rolname);
        EXCEPTION WHEN dependent_objects_still_exist THEN
            NULL; -- another database still grants it something: dropped when that one is migrated
        END;
    END LOOP;
END
$migrate$;

-- The rights look-up of schema.sql, for a database that had the old one.
CREATE OR REPLACE VIEW config."Commenters" AS
SELECT r.rolname::text AS "User",
       pg_has_role(r.oid, 'vanto_comment_writers', 'USAGE') AS "CanWriteCom",
       pg_has_role(r.oid, 'vanto_comment_readers', 'USAGE') AS "CanReadCom",
       pg_has_role(r.oid, 'vanto_all_comments', 'USAGE') AS "CanReadAllCom"
FROM pg_catalog.pg_roles r
WHERE r.rolcanlogin AND NOT r.rolsuper
  AND (pg_has_role(r.oid, 'vanto_comment_writers', 'USAGE')
       OR pg_has_role(r.oid, 'vanto_comment_readers', 'USAGE')
       OR pg_has_role(r.oid, 'vanto_all_comments', 'USAGE'));

CREATE OR REPLACE FUNCTION config.user_rights()
RETURNS TABLE ("CanWriteCom" boolean, "CanReadCom" boolean, "CanReadAllCom" boolean)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT coalesce(bool_or(c."CanWriteCom"), false), coalesce(bool_or(c."CanReadCom"), false),
           coalesce(bool_or(c."CanReadAllCom"), false)
    FROM config."Commenters" c
    WHERE c."User" = session_user
$$;

-- Comments take their author and address from the server from now on.
ALTER TABLE comment."Comments" ALTER COLUMN "user" SET DEFAULT session_user;
ALTER TABLE comment."Comments" ALTER COLUMN ipaddress SET DEFAULT inet_client_addr()::text;
DROP EXTENSION IF EXISTS pgcrypto;
DROP SCHEMA IF EXISTS crypto;
