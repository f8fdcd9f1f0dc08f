-- Account passwords and the procedures of the login, the first-run setup and the database check.
SET search_path TO bkvMaster, public;

-- Whatever a client writes into Customer.Login is a clear-text password: keep only its hash.
CREATE FUNCTION CustomerHashLogin() RETURNS trigger
LANGUAGE plpgsql
SET search_path = bkvMaster, public
AS $$
BEGIN
    IF TG_OP = 'INSERT' OR NEW.Login IS DISTINCT FROM OLD.Login THEN
        IF NEW.Login IS NULL OR char_length(NEW.Login) < 6 THEN
            RAISE EXCEPTION 'The password must have 6 or more characters.'
                USING ERRCODE = 'check_violation';
        END IF;
        NEW.Login := crypt(NEW.Login, gen_salt('bf'));
    END IF;
    RETURN NEW;
END;
$$;

CREATE TRIGGER CustomerHashLogin BEFORE INSERT OR UPDATE OF Login ON Customer
FOR EACH ROW EXECUTE FUNCTION CustomerHashLogin();

-- The client's address as this server sees it; a local socket connection comes from this machine.
CREATE FUNCTION ClientAddress() RETURNS text
LANGUAGE sql STABLE
AS $$ SELECT coalesce(host(inet_client_addr()), '127.0.0.1') $$;

-- One row for a user name and password that match an account's primary user or one of its
-- further users, none otherwise. Inactive and deleted accounts are returned too: the client
-- refuses them itself. A further user inherits the account's record, with its own level.
CREATE FUNCTION CustomerLogin(pUserName text, pPassword text, pClientLevel text,
    pComputerName text, pWindowsUser text)
RETURNS TABLE (
    CustomerId integer,
    BusinessName text,
    FirstName text,
    LastName text,
    BillingAddress text,
    BillingCity text,
    BillingState text,
    BillingZip text,
    UseBillingAddress boolean,
    ShippingAddress text,
    ShippingCity text,
    ShippingState text,
    ShippingZip text,
    Phone text,
    Fax text,
    EMail text,
    ReturnDocs boolean,
    OtherUser boolean,
    FileDrawer text,
    FileName text,
    DocName text,
    ManifestVersion text,
    SecurityLevel integer,
    Active boolean,
    DateDeleted timestamp)
LANGUAGE plpgsql VOLATILE
SET search_path = bkvMaster, public
AS $$
#variable_conflict use_column
DECLARE
    vCustomerId integer;
    vExtraUsersId integer;
    vLevel integer;
    vDeleted timestamp;
BEGIN
    SELECT c.CustomerId, c.SecurityLevel, c.DateDeleted
    INTO vCustomerId, vLevel, vDeleted
    FROM Customer c
    WHERE c.EMail = pUserName::citext AND c.Login = crypt(pPassword, c.Login);

    IF vCustomerId IS NULL THEN
        SELECT e.CustomerId, e.ExtraUsersId, e.SecurityLevel, coalesce(e.DateDeleted, c.DateDeleted)
        INTO vCustomerId, vExtraUsersId, vLevel, vDeleted
        FROM ExtraUsers e
        JOIN Customer c ON c.CustomerId = e.CustomerId
        WHERE e.Name = pUserName::citext AND e.PWord = pPassword;
    END IF;

    INSERT INTO LoginLog (UserName, ClientLevel, ComputerName, WindowsUser, IpAddress, CustomerId,
        ExtraUsersId, Matched)
    VALUES (coalesce(pUserName, ''), pClientLevel, pComputerName, pWindowsUser, ClientAddress(),
        vCustomerId, vExtraUsersId, vCustomerId IS NOT NULL);

    IF vCustomerId IS NULL THEN
        RETURN;
    END IF;

    IF vExtraUsersId IS NULL THEN
        UPDATE Customer c SET LastLoginDate = LOCALTIMESTAMP WHERE c.CustomerId = vCustomerId;
    END IF;

    RETURN QUERY
    SELECT c.CustomerId,
        coalesce(c.BusinessName, '')::text,
        coalesce(c.FirstName, '')::text,
        coalesce(c.LastName, '')::text,
        coalesce(c.BillingAddress, '')::text,
        coalesce(c.BillingCity, '')::text,
        coalesce(c.BillingState, '')::text,
        coalesce(c.BillingZip, '')::text,
        c.UseBillingAddress,
        coalesce(c.ShippingAddress, '')::text,
        coalesce(c.ShippingCity, '')::text,
        coalesce(c.ShippingState, '')::text,
        coalesce(c.ShippingZip, '')::text,
        coalesce(c.Phone, '')::text,
        coalesce(c.Fax, '')::text,
        c.EMail::text,
        c.ReturnDocs,
        vExtraUsersId IS NOT NULL,
        coalesce(c.FileDrawer, '')::text,
        coalesce(c.FileName, '')::text,
        coalesce(c.DocName, '')::text,
        coalesce(c.ManifestVersion, h.ManifestVersion, '')::text,
        vLevel,
        c.Active,
        vDeleted
    FROM Customer c
    LEFT JOIN HostSettings h ON true
    WHERE c.CustomerId = vCustomerId;
END;
$$;

-- The support telephone number and the client's address; always one row.
CREATE FUNCTION ExtIpAddress()
RETURNS TABLE (bkvPhone text, ExtIpAddress text)
LANGUAGE sql STABLE
SET search_path = bkvMaster, public
AS $$
    SELECT coalesce((SELECT h.SupportPhone FROM HostSettings h), '')::text, ClientAddress()
$$;

-- The client's address and the host's date and time; always one row.
CREATE FUNCTION CustomerExtIP()
RETURNS TABLE (Client_Net_Address text, SysDate timestamp)
LANGUAGE sql STABLE
SET search_path = bkvMaster, public
AS $$
    SELECT ClientAddress(), LOCALTIMESTAMP::timestamp
$$;

-- The customer's data database (null while it has none), how many it has, and the secrets that
-- setting up its databases and reading its page archives need. No row for an unknown customer.
CREATE FUNCTION DatabaseCheck(pCustomerId integer)
RETURNS TABLE (
    CustomerDBName text,
    DatabaseCount integer,
    CustomerId text,
    ZipPassword text,
    Login text,
    DbFileLocation text)
LANGUAGE sql STABLE
SET search_path = bkvMaster, public
AS $$
    SELECT (SELECT d.CustomerDBName::text
            FROM CustomerDB d
            WHERE d.CustomerId = c.CustomerId
            ORDER BY d.CustomerDBId DESC
            LIMIT 1),
        (SELECT count(*)::integer FROM CustomerDB d WHERE d.CustomerId = c.CustomerId),
        c.CustomerId::text,
        c.ZipPassword,
        c.DbLoginPassword,
        coalesce(h.DbFileLocation, '')::text
    FROM Customer c
    LEFT JOIN HostSettings h ON true
    WHERE c.CustomerId = pCustomerId
$$;

-- The customer's earlier completed-by names (C), document names (D), file drawers (F) and file
-- names (N) from its manifests that are not deleted: each value once, grouped by type in that
-- order, alphabetical inside a type.
CREATE FUNCTION ManifestHistory(pCustomerId integer)
RETURNS TABLE (HistoryType text, History text)
LANGUAGE sql STABLE
SET search_path = bkvMaster, public
AS $$
    SELECT v.HistoryType, v.History::text
    FROM (
        SELECT 'C'::text AS HistoryType, h.CompletedBy AS History
        FROM ManifestHeader h
        WHERE h.CustomerId = pCustomerId AND h.DateDeleted IS NULL
        UNION
        SELECT 'D', d.FileDocument
        FROM ManifestDocs d JOIN ManifestHeader h ON h.ManifestHeaderId = d.ManifestHeaderId
        WHERE h.CustomerId = pCustomerId AND h.DateDeleted IS NULL AND d.DateDeleted IS NULL
        UNION
        SELECT 'F', d.FileDrawer
        FROM ManifestDocs d JOIN ManifestHeader h ON h.ManifestHeaderId = d.ManifestHeaderId
        WHERE h.CustomerId = pCustomerId AND h.DateDeleted IS NULL AND d.DateDeleted IS NULL
        UNION
        SELECT 'N', d.FileName
        FROM ManifestDocs d JOIN ManifestHeader h ON h.ManifestHeaderId = d.ManifestHeaderId
        WHERE h.CustomerId = pCustomerId AND h.DateDeleted IS NULL AND d.DateDeleted IS NULL
    ) v
    WHERE btrim(v.History) <> ''
    ORDER BY v.HistoryType, v.History
$$;
