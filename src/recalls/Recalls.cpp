/*
 * Builds the statements and queries over the Recall table, and the plain tests that the reminder
 * and the recall windows use. Writes go through a Transaction: insert adds the row and its history
 * entry, reschedule inserts a new recall and deletes the old one, and storeEdit writes only the
 * fields that changed. The reading helpers work on the rows a Recordset holds in memory. The
 * positions they return are 0-based, while setAbsolutePosition is given position + 1. The snooze
 * arithmetic and the panel text need no database.
 */
#include "recalls/Recalls.h"
#include "platform/db/History.h"
#include "platform/format/Format.h"

namespace th::recalls {

namespace {
// A number as the snooze report writes it: one leading blank.
QString withBlank(int n) {
    // withBlank(9) is " 9", so the report reads "Was:  9  now set to:  10" with two blanks before
    // each number.
    return QStringLiteral(" ") + QString::number(n);
}
} // namespace

bool exists(Connection& c, const RecallSlot& slot) {
    // Only rows with the status "open" count; a dismissed recall in the same slot does not block a
    // new one.
    return c.scalar(
                QStringLiteral("SELECT count(*) FROM Recall WHERE RecallDate = ? AND "
                               "RecallTime = ? AND Collector = ? AND Account = ? AND Status = ?"),
                {slot.day, slot.time, slot.collector, slot.account, Open})
               .toLongLong() > 0;
}

void insert(Connection& c, const RecallSlot& slot, const QVariant& task) {
    const QVariantList values{slot.day, slot.time, slot.collector, slot.account, Open, task};
    Transaction t(c);
    c.exec(QStringLiteral("INSERT INTO Recall (RecallDate, RecallTime, Collector, Account, Status, "
                          "Task) VALUES (?, ?, ?, ?, ?, ?)"),
           values);
    // a recall has no key: its row is known by its values
    c.history().recordRow(QStringLiteral("Recall"), {},
                          {QStringLiteral("RecallDate"), QStringLiteral("RecallTime"),
                           QStringLiteral("Collector"), QStringLiteral("Account"),
                           QStringLiteral("Status"), QStringLiteral("Task")},
                          values, ChangeOp::Insert, slot.account);
    t.commit();
}

QString setMessage(const QString& account, const RecallSlot& slot, const QString& timeText) {
    return QStringLiteral("Recall set for account ") + account + QStringLiteral(" by Collector ") +
           slot.collector.toUpper() + QStringLiteral(" on ") + format::dayText(slot.day) +
           QStringLiteral(" at ") + timeText;
}

bool stillAhead(const QDate& day, const QTime& time, const QDateTime& now) {
    // Seconds are dropped: a recall at 9:00:30 is taken as 9:00 and reminds until 9:01:00, so with
    // now at 9:00:59 it is still ahead, and at 9:01:00 it is not.
    const QTime minute(time.hour(), time.minute());
    return QDateTime(day, minute).addSecs(60) > now;
}

bool reschedule(Recordset& today, int position, RecallSlot slot) {
    Connection& c = today.connection();
    today.setAbsolutePosition(position + 1);
    // The account and the task come from the stored row, not from the caller's slot; only the day,
    // time and collector are the caller's.
    slot.account = today.value(QStringLiteral("Account")).toLongLong();
    const QVariant task = today.value(QStringLiteral("Task"));
    Transaction t(c);
    // Returning here leaves the transaction without a commit; nothing has been written yet.
    if (exists(c, slot))
        return false;
    insert(c, slot, task);
    today.deleteCurrent(); // refused when another workstation changed or removed it
    t.commit();
    return true;
}

TableQuery recallsOfDay(const QVariant& account, const QDate& day) {
    TableQuery q;
    q.table = QStringLiteral("Recall");
    q.columns = QStringList{QStringLiteral("RecallDate"), QStringLiteral("Collector"),
                            QStringLiteral("Account"),    QStringLiteral("RecallTime"),
                            QStringLiteral("Status"),     QStringLiteral("Task")};
    q.where = QStringLiteral("Account = ? AND RecallDate = ?");
    q.params = {account, day};
    return q;
}

TableQuery recallsOfAccount(const QVariant& account) {
    TableQuery q;
    q.table = QStringLiteral("Recall");
    q.columns = QStringList{QStringLiteral("Status"),     QStringLiteral("Account"),
                            QStringLiteral("Collector"),  QStringLiteral("RecallDate"),
                            QStringLiteral("RecallTime"), QStringLiteral("Task")};
    q.where = QStringLiteral("Account = ?");
    q.params = {account};
    return q;
}

TableQuery recallAt(const QVariant& account, const QVariant& day, const QVariant& time) {
    TableQuery q = recallsOfAccount(account);
    // Keeps the column list of recallsOfAccount, so the edit window reads the fields in the same
    // order as the list.
    q.where = QStringLiteral("Account = ? AND RecallDate = ? AND RecallTime = ?");
    q.params = {account, day, time};
    return q;
}

RecallText shownRecall(const Recordset& recalls) {
    // Indices 0 to 5 follow recallsOfAccount's column order, which is also the member order of
    // RecallText.
    const auto text = [&](int i) { return format::display(recalls.value(i)); };
    return {text(0), text(1), text(2), text(3), text(4), text(5)};
}

std::unique_ptr<Recordset> openRecall(Connection& c, const RecallText& shown) {
    return std::make_unique<Recordset>(
        c,
        recallAt(format::fromDisplay(shown.account, ColumnType::Integer),
                 format::fromDisplay(shown.day, ColumnType::Date),
                 format::fromDisplay(shown.time, ColumnType::Time)),
        LockType::Optimistic);
}

QString editProblem(const RecallText& typed) {
    const QString day = typed.day.trimmed();
    // An empty day or time is not refused here; it is passed on for the database to judge.
    if (!day.isEmpty() && !format::parseDate(day).isValid())
        return QStringLiteral("The recall date \"%1\" is not a date.").arg(day);
    const QString time = typed.time.trimmed();
    if (!time.isEmpty() && !format::parseTime(time).isValid())
        return QStringLiteral("The recall time \"%1\" is not a time of day.").arg(time);
    return {};
}

void storeEdit(Recordset& recall, const RecallText& typed) {
    if (const QString refused = editProblem(typed); !refused.isEmpty())
        throw DbError(refused, DbError::Kind::General, 13); // a type mismatch
    // in the order of the recall list's columns
    const QStringList fields{typed.status, typed.account, typed.collector,
                             typed.day,    typed.time,    typed.task};
    try {
        Transaction t(recall.connection());
        // The recordset from openRecall holds the one recall in its first row.
        recall.moveFirst();
        for (int i = 0; i < int(fields.size()); ++i) {
            // Fields are compared by their display text; a field typed exactly as it was shown is
            // not written, so an unchanged value keeps its stored form.
            if (format::display(recall.value(i)) != fields[i])
                recall.setValue(i, format::fromDisplay(fields[i], recall.fieldType(i)));
        }
        recall.update();
        t.commit();
    } catch (const DbError&) {
        // Cancelled before the rethrow, so the caller gets the recordset back with no edit
        // pending.
        if (recall.editMode() != Recordset::EditMode::None)
            recall.cancelUpdate();
        throw;
    }
}

void removeCurrent(Recordset& recalls) {
    Transaction t(recalls.connection());
    recalls.deleteCurrent();
    t.commit();
}

QString panelText(int count) {
    if (count <= 0)
        return QStringLiteral("No recalls");
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" recall") : QStringLiteral(" recalls"));
}

int stillToRemind(const Recordset& rs) {
    const int status = rs.fieldIndex(QStringLiteral("Status"));
    int n = 0;
    for (int p = 0; p < rs.recordCount(); ++p) {
        // A null status counts as still to remind, as does any text other than exactly "DONE",
        // such as "done" or "open".
        const QVariant s = rs.valueAt(p, status);
        n += s.isNull() || s.toString() != Done;
    }
    return n;
}

QTime timeOf(const QVariant& v) {
    // Reduces a QTime, the time part of a QDateTime, or text parsed as a time to a time of day;
    // null gives an invalid QTime.
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime().time();
    default:
        return v.isNull() ? QTime() : format::parseTime(v.toString());
    }
}

int dueRecall(const Recordset& rs, const QTime& now) {
    const int time = rs.fieldIndex(QStringLiteral("RecallTime"));
    const int status = rs.fieldIndex(QStringLiteral("Status"));
    for (int p = 0; p < rs.recordCount(); ++p) {
        const QTime t = timeOf(rs.valueAt(p, time));
        // Only the hour and minute are compared: a recall at 9:00:30 is due for the whole minute
        // from 9:00:00, and a row with no readable time is never due.
        if (!t.isValid() || t.hour() != now.hour() || t.minute() != now.minute())
            continue;
        const QVariant s = rs.valueAt(p, status);
        // A dismissed row in the same minute is passed over, so a later open row at that minute
        // can still be found.
        if (s.isNull() || s.toString() != Done)
            return p;
    }
    return -1;
}

Snooze snooze(const QDate& day, const QTime& time) {
    const int h = time.hour();
    Snooze s;
    if (h < 23) {
        s.day = day;
        s.time = QTime(h + 1, 0);
        s.report = QStringLiteral("Was: ") + withBlank(h) + QStringLiteral("  now set to: ") +
                   withBlank(h + 1);
        s.newText = QString::number(h + 1) + QStringLiteral(":00");
    } else {
        // QTime(24, 0) would be invalid, so the hour after 23 is hour 0 of the next day.
        s.day = day.addDays(1);
        s.time = QTime(0, 0);
        s.report = QStringLiteral("Was: ") + withBlank(h) + QStringLiteral("  now set to: ") +
                   withBlank(0);
        s.newText = QStringLiteral("0:00 on ") + format::dayText(s.day);
    }
    return s;
}

} // namespace th::recalls
