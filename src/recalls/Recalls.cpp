#include "recalls/Recalls.h"
#include "platform/format/Format.h"

namespace th::recalls {

namespace {
// A number as the snooze report writes it: one leading blank.
QString withBlank(int n) {
    return QStringLiteral(" ") + QString::number(n);
}
} // namespace

bool exists(Connection& c, const RecallSlot& slot) {
    return c.scalar(
                QStringLiteral("SELECT count(*) FROM Recall WHERE RecallDate = ? AND "
                               "RecallTime = ? AND Collector = ? AND Account = ? AND Status = ?"),
                {slot.day, slot.time, slot.collector, slot.account, Open})
               .toLongLong() > 0;
}

void insert(Connection& c, const RecallSlot& slot, const QVariant& task) {
    c.exec(QStringLiteral("INSERT INTO Recall (RecallDate, RecallTime, Collector, Account, Status, "
                          "Task) VALUES (?, ?, ?, ?, ?, ?)"),
           {slot.day, slot.time, slot.collector, slot.account, Open, task});
}

QString setMessage(const QString& account, const RecallSlot& slot, const QString& timeText) {
    return QStringLiteral("Recall set for account ") + account + QStringLiteral(" by Collector ") +
           slot.collector.toUpper() + QStringLiteral(" on ") + format::dayText(slot.day) +
           QStringLiteral(" at ") + timeText;
}

bool stillAhead(const QDate& day, const QTime& time, const QDateTime& now) {
    const QTime minute(time.hour(), time.minute());
    return QDateTime(day, minute).addSecs(60) > now;
}

bool reschedule(Recordset& today, int position, RecallSlot slot) {
    Connection& c = today.connection();
    today.setAbsolutePosition(position + 1);
    slot.account = today.value(QStringLiteral("Account")).toLongLong();
    const QVariant task = today.value(QStringLiteral("Task"));
    Transaction t(c);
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
    q.where = QStringLiteral("Account = ? AND RecallDate = ? AND RecallTime = ?");
    q.params = {account, day, time};
    return q;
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
        const QVariant s = rs.valueAt(p, status);
        n += s.isNull() || s.toString() != Done;
    }
    return n;
}

QTime timeOf(const QVariant& v) {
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
        if (!t.isValid() || t.hour() != now.hour() || t.minute() != now.minute())
            continue;
        const QVariant s = rs.valueAt(p, status);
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
        s.day = day.addDays(1);
        s.time = QTime(0, 0);
        s.report = QStringLiteral("Was: ") + withBlank(h) + QStringLiteral("  now set to: ") +
                   withBlank(0);
        s.newText = QStringLiteral("0:00 on ") + format::dayText(s.day);
    }
    return s;
}

} // namespace th::recalls
