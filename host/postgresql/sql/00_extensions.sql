-- Case-insensitive text (the host compares names without case) and password hashing.
CREATE EXTENSION IF NOT EXISTS citext;
CREATE EXTENSION IF NOT EXISTS pgcrypto;
