-- PostgreSQL: the server functions the statements use, as the suite's server
-- names them (the embedded engine registers the same names in the program).
-- Created in schema public of the server database, shared by the
-- configuration and company schemas. Statements are separated by lines
-- holding only "/".

-- LEN ignores trailing blanks.
CREATE OR REPLACE FUNCTION public.len(text) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT length(rtrim($1, ' ')) $$
/
CREATE OR REPLACE FUNCTION public.year(timestamp) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(extract(year FROM $1) AS integer) $$
/
CREATE OR REPLACE FUNCTION public.month(timestamp) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(extract(month FROM $1) AS integer) $$
/
CREATE OR REPLACE FUNCTION public.day(timestamp) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(extract(day FROM $1) AS integer) $$
/
CREATE OR REPLACE FUNCTION public.getdate() RETURNS timestamp
    LANGUAGE sql STABLE AS $$ SELECT CAST(localtimestamp(0) AS timestamp) $$
/
CREATE OR REPLACE FUNCTION public.isnull(anycompatible, anycompatible) RETURNS anycompatible
    LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE($1, $2) $$
/
CREATE OR REPLACE FUNCTION public.datefromparts(integer, integer, integer) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(make_date($1, $2, $3) AS timestamp) $$
/
CREATE OR REPLACE FUNCTION public.eomonth(timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('month', $1) + interval '1 month' - interval '1 day' $$
/
-- The row version of a document table: one more at every update of the
-- row, whoever writes it (trigger <table>_rowversion, see
-- data::RowVersion and PostgresDialect::rowVersionTrigger).
CREATE OR REPLACE FUNCTION public.row_version_next() RETURNS trigger
    LANGUAGE plpgsql AS $$
BEGIN
    NEW.rowversion := OLD.rowversion + 1;
    RETURN NEW;
END
$$
/
-- Rows inserted with their own Id move the identity on (statement trigger
-- on every table with an identity, see PostgresDialect::finishSchema).
CREATE OR REPLACE FUNCTION public.identity_follow() RETURNS trigger
    LANGUAGE plpgsql AS $$
DECLARE
    top bigint;
    seq text;
    seen bigint;
    used boolean;
BEGIN
    SELECT max(id) INTO top FROM new_rows;
    IF top IS NULL THEN
        RETURN NULL;
    END IF;
    seq := pg_get_serial_sequence(quote_ident(TG_TABLE_SCHEMA) || '.' || quote_ident(TG_TABLE_NAME), 'id');
    EXECUTE 'SELECT last_value, is_called FROM ' || seq INTO seen, used;
    IF top > seen OR (top = seen AND NOT used) THEN
        PERFORM setval(seq, top);
    END IF;
    RETURN NULL;
END
$$
/
-- Figures (NUMERIC columns of the schema scripts): the engine would keep a
-- figure of any size, but the program reads figures as doubles and would
-- read one beyond a double's range as empty. Such a figure is refused when
-- it is written instead.
DO $$
BEGIN
    CREATE DOMAIN public.figure AS numeric
        CHECK (VALUE BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308);
EXCEPTION
    WHEN duplicate_object THEN NULL;
END
$$
