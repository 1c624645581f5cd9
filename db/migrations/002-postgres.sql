-- 2: the history of writes and its chains.
-- ServerTime is the server's own clock (empty on the embedded file).
CREATE TABLE IF NOT EXISTS ChangeLog (ID bigserial PRIMARY KEY, Chain TEXT NOT NULL, Seq BIGINT NOT NULL,
  Stamp TIMESTAMP NOT NULL, ServerTime TIMESTAMP DEFAULT LOCALTIMESTAMP, UserName TEXT,
  Role TEXT, Workstation TEXT, Command TEXT, TableName TEXT NOT NULL, RowKey TEXT, ColumnName TEXT, OldValue TEXT,
  NewValue TEXT, Operation TEXT NOT NULL, Account INTEGER, Hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS ChangeChain (Chain TEXT PRIMARY KEY, Workstation TEXT, UserName TEXT,
  Started TIMESTAMP, FirstSeq BIGINT NOT NULL, FirstPrevious TEXT NOT NULL, LastSeq BIGINT NOT NULL,
  Head TEXT NOT NULL);
-- the history: an account's changes, a span of days of a table's changes
CREATE INDEX IF NOT EXISTS ChangeLog_Account ON ChangeLog (Account, Stamp);
CREATE INDEX IF NOT EXISTS ChangeLog_Table ON ChangeLog (TableName, Stamp);
