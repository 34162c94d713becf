-- Cluster-wide log-in roles of the demo server; run once per load as superuser, safe to repeat.
-- User names and passwords arrive as psql variables from the demo deployment file:
--   public_password, rights_user, rights_password, operator_password,
--   reviewer_user, reviewer_password, and the demo reviewers writer_user/_password,
--   halfproxy_user/_password and reader_user/_password.
-- What each role may do in a database is set per database by grants.sql.
-- Besides the log-in roles, one group role: vanto_all_comments, the accounts whose reviewer rights
-- let them read every comment, non-public ones and their authors included.

SET client_min_messages = warning;

CREATE TEMP TABLE demo_role (rolname text PRIMARY KEY, secret text NOT NULL, member_of text);
INSERT INTO demo_role VALUES
    ('rezavavev',           :'public_password',    NULL),           -- public read-only account
    ('TARNop',              :'operator_password',  NULL),           -- operator
    (:'rights_user',        :'rights_password',    NULL),           -- runs the rights look-up only
    (:'reviewer_user',      :'reviewer_password',  NULL),           -- shared reviewer account
    (:'writer_user',        :'writer_password',    :'reviewer_user'), -- reviewer writing under own name
    (:'halfproxy_user',     :'halfproxy_password', 'rezavavev'),    -- proxy flag without write right
    (:'reader_user',        :'reader_password',    'rezavavev');    -- comment reader

SELECT format('CREATE ROLE %I LOGIN', rolname)
FROM demo_role
WHERE NOT EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = demo_role.rolname) \gexec

SELECT format('ALTER ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS INHERIT PASSWORD %L',
              rolname, secret)
FROM demo_role \gexec

-- Demo reviewers who connect under their own name take the rights of the account they stand for.
SELECT format('GRANT %I TO %I', member_of, rolname)
FROM demo_role
WHERE member_of IS NOT NULL
  AND NOT pg_has_role(rolname, member_of, 'MEMBER') \gexec

-- Readers of all comments: the operator, the shared reviewer account (it stands for several
-- reviewers, and a proxy reviewer must find his own non-public comments to edit them; the
-- program shows each reviewer what his rights allow) and the reviewers with that right who
-- connect under their own name. The writer inherits it through the shared reviewer account.
SELECT 'CREATE ROLE vanto_all_comments NOLOGIN'
WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vanto_all_comments') \gexec

SELECT format('GRANT vanto_all_comments TO %I', rolname)
FROM (VALUES ('TARNop'), (:'reviewer_user'), (:'halfproxy_user')) AS reader(rolname)
WHERE NOT pg_has_role(rolname, 'vanto_all_comments', 'MEMBER') \gexec

DROP TABLE demo_role;

-- Owns the rights look-up function and alone reads the reviewer table; nobody logs in as it.
SELECT 'CREATE ROLE vanto_rights_owner NOLOGIN'
WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vanto_rights_owner') \gexec
ALTER ROLE vanto_rights_owner NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS;

-- The rights look-up carries a typed reviewer password as a statement parameter: the server log
-- never shows that account's parameters (the settings are the administrator's; the role cannot
-- change them).
SELECT format('ALTER ROLE %I SET log_parameter_max_length = 0', :'rights_user') \gexec
SELECT format('ALTER ROLE %I SET log_parameter_max_length_on_error = 0', :'rights_user') \gexec

-- Everybody has the public password: bound what one holder can take from the others.
ALTER ROLE rezavavev CONNECTION LIMIT 100;

-- The program's databases grant CONNECT by name (grants.sql); the maintenance databases admit
-- nobody but the administrator, so no account gets a session outside them.
REVOKE CONNECT, TEMPORARY ON DATABASE postgres FROM PUBLIC;
REVOKE CONNECT, TEMPORARY ON DATABASE template1 FROM PUBLIC;
