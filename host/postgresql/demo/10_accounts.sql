-- Demo accounts, one per road through the login (README.md lists them).
SET search_path TO bkvMaster, public;

INSERT INTO Customer (CustomerId, BusinessName, FirstName, LastName, BillingAddress, BillingCity,
    BillingState, BillingZip, ShippingAddress, ShippingCity, ShippingState, ShippingZip, Phone,
    Fax, EMail, Login, ReturnDocs, FileDrawer, FileName, DocName, ManifestVersion, SecurityLevel,
    Active, DateDeleted, SignUpIpAddress, IpAddress, ZipPassword)
OVERRIDING SYSTEM VALUE VALUES
-- Active, no databases yet: the first login sets them up.
(10011, 'Northwind Dental', 'Maya', 'Chen', '18 Alder St', 'Salem', 'OR', '97301',
    '18 Alder St', 'Salem', 'OR', '97301', '(503) 555-0111', '', 'newcustomer@example.com',
    'welcome1', false, 'File Drawer', 'File Name', 'Document Name', NULL, 1, true, NULL,
    '203.0.113.11', '203.0.113.11', 'nw4410'),
-- Has its databases from an earlier program version (old manifest table), manifests, further
-- users; deleted date 01/01/1900 means not deleted.
(10012, 'Harbor Title Co.', 'Dana', 'Whitfield', '900 Pier Ave', 'Astoria', 'OR', '97103',
    '900 Pier Ave', 'Astoria', 'OR', '97103', '(503) 555-0112', '(503) 555-0113',
    'legacy@example.com', 'legacy12', true, 'Cabinet', 'Client', 'Paper', NULL, 1, true,
    '1900-01-01', '203.0.113.12', '203.0.113.12', 'harbor7731'),
-- Security level 2, no business name (the caption shows the person's name).
(10013, '', 'Sam', 'Ortiz', '5 Elm Rd', 'Bend', 'OR', '97701', '5 Elm Rd', 'Bend', 'OR',
    '97701', '541-555-0113', '', 'scanner@example.com', 'scanner2', false, 'File Drawer',
    'File Name', 'Document Name', NULL, 2, true, NULL, '203.0.113.13', '203.0.113.13', 'so9021'),
-- Security level 3: viewer only.
(10014, 'Cedar Clinic', 'Ivy', 'Novak', '77 Cedar Ln', 'Eugene', 'OR', '97401', '77 Cedar Ln',
    'Eugene', 'OR', '97401', '541-555-0114', '', 'viewer@example.com', 'viewer33', false,
    'File Drawer', 'File Name', 'Document Name', NULL, 3, true, NULL, '203.0.113.14',
    '203.0.113.14', 'cc1187'),
-- Inactive account.
(10015, 'Dormant Supply', 'Ray', 'Burke', '1 Quiet Ct', 'Medford', 'OR', '97501', '1 Quiet Ct',
    'Medford', 'OR', '97501', '541-555-0115', '', 'inactive@example.com', 'inactive1', false,
    'File Drawer', 'File Name', 'Document Name', NULL, 1, false, NULL, '203.0.113.15',
    '203.0.113.15', 'ds5530'),
-- Deleted account.
(10016, 'Closed Books LLC', 'Eve', 'Stone', '3 Last St', 'Hood River', 'OR', '97031',
    '3 Last St', 'Hood River', 'OR', '97031', '541-555-0116', '', 'closed@example.com',
    'closed16', false, 'File Drawer', 'File Name', 'Document Name', NULL, 1, true,
    '2024-03-15 10:30', '203.0.113.16', '203.0.113.16', 'cb2268'),
-- Expected program version differs from this build: the update notice follows the login.
(10017, 'Upgrade Pending Inc.', 'Tom', 'Reyes', '12 Oak Ave', 'Corvallis', 'OR', '97330',
    '12 Oak Ave', 'Corvallis', 'OR', '97330', '541-555-0117', '', 'update@example.com',
    'update17', false, 'File Drawer', 'File Name', 'Document Name', '2.9.5.0', 2, true, NULL,
    '203.0.113.17', '203.0.113.17', 'up6604');

INSERT INTO ExtraUsers (CustomerId, Name, PWord, SecurityLevel, DateAdded, DateDeleted, Note)
VALUES
(10012, 'harborclerk', 'clerk123', 2, '2023-02-01 09:00', NULL, 'Front desk scanning.'),
(10012, 'harborviewer', 'viewer12', 3, '2023-02-01 09:05', NULL, NULL),
(10012, 'formerclerk', 'former12', 2, '2022-06-01 09:00', '2023-01-31 17:00', 'Left the company.');

-- Manifests of the customer with databases; they feed its history lists.
INSERT INTO ManifestHeader (ManifestHeaderId, CustomerId, ManifestNumber, DateCreated,
    DateLastEdit, DateCustomerCompleted, DateDeleted, PricingDate, PriceColor, PriceBlackWhite,
    CompletedBy, ShippingPackages)
OVERRIDING SYSTEM VALUE VALUES
(9001, 10012, 1, '2023-03-01 10:00', '2023-03-02 11:00', '2023-03-02 11:00', NULL, '2023-01-01',
    0.0700, 0.0350, 'Dana Whitfield', 1),
(9002, 10012, 2, '2023-05-10 14:00', '2023-05-10 15:00', NULL, NULL, '2023-01-01',
    0.0700, 0.0350, 'Luis Ortega', 2),
(9003, 10012, 3, '2023-06-01 08:00', '2023-06-01 08:10', NULL, '2023-06-02 09:00', '2023-01-01',
    0.0700, 0.0350, 'Temp Helper', 1);

INSERT INTO ManifestDocs (ManifestHeaderId, DocumentNumber, FileDrawer, FileName, FileDocument,
    Pages, DateCreated, DateDeleted)
VALUES
(9001, 1, 'Closings', 'Smith 2023', 'Deed', 4, '2023-03-01 10:05', NULL),
(9001, 2, 'Closings', 'Smith 2023', 'Title Policy', 12, '2023-03-01 10:06', NULL),
(9001, 3, 'Shredded', 'Nobody', 'Removed Again', 1, '2023-03-01 10:07', '2023-03-01 10:09'),
(9002, 1, 'Escrow', 'Jones 2024', 'Wire Instructions', 2, '2023-05-10 14:05', NULL),
(9003, 1, 'Deleted Manifest', 'Gone', 'Not Listed', 1, '2023-06-01 08:05', NULL);

