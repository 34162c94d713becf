-- Cluster-wide roles of the demo server. Passwords arrive as psql variables from the demo deployment file.
SELECT format('CREATE ROLE %I LOGIN', 'rezavavev') WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'rezavavev') \gexec
ALTER ROLE rezavavev PASSWORD :'public_password';
