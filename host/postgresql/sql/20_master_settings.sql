-- The service's own values: its support line, the program version it expects, where customer
-- database files go, and its address block.
SET search_path TO bkvMaster, public;

INSERT INTO HostSettings (SupportPhone, ManifestVersion, DbFileLocation)
VALUES ('800-555-0142', '2.9.4.0', '/var/lib/vellix/data/');

INSERT INTO CompanyInfo (Name, BillAddress, BillCity, BillState, BillZip, ShipAddress, ShipCity,
    ShipState, ShipZip, Phone, Fax, EMail, Url, CurrentServerIP, CurrentScanDirectory)
VALUES ('Brackenvale Document Services', '410 Harbor Way', 'Portland', 'OR', '97204',
    '412 Harbor Way, Dock 3', 'Portland', 'OR', '97204', '800-555-0142', '800-555-0143',
    'support@brackenvale.example', 'https://brackenvale.example', '127.0.0.1', '/srv/scans/');
