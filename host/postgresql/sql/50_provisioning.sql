-- What the client calls while it sets up a customer's databases. A customer's databases are
-- schemas of this database; its server login is a role of the cluster, so it may exist already
-- when another database of the cluster made it. Both functions can run again.
SET search_path TO public;

-- The customer's login role, made when missing. The password arrives as a parameter and is
-- quoted here, so it never becomes part of a statement text that the client builds.
CREATE FUNCTION CreateCustomerLogin(pLogin text, pPassword text) RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog
AS $$
BEGIN
    IF pLogin IS NULL OR pLogin !~ '^[A-Za-z][A-Za-z0-9_]{0,62}$' THEN
        RAISE EXCEPTION 'The login name is not valid.' USING ERRCODE = 'invalid_name';
    END IF;
    IF pPassword IS NULL OR pPassword = '' THEN
        RAISE EXCEPTION 'The login needs a password.' USING ERRCODE = 'invalid_password';
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = lower(pLogin)) THEN
        RETURN;
    END IF;
    EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', lower(pLogin), pPassword);
EXCEPTION
    -- Another database of the cluster made the same role a moment ago.
    WHEN duplicate_object OR unique_violation THEN
        NULL;
END;
$$;

-- Owner rights of the customer's role in one of its schemas: everything in it, now and later.
CREATE FUNCTION GrantCustomerOwner(pSchema text, pLogin text) RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog
AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = pSchema) THEN
        RAISE EXCEPTION 'The schema % does not exist.', pSchema USING ERRCODE = 'invalid_schema_name';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = pLogin) THEN
        RAISE EXCEPTION 'The role % does not exist.', pLogin USING ERRCODE = 'undefined_object';
    END IF;
    EXECUTE format('GRANT ALL ON SCHEMA %I TO %I', pSchema, pLogin);
    EXECUTE format('GRANT ALL ON ALL TABLES IN SCHEMA %I TO %I', pSchema, pLogin);
    EXECUTE format('GRANT ALL ON ALL SEQUENCES IN SCHEMA %I TO %I', pSchema, pLogin);
    EXECUTE format('GRANT ALL ON ALL FUNCTIONS IN SCHEMA %I TO %I', pSchema, pLogin);
    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT ALL ON TABLES TO %I',
        pSchema, pLogin);
    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT ALL ON SEQUENCES TO %I',
        pSchema, pLogin);
END;
$$;
