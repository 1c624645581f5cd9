#pragma once
// Recalls: call-back appointments of an account. The statements over the
// Recall table, the test that finds a recall falling due, and the arithmetic
// of a snooze. No windows here.

#include "platform/Database.h"
#include "platform/Recordset.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace th::recalls {

// The status of a recall that is set, and of one that was dismissed.
inline const QString Open = QStringLiteral("open");
inline const QString Done = QStringLiteral("DONE");

// One recall as it is set: the day and time, who set it, for which account.
struct RecallSlot {
    QDate day;
    QTime time;
    QString collector;
    qlonglong account = 0;
};

// True when an open recall with the same day, time, collector and account
// is stored already (recalls of any other status do not count).
bool exists(Connection& c, const RecallSlot& slot);
// Stores the recall with the status "open".
void insert(Connection& c, const RecallSlot& slot);

// The account's recalls of the day, watched by the reminder: RecallDate,
// Collector, Account, RecallTime, Status, in the order the database returns
// them. A null account matches no row.
TableQuery recallsOfDay(const QVariant& account, const QDate& day);
// Every recall of an account, for the recall list: Status, Account,
// Collector, RecallDate, RecallTime, Task.
TableQuery recallsOfAccount(const QVariant& account);
// The recall found by account, day and time, for the edit window.
TableQuery recallAt(const QVariant& account, const QVariant& day, const QVariant& time);

// The recall panel of the status bar: "No recalls", "1 recall", "3 recalls".
QString panelText(int count);

// The position (0-based) of the first recall of the list, from its first row
// on, whose time falls in the same minute as the clock and whose status is
// not exactly "DONE"; -1 when none does. Reads the rows held in memory only.
int dueRecall(const Recordset& recallsOfDay, const QTime& now);

// A snooze moves a recall to the next full hour; the minutes are dropped.
struct Snooze {
    QString report;  // "Was:  9  now set to:  10"
    QString newText; // "10:00"
    QDate day;       // the recall's new day
    QTime time;      // the recall's new time
};
// A recall in the 11 PM hour moves to midnight, the first hour of the next
// day: there is no hour 24, and a snooze still means "remind me in the next
// hour". The report then names the hour 0 and the new text names the day:
// "Was:  23  now set to:  0", "0:00 on 8/28/2004".
Snooze snooze(const QDate& day, const QTime& time);

// A stored time of day; text that reads as a time is taken as one.
QTime timeOf(const QVariant& v);

} // namespace th::recalls
