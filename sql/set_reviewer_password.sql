-- Sets a reviewer's password in config."Commenters" (stored as a salted bcrypt hash) in the
-- database psql is connected to; run it as the administrator once per database:
--   psql -d exante -v reviewer=NAME -f sql/set_reviewer_password.sql
-- The password is asked for on the terminal, so it appears in no command line or shell history.
\set ON_ERROR_STOP on
\if :{?reviewer}
\else
\prompt 'Reviewer user name: ' reviewer
\endif
\if :{?new_password}
\else
\prompt 'New password (shown as typed): ' new_password
\endif

SET client_min_messages = warning;
SELECT count(*) = 0 AS unknown_reviewer FROM config."Commenters" WHERE "User" = :'reviewer' \gset
\if :unknown_reviewer
DO $$ BEGIN RAISE EXCEPTION 'no reviewer of that name in config."Commenters"'; END $$;
\endif
UPDATE config."Commenters"
SET "Password" = crypto.crypt(:'new_password', crypto.gen_salt('bf'))
WHERE "User" = :'reviewer';
\unset new_password
