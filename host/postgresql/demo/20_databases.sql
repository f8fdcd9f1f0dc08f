-- The databases of the customer that has them (10012), made from the kit's own statements the
-- way a first login makes them, then turned back into an earlier program version's manifest table.
SET search_path TO bkvMaster, public;

DO $$
DECLARE
    r record;
BEGIN
    CREATE SCHEMA Cust10012a;
    CREATE SCHEMA Cust10012IMGa;
    PERFORM set_config('search_path', 'cust10012a, public', true);
    FOR r IN SELECT * FROM bkvMaster.CustomerTableStructures
             WHERE TableName <> 'DocImage'
             ORDER BY IsProcedure, CustomerTableStructuresId LOOP
        EXECUTE r.TableCreateSql;
    END LOOP;
    PERFORM set_config('search_path', 'cust10012imga, public', true);
    FOR r IN SELECT * FROM bkvMaster.CustomerTableStructures
             WHERE TableName = 'DocImage'
             ORDER BY CustomerTableStructuresId LOOP
        EXECUTE r.TableCreateSql;
    END LOOP;
    PERFORM set_config('search_path', 'bkvmaster, public', true);
END;
$$;

ALTER TABLE Cust10012a.ManifestHeader
    DROP COLUMN Upload,
    DROP COLUMN Scanner,
    DROP COLUMN ScannerDriver,
    DROP COLUMN BatchName,
    DROP COLUMN BatchFolder,
    DROP COLUMN PostingKey;

INSERT INTO Cust10012a.ManifestHeader (ManifestNumber, DateCreated, DateLastEdit,
    DateCustomerCompleted, DateShipped, CompletedBy, Hold, Comment)
VALUES (1, '2023-03-01 10:00', '2023-03-20 16:00', '2023-03-02 11:00', '2023-03-03 09:00',
    'Dana Whitfield', false, NULL);

INSERT INTO bkvMaster.CustomerDB (CustomerId, CustomerDBName, FileLocation, DbIpAddress, DateCreated)
VALUES (10012, 'Cust10012a', '/var/lib/vellix/data/', '127.0.0.1', '2023-02-01 08:00');
