-- 1: the ledger's checks get their key ID (a database of the first schema
-- has none). SQLite adds no key to a table in place: the table is made
-- anew under its columns, the rows copied in their order, its indexes
-- made again.
CREATE TABLE GreenBook_migrating (DateReceived DATE, AccountNumber TEXT, AccountName TEXT,
  CheckNo TEXT, CheckAmount NUMERIC(12,2), LInitial TEXT, ProcessDate DATE, PInitial TEXT,
  BatchNumber TEXT, SplitCheck VARCHAR(1), ID INTEGER PRIMARY KEY);
INSERT INTO GreenBook_migrating (DateReceived, AccountNumber, AccountName, CheckNo, CheckAmount,
  LInitial, ProcessDate, PInitial, BatchNumber, SplitCheck)
  SELECT DateReceived, AccountNumber, AccountName, CheckNo, CheckAmount, LInitial, ProcessDate,
  PInitial, BatchNumber, SplitCheck FROM GreenBook ORDER BY rowid;
DROP TABLE GreenBook;
ALTER TABLE GreenBook_migrating RENAME TO GreenBook;
CREATE INDEX GreenBook_AccountNumber ON GreenBook (AccountNumber);
CREATE INDEX GreenBook_CheckNo ON GreenBook (CheckNo, DateReceived);
CREATE INDEX GreenBook_DateReceived ON GreenBook (DateReceived);
CREATE INDEX GreenBook_CheckAmount ON GreenBook (CheckAmount);
CREATE INDEX GreenBook_AccountName ON GreenBook (AccountName);
