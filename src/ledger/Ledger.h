#pragma once
// The check ledger: what its windows share, the entries of the ledger
// window and the cash receipt report.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportData.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace th::ledger {

// The ledger's ten columns in the order the lists and grids show them.
const QStringList& listColumns();

// A ledger error as the ledger's windows report it: "An Error no: ", the
// number, then encountered (" was encountered!" unless given), a line break,
// "With Description : " and the description, then a line break and the
// tail when there is one.
QString errorText(const DbError& e, const QString& tail = {},
                  const QString& encountered = QStringLiteral(" was encountered!"));

// ---- the ledger window

// What the ledger window reads: AccountName, AccountNumber, checkNo,
// CheckAmount, BatchNumber, DateReceived, ProcessDate, lInitial, PInitial,
// SplitCheck of GreenBook by account name, keyed by ID (never shown), which
// also keeps the checks of one name in the order they were entered.
TableQuery ledgerQuery();
// The ledger window's list, for batch changes: a new entry stays pending
// until saveEntries() writes it. Only the keys are read when it opens.
// Throws DbError.
std::unique_ptr<Recordset> openLedger(Connection& c, QObject* parent = nullptr);

// The window's ">" and "<": one entry on or back; at the end of the ledger
// (and at its beginning) the entry stays. Nothing on an empty ledger.
void nextEntry(Recordset& ledger);
void previousEntry(Recordset& ledger);
// Goes to a 1-based position of the ledger, or to its last entry when the
// ledger has become shorter; nothing on an empty ledger.
void goToPosition(Recordset& ledger, int position);

// Writes the ledger's pending entries in one batch. A Check Amount that the
// ledger cannot hold (blank, not a number, or more than ten whole digits) is
// refused on both kinds of database before anything is written: DbError 13
// (a type mismatch) or 6 (an overflow); one typed as "$1,234.56" is stored
// as 1234.56. Whatever fails leaves the entries
// pending, nothing of them written. Throws DbError.
void saveEntries(Recordset& ledger);

// What speaks against the account number and account name of a new entry
// belonging together: no account has that number, or the account of that
// number has another name (letter case and blanks aside). Empty when they
// agree. Throws DbError.
QString accountMismatch(Connection& c, const QString& number, const QString& name);
// The account lookup it runs.
QString accountNameStatement();

// Writes the process date (an invalid date empties it) or the batch number
// (an empty text empties it) of the current entry, then reads the ledger
// again and stays at the entry's position. When the write fails nothing is
// written and the ledger is read again all the same. Throws DbError.
void setProcessDate(Recordset& ledger, const QDate& day);
void setBatchNumber(Recordset& ledger, const QString& batch);
// A day typed as a date box takes it (format::parseTypedDate: "mm/dd/yy",
// "m/d/yy" with the year within 50 years of today, "m/d/yyyy", "mmddyy");
// invalid for anything else.
QDate typedDay(const QString& text, const QDate& today);

// ---- the cash receipt report

// The checks received from the first day to the last, both included, in
// the order they arrived: the ten columns of listColumns().
QString cashReceiptsStatement();
ResultSet cashReceipts(Connection& c, const QDate& first, const QDate& last);
// The printed report of those checks: its span, one line per check with
// every column, a total after each day's checks, the count of checks and
// their grand total; landscape. Throws DbError.
ReportData cashReceiptReport(Connection& c, const QDate& first, const QDate& last,
                             const QDate& printed);

} // namespace th::ledger
