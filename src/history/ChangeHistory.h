#pragma once
// What the history of writes (ChangeLog) shows its readers: an account's
// changes, newest first, filtered by field, user and days, as the role of
// the reader may see them; and what every view of the history shares: a span
// of days, the report it prints and the CSV file it saves.

#include "platform/report/ReportData.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace th {

class Connection;
class ResultRows;

namespace history {

// Days from one to another, both included; an invalid day leaves that end open.
struct Span {
    QDate from, to;
    // The stamps it takes: from the first day's midnight to the midnight after the last.
    QDateTime start() const;
    QDateTime end() const;
    // Adds its conditions on Stamp (" AND Stamp >= ?" ...) and their values.
    void restrict(QString& where, QVariantList& params) const;
};
// The month of the day: its first day to its last.
Span monthOf(const QDate& day);
// "12/1/2026 - 12/31/2026", or "all days" for an open span.
QString spanText(const Span& s);

// What a value the reader may not see is shown as.
inline const QString Hidden = QStringLiteral("(hidden)");

// Whether the role may see the values written to a table. A supervisor and
// the administrator see every value; a collector sees what the windows open
// to every user show (the account's fields, notes, recalls, contacts,
// invoice lines, payments received and checks), never what only another
// role's windows show (the payment batch and its short pays, the
// adjustments, the collectors' names); a bookkeeper sees that and the
// payment batch. Every other table is the supervisor's.
bool maySee(const QString& role, const QString& table);
// Whether the role may read the history of the account: a collector only of
// an account there is to work (one of Account, not a deleted one); a
// supervisor and the administrator of any account.
bool mayReadAccount(Connection& c, const QString& role, qlonglong account);

// One row of the history.
struct Entry {
    qint64 id = 0;
    QString chain;
    qint64 seq = 0;
    QDateTime stamp;
    QString user, role, workstation, command, table, key, column;
    QVariant oldValue, newValue; // null kept apart from empty text
    QString operation;           // insert, update, delete, summary
    QVariant account;
};
// The columns Entry is read from, in its order, and where each is.
QString entryColumns();
enum EntryColumn : int {
    AtId,
    AtChain,
    AtSeq,
    AtStamp,
    AtUser,
    AtRole,
    AtWorkstation,
    AtCommand,
    AtTable,
    AtKey,
    AtColumn,
    AtOld,
    AtNew,
    AtOperation,
    AtAccount
};
Entry entryOf(const ResultRows& rows, int row);
// A value as a view shows it: null as empty text.
QString valueText(const QVariant& v);

struct AccountFilter {
    QString column; // a field (ColumnName); empty: all
    QString user;   // empty: all
    Span span;      // open by default
};

// An account's history, newest first, read at once and made into entries
// as they are shown.
struct AccountHistory {
    std::shared_ptr<const ResultRows> rows; // none when refused
    QString role;                           // the reader's
    QString refused;                        // why the reader may not read the account, else empty

    qsizetype size() const;
    // The i-th change; values the reader may not see are Hidden.
    Entry entry(qsizetype i) const;
    std::vector<Entry> entries() const;
};
// The statement that reads the account's history over the filter, with its values.
QString accountStatement(qlonglong account, const AccountFilter& filter, QVariantList& params);
// The account's history as the role may read it.
AccountHistory accountHistory(Connection& c, const QString& role, qlonglong account,
                              const AccountFilter& filter);
// What the filters offer: the fields and the users of the account's history.
QStringList accountFields(Connection& c, qlonglong account);
QStringList accountUsers(Connection& c, qlonglong account);
// The day of the account's first change; invalid when it has none.
QDate firstDay(Connection& c, qlonglong account);

// The account's history as a report (and a grid): time, user, role, table,
// row, field, change, old and new value, command.
ReportData accountReport(const AccountHistory& h, qlonglong account, const AccountFilter& filter,
                         const QDate& printed);

// A report's table as CSV: the column titles, then the rows.
QByteArray csvOf(const ReportData& r);
// "12/3/2026 9:30:15 AM"
QString stampText(const QDateTime& t);

} // namespace history
} // namespace th
