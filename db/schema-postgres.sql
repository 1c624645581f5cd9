-- Every table of Tallyhawk, PostgreSQL kind. Names are folded to lower case,
-- names with spaces included. Money is numeric(12,2).

-- The schema's version: a row per migration applied (db/migrations/), the
-- highest is the version. A new database starts at the newest.
CREATE TABLE SchemaVersion (Version INTEGER PRIMARY KEY, Note TEXT);

-- The history of writes: a row per changed column, inserted or deleted row,
-- or load. Each row's Hash is the SHA-256 of its content and of the hash of
-- the row before it in its Chain (one per connection); ChangeChain keeps
-- each chain's first number, the hash before it, its last number and hash.
-- Every index is a page more to write with each change: two only.
-- ServerTime is the server's own clock (empty on the embedded file).
CREATE TABLE ChangeLog (ID bigserial PRIMARY KEY, Chain TEXT NOT NULL, Seq BIGINT NOT NULL,
  Stamp TIMESTAMP NOT NULL, ServerTime TIMESTAMP DEFAULT LOCALTIMESTAMP, UserName TEXT,
  Role TEXT, Workstation TEXT, Command TEXT, TableName TEXT NOT NULL, RowKey TEXT, ColumnName TEXT, OldValue TEXT,
  NewValue TEXT, Operation TEXT NOT NULL, Account INTEGER, Hash TEXT NOT NULL);
CREATE TABLE ChangeChain (Chain TEXT PRIMARY KEY, Workstation TEXT, UserName TEXT,
  Started TIMESTAMP, FirstSeq BIGINT NOT NULL, FirstPrevious TEXT NOT NULL, LastSeq BIGINT NOT NULL,
  Head TEXT NOT NULL);

CREATE TABLE Account (
  COM TEXT, Account INTEGER PRIMARY KEY, Company TEXT, ADDRESS1 TEXT, ADDRESS2 TEXT,
  CITY TEXT, STATE VARCHAR(2), ZIP VARCHAR(10), Phone TEXT, Fax TEXT, Status VARCHAR(5),
  Balance NUMERIC(12,2), Notes TEXT, Start DATE, WatchStatus TEXT, WatchReason TEXT,
  Collector VARCHAR(3), QXNotes TEXT, Email VARCHAR(35), Contact VARCHAR(30), LastWorked DATE);

CREATE TABLE Notes (Account INTEGER, Date timestamp(0), Code TEXT, Note TEXT);

CREATE TABLE Recall (RecallDate DATE, RecallTime time(0), Collector TEXT, Account INTEGER,
  Status TEXT, Task TEXT);

CREATE TABLE Contacts (Account INTEGER, ContactName TEXT, Email TEXT, Phone TEXT, Fax TEXT,
  MakeCall BOOLEAN, SendEmail BOOLEAN, SendFax BOOLEAN);

CREATE TABLE Collectors (COLID VARCHAR(3) PRIMARY KEY, CollectorName TEXT);

CREATE TABLE CONTACT1 (colid VARCHAR(3), Start DATE, current NUMERIC(12,2), comtype TEXT,
  outid TEXT, balx NUMERIC(12,2), Status TEXT, Com TEXT);

CREATE TABLE PlacedAccounts (
  PlacedDate DATE, ClientName TEXT, ClientPhone TEXT, ClientEmail TEXT, ClientAddress1 TEXT,
  ClientAddress2 TEXT, ClientCity TEXT, ClientState TEXT, ClientZip TEXT, ClientContact TEXT,
  ClientFax TEXT, AccountName TEXT, AccountNumber TEXT, Address1 TEXT, Address2 TEXT, City TEXT,
  State TEXT, ZipCode TEXT, Country TEXT, Phone1 TEXT, Phone2 TEXT, Fax TEXT, Email TEXT,
  Website TEXT, ContactName TEXT, AmountDue NUMERIC(12,2), EarliestInvDate DATE,
  PaymentDueDate DATE, AuthorizedBy TEXT, Comments TEXT, Notes TEXT, Status TEXT,
  ReferenceNum TEXT, PersonalGuarantor TEXT, GuarantorStreet TEXT, GuarantorCity TEXT,
  GuarantorState TEXT, GuarantorZip TEXT, GuarantorPhone TEXT, GuarantorSSN TEXT,
  ToFollowAdCopy BOOLEAN, ToFollowContactNotes BOOLEAN, ToFollowContract BOOLEAN,
  ToFollowCreditAppl BOOLEAN, ToFollowDeliveryProof BOOLEAN, ToFollowInvoice BOOLEAN,
  ToFollowItemStatement BOOLEAN, ToFollowLetterAgreem BOOLEAN, ToFollowNSF BOOLEAN);

-- ID keeps the ledger's rows apart (a check may be entered twice); it is
-- never shown.
CREATE TABLE GreenBook (DateReceived DATE, AccountNumber TEXT, AccountName TEXT, CheckNo TEXT,
  CheckAmount NUMERIC(12,2), LInitial TEXT, ProcessDate DATE, PInitial TEXT, BatchNumber TEXT,
  SplitCheck VARCHAR(1), ID serial PRIMARY KEY);

CREATE TABLE GreenBookSH (DateReceived DATE, AccountNumber TEXT, AccountName TEXT, CheckNo TEXT,
  CheckAmount NUMERIC(12,2), LInitial TEXT, ProcessDate DATE, PInitial TEXT, BatchNumber TEXT,
  SplitCheck VARCHAR(1));

-- The names with spaces are the unspaced columns under a second name.
CREATE TABLE Invoice (
  AccountNumber INTEGER, CustomerName TEXT, InvoiceNumber TEXT, ItemNumber VARCHAR(3),
  OriginCity VARCHAR(3), ShipmentDestination TEXT, ItemSerialNumber VARCHAR(8),
  TotalCharge NUMERIC(12,2), Pay TEXT,
  Account TEXT, Invoice TEXT, Name TEXT, Address1 TEXT, Address2 TEXT, City TEXT, State TEXT,
  ZipCode TEXT, Country TEXT, Phone1 TEXT, Phone2 TEXT, Fax TEXT, ReferenceNum TEXT,
  ContactName TEXT, Email TEXT, Website TEXT,
  InvoiceDate DATE, AirWayBillReferenceNumber TEXT, AirbillDate DATE, ChargeCodeType TEXT,
  AdjustmentCode TEXT,
  "account number" INTEGER GENERATED ALWAYS AS (AccountNumber) STORED,
  "air waybill serial number" VARCHAR(8) GENERATED ALWAYS AS (ItemSerialNumber) STORED,
  "customer name" TEXT GENERATED ALWAYS AS (CustomerName) STORED,
  "shipment destination" TEXT GENERATED ALWAYS AS (ShipmentDestination) STORED,
  "total charge" NUMERIC(12,2) GENERATED ALWAYS AS (TotalCharge) STORED);

CREATE TABLE QXPaid (
  AccountNumber INTEGER, AccountName TEXT, ItemSerialNumber VARCHAR(8),
  AirWaybillReferenceNumber TEXT, BillingDate DATE, CustomerPaymentAmount NUMERIC(12,2),
  CashDate DATE, "process date" DATE,
  "air waybill serial number" VARCHAR(8) GENERATED ALWAYS AS (ItemSerialNumber) STORED,
  "account number" INTEGER GENERATED ALWAYS AS (AccountNumber) STORED,
  "account name" TEXT GENERATED ALWAYS AS (AccountName) STORED,
  "customer payment amount" NUMERIC(12,2) GENERATED ALWAYS AS (CustomerPaymentAmount) STORED);

CREATE TABLE Client (ClientID serial PRIMARY KEY, ClientName TEXT);

CREATE TABLE AdjustmentTable (ItemSerialNumber TEXT, AirWaybillSerialNumber TEXT,
  TotalCharge NUMERIC(12,2), AccountNumber INTEGER, AirWaybillReferenceNumber TEXT,
  AirbillDate DATE, InvoiceNumber TEXT, InvoiceDate DATE, CustomerName TEXT, InitiatedBy TEXT,
  DtInitiated DATE, AdjustmentCode TEXT, Remarks TEXT);

CREATE TABLE ContainerInvoice (AccountNumber INTEGER, ItemSerialNumber TEXT,
  AirWayBillReferenceNumber TEXT, InvoiceDate DATE, ActionCode TEXT, TotalCharge NUMERIC(12,2));

CREATE TABLE RiskHundredThous (AccountNumber INTEGER PRIMARY KEY, TotalBalance NUMERIC(12,2),
  "0-30" NUMERIC(12,2), "31-60" NUMERIC(12,2), "61-90" NUMERIC(12,2), "91-120" NUMERIC(12,2),
  "120+" NUMERIC(12,2), "91+percent" double precision);
CREATE TABLE RiskFiftyThous (AccountNumber INTEGER PRIMARY KEY, TotalBalance NUMERIC(12,2),
  "0-30" NUMERIC(12,2), "31-60" NUMERIC(12,2), "61-90" NUMERIC(12,2), "91-120" NUMERIC(12,2),
  "120+" NUMERIC(12,2), "91+percent" double precision);
CREATE TABLE RiskTenThous (AccountNumber INTEGER PRIMARY KEY, TotalBalance NUMERIC(12,2),
  "0-30" NUMERIC(12,2), "31-60" NUMERIC(12,2), "61-90" NUMERIC(12,2), "91-120" NUMERIC(12,2),
  "120+" NUMERIC(12,2), "91+percent" double precision);
CREATE TABLE RiskOneThous (AccountNumber INTEGER PRIMARY KEY, TotalBalance NUMERIC(12,2),
  "0-30" NUMERIC(12,2), "31-60" NUMERIC(12,2), "61-90" NUMERIC(12,2), "91-120" NUMERIC(12,2),
  "120+" NUMERIC(12,2), "91+percent" double precision);

-- The payment batch being built; ID keeps the rows apart.
CREATE TABLE APAYQUENDA (account TEXT, Invoice TEXT, Airline VARCHAR(3), Origin VARCHAR(3),
  Destination TEXT, AirBill VARCHAR(8), Payment NUMERIC(12,2), Company TEXT, Page SMALLINT,
  Adjustment NUMERIC(12,2), Y TEXT, ID serial PRIMARY KEY);

-- indexes
CREATE INDEX Account_Company ON Account (Company, Account);
CREATE INDEX Account_Balance ON Account (Balance, Account);
CREATE INDEX Account_LastWorked ON Account (LastWorked, Account);
CREATE INDEX Account_COM ON Account (COM, Account);
CREATE INDEX Account_Collector ON Account (Collector, Account);
CREATE INDEX Account_STATE ON Account (STATE, Account);
CREATE INDEX Account_Phone ON Account (Phone);
CREATE INDEX Account_Fax ON Account (Fax);
CREATE INDEX Account_Email ON Account (Email);
CREATE INDEX Account_ADDRESS1 ON Account (ADDRESS1);
CREATE INDEX Account_ADDRESS2 ON Account (ADDRESS2);
CREATE INDEX Account_ZIP ON Account (ZIP);
CREATE INDEX Account_Start ON Account (Start);
CREATE INDEX Notes_Account ON Notes (Account, Date);
CREATE INDEX Recall_Account ON Recall (Account, RecallDate);
CREATE INDEX Contacts_Account ON Contacts (Account, ContactName);
CREATE INDEX CONTACT1_colid ON CONTACT1 (colid);
CREATE INDEX PlacedAccounts_PlacedDate ON PlacedAccounts (PlacedDate);
CREATE INDEX GreenBook_AccountNumber ON GreenBook (AccountNumber);
-- by check number, and by check number and date received: the searches,
-- and the correction window's find, update and delete
CREATE INDEX GreenBook_CheckNo ON GreenBook (CheckNo, DateReceived);
CREATE INDEX GreenBook_DateReceived ON GreenBook (DateReceived);
-- the search by check amount
CREATE INDEX GreenBook_CheckAmount ON GreenBook (CheckAmount);
-- the ledger in account name order reads its keys from this index alone
CREATE INDEX GreenBook_AccountName ON GreenBook (AccountName, ID);
CREATE INDEX GreenBookSH_AccountNumber ON GreenBookSH (AccountNumber);
CREATE INDEX Invoice_AccountNumber ON Invoice (AccountNumber);
CREATE INDEX Invoice_Account ON Invoice (Account);
CREATE INDEX Invoice_InvoiceNumber ON Invoice (InvoiceNumber);
CREATE INDEX Invoice_ItemSerialNumber ON Invoice (ItemSerialNumber);
-- the searches of the invoice viewer and the payment screen, by the
-- expressions they compare
CREATE INDEX Invoice_AccountText ON Invoice (btrim(Account));
CREATE INDEX Invoice_AccountValue ON Invoice ((COALESCE(CAST(substring(btrim(CAST(Account AS text))
  FROM '^[-+]?(?:[0-9]+[.]?[0-9]*|[.][0-9]+)') AS numeric), 0)));
CREATE INDEX Invoice_InvoiceValue ON Invoice ((COALESCE(CAST(substring(btrim(CAST(InvoiceNumber
  AS text)) FROM '^[-+]?(?:[0-9]+[.]?[0-9]*|[.][0-9]+)') AS numeric), 0)));
CREATE INDEX QXPaid_AccountNumber ON QXPaid (AccountNumber);
CREATE INDEX QXPaid_ItemSerialNumber ON QXPaid (ItemSerialNumber);
CREATE INDEX AdjustmentTable_AccountNumber ON AdjustmentTable (AccountNumber);
CREATE INDEX ContainerInvoice_AccountNumber ON ContainerInvoice (AccountNumber);
-- the history: an account's changes, a span of days of a table's changes
CREATE INDEX ChangeLog_Account ON ChangeLog (Account, Stamp);
CREATE INDEX ChangeLog_Table ON ChangeLog (TableName, Stamp);
