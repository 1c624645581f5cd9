#pragma once
// The statements of account and collector administration: the next free
// account number, the lists the new-account window offers, adding an
// account, adding a collector and assigning one to an account; and the
// deletes, assignments and restrictions made on the workbench's current
// account, which the workbench core then shows.

#include "platform/db/Database.h"
#include "platform/format/Format.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace th {
class WorkbenchCore;
}

namespace th::admin {

// The highest account number plus one; 1 when there is no account.
qlonglong nextAccountNumber(Connection& c);

// Every portfolio code (COM) of the accounts that is not blank, in upper
// case, each once, sorted.
QStringList portfolios(Connection& c);
// Every collector that works an account, in upper case, each once, sorted.
QStringList accountCollectors(Connection& c);
// Every identifier of the table Collectors, blanks trimmed, each once, sorted.
QStringList collectorIds(Connection& c);

// One new row of Account, as the new-account window stores it.
struct NewAccount {
    qlonglong account = 0;
    QString company, address1, address2, city, state, zip;
    QString portfolio, email, contact, collector, status;
    QDate start;
    Money balance;
};
// What the new-account window can be opened with: the texts of its boxes.
struct AccountEntry {
    QString company, address1, address2, city, state, zip, email, contact, placedAmount;
};

// Inserts the account (throws DbError, e.g. for a number already taken).
void insertAccount(Connection& c, const NewAccount& a);

// True when the identifier (blanks and letter case ignored) is taken.
bool collectorExists(Connection& c, const QString& id);
// Stores a collector: identifier and name trimmed and in upper case.
// Throws DbError (an identifier already taken is refused by the table).
void insertCollector(Connection& c, const QString& id, const QString& name);
// Makes the collector the one who works the account.
void assignCollector(Connection& c, const QString& id, qlonglong account);

// On the workbench (messages through the prompt service):
// Deletes the core's current account (its notes, recalls and contacts
// stay), then shows the first account and "Deleted"; a failure is shown and
// every account is listed again.
void deleteAccount(WorkbenchCore& core);
// What was typed on the current account written first, the collector
// assigned to the account, then the list read again on it; a failure is
// shown and the account stays as shown.
void assignCollector(WorkbenchCore& core, const QString& id, qlonglong account);
// Whether the current account is "Cash Restricted".
bool restricted(const WorkbenchCore& core);
// The current account's restriction toggled: "Cash Restricted" with the
// reason, or a single space; the row is written at once (a failure shown,
// the typing dropped).
void toggleRestriction(WorkbenchCore& core, const QString& reason);

// A whole number typed by a user ("42", " 42 "); nullopt for anything else.
std::optional<qlonglong> wholeNumber(const QString& text);
// An amount typed by a user, commas allowed ("1,250.00"); nullopt when the
// text without its commas is not a number.
std::optional<Money> typedAmount(const QString& text);

} // namespace th::admin
