#pragma once
// The statements of the ledger's search and correction windows: the search
// by check number and date received, the search by account number (in the
// ledger history), check number or check amount, and the find, update and
// delete of the correction window with its two initials lists. Every typed
// value is a bound parameter; each statement is also given as its text, for
// the benchmark.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace th::ledger {

// ---- the result lists

// The titles of the ten ledger columns (listColumns) as the result lists
// show them, and their design widths in twips.
const QStringList& listTitles();
const std::vector<int>& listTwips();
// The index of CheckAmount among them.
constexpr int AmountColumn = 4;

// ---- the search window: by check number, by date received, or both

// What a search found and what to say when it found nothing.
struct Search {
    ResultSet found;
    QString emptyText;  // shown when nothing was found
    QString emptyTitle; // its title
};

// The check number and the "##/##/##" date box as typed: by check number
// when the date box is blank, by date received when the check number is
// empty, else by both. The two-digit year is the one within 50 years of
// today. Throws DbError when the date box holds no day. Not for both empty.
Search searchLedger(Connection& c, const QString& checkNo, const QString& dateBox,
                    const QDate& today);
QString checkNoSearchStatement();
QString dateSearchStatement();
QString checkNoAndDateSearchStatement();

// ---- the result window: the check search kind chosen in "Find Check"

namespace kinds {
inline const QString AccountNumber = QStringLiteral("Account Number");
inline const QString CheckNumber = QStringLiteral("Check Number");
inline const QString CheckAmount = QStringLiteral("Check Amount");
} // namespace kinds

// The check search kind: chosen in "Find Check", read by the result window;
// kept for the whole run.
QString checkSearchKind();
void setCheckSearchKind(const QString& kind);
// The result window's prompt for a kind ("Enter Check No"); empty for a
// kind that is none of the three.
QString promptFor(const QString& kind);

// The rows of the kind: the ledger history by account number, the ledger
// by check number or by check amount (typed as "125.5" or "$1,250.00"). Throws DbError
// when an amount is not one. Nothing found and no text for any other kind.
Search searchByKind(Connection& c, const QString& kind, const QString& text);
QString historySearchStatement();
QString amountSearchStatement();

// ---- the correction window

// The checks with this check number received on the day of the "##/##/##"
// date box (the ten columns). Throws DbError when the box holds no day.
ResultSet findChecks(Connection& c, const QString& checkNo, const QString& dateBox,
                     const QDate& today);
// The same statement as the search by both.
QString findStatement();

// A ledger entry as the correction window names it: the account number and
// date received of the row chosen in its grid, the check number of its
// Check No. box. Every ledger row with these three values is the entry.
struct CheckKey {
    QVariant accountNumber;
    QString checkNo;
    QDate dateReceived;
};

// The correction as typed into the window's boxes.
struct CheckEdit {
    QString checkAmount; // an amount ("125.50")
    QString processDate; // a "##/##/##" box; blank for no date
    QString pInitial;
    QString lInitial;
    QString batchNumber;
    QString splitCheck; // stored in upper case
};

// How many ledger rows are the entry.
qint64 countChecks(Connection& c, const CheckKey& key);
// Writes the correction into every row of the entry and returns how many
// it changed. An empty text box stores nothing (null), as a new entry
// leaves them. Throws DbError when the amount is not one or the process
// date box holds no day.
qint64 updateChecks(Connection& c, const CheckKey& key, const CheckEdit& edit, const QDate& today);
// Deletes every row of the entry and returns how many.
qint64 deleteChecks(Connection& c, const CheckKey& key);
QString countStatement();
QString updateStatement();
QString deleteStatement();

// What the correction window says when no row was changed: no entry
// chosen (key null) or none with the key's values; done is what did not
// happen ("updated", "deleted").
QString noMatchText(const CheckKey* key, const QString& done);
// The question before the entry's count rows are deleted.
QString deleteQuestion(const CheckKey& key, qint64 count);

// The initials of the ledger (LInitial) and of the processed checks
// (PInitial), each once, sorted regardless of letter case. Throws DbError.
QStringList ledgerInitials(Connection& c);
QStringList processInitials(Connection& c);
QString ledgerInitialsStatement();
QString processInitialsStatement();

} // namespace th::ledger
