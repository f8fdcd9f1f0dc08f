-- Price lists and the shipping manifests of the demo customers 10011, 10013 and 10017 (README.md
-- lists them): each has one finalised, one deleted and three in process (one on the older
-- prices, one holding the free offer, one with a header note longer than a printed page).
SET search_path TO bkvMaster, public;

INSERT INTO Pricing (PriceDate, Color, BlackWhite) VALUES
('2023-01-01', 0.0700, 0.0350),
('2026-07-01', 0.0825, 0.0105);

DO $$
DECLARE
    c integer;
    h integer;
    vNote text;
BEGIN
    -- A header note of some eighty paragraphs, in the RTF the client writes.
    SELECT '{\rtf1\ansi\ansicpg1252\deff0\uc1{\fonttbl{\f0\fnil Arial;}}' || E'\r\n'
        || string_agg(format('\f0\fs20 Box %s, folder %s: keep the pages in their order, '
               'remove staples and paper clips, scan both sides where marked.\par ',
               (n - 1) / 10 + 1, n), '')
        || '}'
    INTO vNote
    FROM generate_series(1, 80) AS n;

    FOREACH c IN ARRAY ARRAY[10011, 10013, 10017] LOOP
        -- 1: finalised on the older prices.
        INSERT INTO ManifestHeader (CustomerId, ManifestNumber, DateCreated, DateLastEdit,
            DateCustomerCompleted, PricingDate, PriceColor, PriceBlackWhite, CompletedBy,
            ShippingPackages, ReturnDocs)
        VALUES (c, 1, '2024-02-05 09:00', '2024-02-06 16:20', '2024-02-06 16:20', '2023-01-01',
            0.0700, 0.0350, 'Front Desk', 1, false)
        RETURNING ManifestHeaderId INTO h;
        INSERT INTO ManifestDocs (ManifestHeaderId, DocumentNumber, FileDrawer, FileName,
            FileDocument, Pages, DateCreated, DateLastEdit)
        VALUES (h, 1, 'Patients', 'Alvarez', 'Intake Form', 3, '2024-02-05 09:10', NULL),
            (h, 2, 'Patients', 'Alvarez', 'X-Ray Report', 11, '2024-02-05 09:12', NULL),
            (h, 3, 'Billing', '2023', 'Statements', 28, '2024-02-05 09:20', NULL);

        -- 2: deleted.
        INSERT INTO ManifestHeader (CustomerId, ManifestNumber, DateCreated, DateLastEdit,
            DateDeleted, PricingDate, PriceColor, PriceBlackWhite, CompletedBy, ShippingPackages)
        VALUES (c, 2, '2024-03-01 10:00', '2024-03-01 10:05', '2024-03-01 11:00', '2023-01-01',
            0.0700, 0.0350, 'Front Desk', 1)
        RETURNING ManifestHeaderId INTO h;
        INSERT INTO ManifestDocs (ManifestHeaderId, DocumentNumber, FileDrawer, FileName,
            FileDocument, Pages, DateCreated)
        VALUES (h, 1, 'Misfiled', 'Unknown', 'Sent By Mistake', 2, '2024-03-01 10:02');

        -- 3: in process on the older prices: Edit shows the price change.
        INSERT INTO ManifestHeader (CustomerId, ManifestNumber, DateCreated, DateLastEdit,
            PricingDate, PriceColor, PriceBlackWhite, CompletedBy, ShippingPackages)
        VALUES (c, 3, '2024-11-12 13:30', '2024-11-12 13:45', '2023-01-01', 0.0700, 0.0350,
            'Front Desk', 2)
        RETURNING ManifestHeaderId INTO h;
        INSERT INTO ManifestDocs (ManifestHeaderId, DocumentNumber, FileDrawer, FileName,
            FileDocument, Pages, Comment, DateCreated, DateDeleted)
        VALUES (h, 1, 'Patients', 'Brooks', 'Consent Forms', 6, NULL, '2024-11-12 13:31', NULL),
            (h, 2, 'Patients', 'Brooks', 'Old Chart', 40, NULL, '2024-11-12 13:33',
                '2024-11-12 13:40'),
            (h, 3, 'Patients', 'Chen', 'Referral Letter', 0,
                '{\rtf1\ansi\deff0{\fonttbl{\f0\fnil Arial;}}\f0\fs20 Page count to follow.\par }',
                '2024-11-12 13:35', NULL);

        -- 4: in process on the current prices, holding the 100-page free offer.
        INSERT INTO ManifestHeader (CustomerId, ManifestNumber, DateCreated, DateLastEdit,
            PricingDate, PriceColor, PriceBlackWhite, CompletedBy, ShippingPackages, FreeOffer)
        VALUES (c, 4, '2026-08-03 08:15', '2026-08-03 08:40', '2026-07-01', 0.0825, 0.0105,
            'Office Manager', 1, true)
        RETURNING ManifestHeaderId INTO h;
        INSERT INTO ManifestDocs (ManifestHeaderId, DocumentNumber, FileDrawer, FileName,
            FileDocument, Pages, DateCreated)
        VALUES (h, 1, 'Billing', '2025', 'Statements', 64, '2026-08-03 08:20'),
            (h, 2, 'Billing', '2025', 'Receipts', 31, '2026-08-03 08:25');

        -- 5: in process on the current prices, colour, with a note longer than a page.
        INSERT INTO ManifestHeader (CustomerId, ManifestNumber, DateCreated, DateLastEdit,
            PricingDate, PriceColor, PriceBlackWhite, CompletedBy, ShippingPackages, Color,
            Comment)
        VALUES (c, 5, '2026-09-14 15:00', '2026-09-14 15:30', '2026-07-01', 0.0825, 0.0105,
            'Office Manager', 3, true, vNote)
        RETURNING ManifestHeaderId INTO h;
        INSERT INTO ManifestDocs (ManifestHeaderId, DocumentNumber, FileDrawer, FileName,
            FileDocument, Pages, DateCreated)
        VALUES (h, 1, 'Photos', 'Clinic Opening', 'Prints', 12, '2026-09-14 15:05'),
            (h, 2, 'Photos', 'Staff', 'Badges', 4, '2026-09-14 15:10');
    END LOOP;
END;
$$;
