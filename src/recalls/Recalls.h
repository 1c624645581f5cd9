#pragma once
// Recalls: call-back appointments of an account. The statements over the
// Recall table, the test that finds a recall falling due, and the arithmetic
// of a snooze. No windows here.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <memory>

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
// Stores the recall with the status "open" and the task (none by default).
void insert(Connection& c, const RecallSlot& slot, const QVariant& task = {});

// The account's recalls of the day, watched by the reminder: RecallDate,
// Collector, Account, RecallTime, Status and Task, in the order the database
// returns them. A null account matches no row.
TableQuery recallsOfDay(const QVariant& account, const QDate& day);
// Every recall of an account, for the recall list: Status, Account,
// Collector, RecallDate, RecallTime, Task.
TableQuery recallsOfAccount(const QVariant& account);
// The recall found by account, day and time, for the edit window.
TableQuery recallAt(const QVariant& account, const QVariant& day, const QVariant& time);

// The six fields of a recall as the recall list shows them and as they are
// typed into the edit window.
struct RecallText {
    QString status, account, collector, day, time, task;
};
// The current recall of a recall list as the list shows it (throws
// DbError when there is none).
RecallText shownRecall(const Recordset& recalls);
// The recall the fields were shown for, found by their account, day and
// time (text that reads as a number, date or time is taken as one; other text
// is left for the database to judge). Throws DbError.
std::unique_ptr<Recordset> openRecall(Connection& c, const RecallText& shown);
// Why the typed fields cannot be stored: a day that is not a date ("The
// recall date \"someday\" is not a date."), a time that is not a time of day
// ("The recall time \"noon\" is not a time of day."); empty when they can.
// Checked before the database sees them, so that both kinds refuse the same
// text.
QString editProblem(const RecallText& typed);
// Stores the typed fields that differ from what the recall (the first row
// of openRecall()'s list) holds, in one transaction. A refused field
// (editProblem), a value its column cannot hold, or a recall changed or
// removed by another workstation since it was read throws DbError; the
// recall then stays as it is stored, and so does its row in memory.
void storeEdit(Recordset& recall, const RecallText& typed);
// Deletes the current recall of a recall list (throws DbError: no current
// recall, or one changed or removed by another workstation).
void removeCurrent(Recordset& recalls);

// What refuses a recall that is set already (open, same day, time, collector
// and account).
inline const QString AlreadySet = QStringLiteral("You have already the same recall set up!");

// The message that confirms a recall set for the account (its number as the
// workbench shows it): "Recall set for account 52 by Collector GUEST on
// 8/27/2004 at 9:00 AM".
QString setMessage(const QString& account, const RecallSlot& slot, const QString& timeText);

// Whether a recall at the day and time can still remind: its minute has not
// ended by now.
bool stillAhead(const QDate& day, const QTime& time, const QDateTime& now);

// A reminder's "&Reschedule": the recall at the position (0-based) of
// today's recalls is replaced by an open one at the slot's day and time, set
// by the slot's collector for the recall's own account and carrying its
// task. The new recall is stored and the old one removed in one
// transaction, or neither (throws DbError; a recall changed or removed by
// another workstation since it was read is refused). Returns false, and
// changes nothing, when the same open recall is stored already.
bool reschedule(Recordset& recallsOfDay, int position, RecallSlot slot);

// The recall panel of the status bar: "No recalls", "1 recall", "3 recalls".
QString panelText(int count);
// How many of today's recalls can still remind: those not dismissed (status
// not exactly "DONE"). What the recall panel counts.
int stillToRemind(const Recordset& recallsOfDay);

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
