-- Creates a reviewer's log-in role, or changes its password, on the server psql is connected to
-- (roles belong to the whole server: once is enough for both databases). Run it as the administrator:
--   psql -d exante -v reviewer=NAME -f sql/set_reviewer_password.sql
-- psql asks for the password on the terminal and sends only its SCRAM-SHA-256 verifier, so the
-- password appears in no command line, statement or server log. A new role reads the data and may
-- open the comments; further rights are memberships, for example
--   GRANT vanto_comment_writers TO NAME;   GRANT vanto_all_comments TO NAME;
-- Scripts may pass -v new_password=...; that statement then carries the password, so the session
-- first turns statement logging off.
\set ON_ERROR_STOP on
\if :{?reviewer}
\else
\prompt 'Reviewer user name: ' reviewer
\endif

SET client_min_messages = warning;
SET password_encryption = 'scram-sha-256';
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'reviewer') AS new_role,
       EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'reviewer' AND (rolsuper OR rolname LIKE 'vanto\_%'
                                                                    OR rolname = 'rezavavev'))
           AS not_a_reviewer \gset
\if :not_a_reviewer
DO $$ BEGIN RAISE EXCEPTION 'that name is not a reviewer''s role'; END $$;
\endif
\if :new_role
CREATE ROLE :"reviewer" LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS INHERIT;
GRANT vanto_data_readers, vanto_comment_readers TO :"reviewer";
\endif

\if :{?new_password}
SET log_statement = 'none';
SET log_min_duration_statement = -1;
SET log_min_error_statement = panic;
ALTER ROLE :"reviewer" PASSWORD :'new_password';
\unset new_password
\else
\password :reviewer
\endif
