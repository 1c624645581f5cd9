-- 1: the ledger's checks get their key ID (a database of the first schema
-- has none); the rows are numbered in the order they are stored.
ALTER TABLE GreenBook ADD COLUMN ID serial PRIMARY KEY;
DROP INDEX IF EXISTS GreenBook_AccountName;
CREATE INDEX GreenBook_AccountName ON GreenBook (AccountName, ID);
CREATE INDEX IF NOT EXISTS GreenBook_AccountNumber ON GreenBook (AccountNumber);
CREATE INDEX IF NOT EXISTS GreenBook_CheckNo ON GreenBook (CheckNo, DateReceived);
CREATE INDEX IF NOT EXISTS GreenBook_DateReceived ON GreenBook (DateReceived);
CREATE INDEX IF NOT EXISTS GreenBook_CheckAmount ON GreenBook (CheckAmount);
