-- Case-insensitive text (the host compares names without case), password hashing and trigram
-- indexes for the word search.
CREATE EXTENSION IF NOT EXISTS citext;
CREATE EXTENSION IF NOT EXISTS pgcrypto;
CREATE EXTENSION IF NOT EXISTS pg_trgm;

-- pg_trgm's GIN operator class for citext columns, so the search's LIKE ... ESCAPE '\' and ILIKE
-- terms on page text and notes use a trigram index. The trigrams are case-folded; the index
-- only narrows the rows and citext's own operator decides on each of them.
CREATE OPERATOR CLASS citext_trgm_ops FOR TYPE citext USING gin AS
    OPERATOR 3 ~~ (citext, citext),
    OPERATOR 3 ~~ (citext, text),
    OPERATOR 4 ~~* (citext, citext),
    OPERATOR 4 ~~* (citext, text),
    FUNCTION 1 btint4cmp (int4, int4),
    FUNCTION 2 gin_extract_value_trgm (text, internal),
    FUNCTION 3 gin_extract_query_trgm (text, internal, int2, internal, internal, internal, internal),
    FUNCTION 4 gin_trgm_consistent (internal, int2, text, int4, internal, internal, internal, internal),
    FUNCTION 6 gin_trgm_triconsistent (internal, int2, text, int4, internal, internal, internal),
    STORAGE int4;

-- strpos() under its own name and cost, for the word search's terms too short for a trigram
-- index: each call scans a page's text, which the planner should know when it weighs a parallel
-- scan of the search copy against a serial one.
CREATE FUNCTION FoldedPosition(text, text) RETURNS integer
    LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE COST 100 AS 'textpos';
