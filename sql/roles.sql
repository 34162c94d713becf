-- Cluster-wide roles of the demo server; run once per load as superuser, safe to repeat.
-- Passwords arrive as psql variables from the demo accounts files: public_password,
-- operator_password, and the demo reviewers writer_user/_password, proxy_user/_password,
-- halfproxy_user/_password and reader_user/_password.
-- What each role may do in a database is set per database by grants.sql.
--
-- Every person logs in as a role of his own, authenticated by the server with SCRAM-SHA-256; no
-- client holds another account's password. Rights are memberships in group roles that cannot log
-- in, and no log-in role is a member of a role that can:
--   vanto_data_readers      reads the ex-ante data (every log-in role)
--   vanto_operators         writes what the operator tools write
--   vanto_comment_readers   may open the comments (the program's "CanReadCom")
--   vanto_comment_writers   adds and edits his own comments ("CanWriteCom")
--   vanto_all_comments      reads every comment with its author ("CanReadAllCom")
-- The program reads the memberships of its user through config.user_rights() (schema.sql).

SET client_min_messages = warning;
SET password_encryption = 'scram-sha-256';

SELECT format('CREATE ROLE %I NOLOGIN', g)
FROM unnest(ARRAY['vanto_data_readers', 'vanto_operators', 'vanto_comment_readers',
                  'vanto_comment_writers', 'vanto_all_comments', 'vanto_rights_owner']) AS g
WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = g) \gexec

SELECT format('ALTER ROLE %I NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS', g)
FROM unnest(ARRAY['vanto_data_readers', 'vanto_operators', 'vanto_comment_readers',
                  'vanto_comment_writers', 'vanto_all_comments', 'vanto_rights_owner']) AS g \gexec

CREATE TEMP TABLE demo_role (rolname text PRIMARY KEY, secret text NOT NULL, groups text[] NOT NULL);
INSERT INTO demo_role VALUES
    ('rezavavev', :'public_password', '{vanto_data_readers}'),     -- public read-only account
    ('TARNop', :'operator_password',
     '{vanto_data_readers,vanto_operators,vanto_comment_readers,vanto_all_comments}'),
    (:'writer_user', :'writer_password',                           -- writes, reads all
     '{vanto_data_readers,vanto_comment_readers,vanto_comment_writers,vanto_all_comments}'),
    (:'proxy_user', :'proxy_password',                             -- writes, reads public comments
     '{vanto_data_readers,vanto_comment_readers,vanto_comment_writers}'),
    (:'halfproxy_user', :'halfproxy_password',                     -- reads all, writes nothing
     '{vanto_data_readers,vanto_comment_readers,vanto_all_comments}'),
    (:'reader_user', :'reader_password',                           -- reads public comments
     '{vanto_data_readers,vanto_comment_readers}');

SELECT format('CREATE ROLE %I LOGIN', rolname)
FROM demo_role
WHERE NOT EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = demo_role.rolname) \gexec

SELECT format('ALTER ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS INHERIT PASSWORD %L',
              rolname, secret)
FROM demo_role \gexec

SELECT format('GRANT %I TO %I', g, d.rolname)
FROM demo_role d, unnest(d.groups) AS g
WHERE NOT EXISTS (SELECT 1 FROM pg_auth_members a
                  WHERE a.roleid = to_regrole(g) AND a.member = to_regrole(quote_ident(d.rolname))) \gexec

-- A membership a demo role no longer has (the rights changed since the last load).
SELECT format('REVOKE %I FROM %I', g.rolname, m.rolname)
FROM pg_auth_members a
JOIN pg_roles g ON g.oid = a.roleid
JOIN pg_roles m ON m.oid = a.member
JOIN demo_role d ON d.rolname = m.rolname
WHERE g.rolname LIKE 'vanto\_%' AND g.rolname <> ALL (d.groups) \gexec

DROP TABLE demo_role;

-- Nobody is a member of a role that can log in: taking such a role's rights (SET ROLE) would let
-- him act under another person's name.
SELECT format('REVOKE %I FROM %I', g.rolname, m.rolname)
FROM pg_auth_members a
JOIN pg_roles g ON g.oid = a.roleid
JOIN pg_roles m ON m.oid = a.member
WHERE g.rolcanlogin AND NOT m.rolsuper \gexec

-- Everybody has the public password: bound what one holder can take from the others. The temporary
-- file limit is a superuser setting, which the role cannot change; work_mem is the role's default
-- (PostgreSQL lets any session raise it for itself, so the limits above and the connection limit
-- are what bound a session).
ALTER ROLE rezavavev CONNECTION LIMIT 100;
ALTER ROLE rezavavev SET temp_file_limit = '256MB';
ALTER ROLE rezavavev SET work_mem = '16MB';

-- The program's databases grant CONNECT by name (grants.sql); the maintenance databases admit
-- nobody but the administrator, so no account gets a session outside them.
REVOKE CONNECT, TEMPORARY ON DATABASE postgres FROM PUBLIC;
REVOKE CONNECT, TEMPORARY ON DATABASE template1 FROM PUBLIC;
