#include "history/ChangeHistory.h"

#include "core/Roles.h"
#include "platform/db/Database.h"
#include "platform/format/Csv.h"
#include "platform/format/Format.h"

namespace th::history {

QDateTime Span::start() const {
    return from.isValid() ? QDateTime(from, QTime(0, 0)) : QDateTime();
}

QDateTime Span::end() const {
    return to.isValid() ? QDateTime(to.addDays(1), QTime(0, 0)) : QDateTime();
}

void Span::restrict(QString& where, QVariantList& params) const {
    if (from.isValid()) {
        where += QStringLiteral(" AND Stamp >= ?");
        params << start();
    }
    if (to.isValid()) {
        where += QStringLiteral(" AND Stamp < ?");
        params << end();
    }
}

Span monthOf(const QDate& day) {
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

QString spanText(const Span& s) {
    if (!s.from.isValid() && !s.to.isValid())
        return QStringLiteral("all days");
    const auto day = [](const QDate& d) { return d.isValid() ? format::dayText(d) : QString(); };
    return day(s.from) + QStringLiteral(" - ") + day(s.to);
}

bool maySee(const QString& role, const QString& table) {
    const QString r = roles::canonical(role);
    if (r == roles::Supervisor || r == roles::Administrator)
        return true;
    static const QStringList everyones = {QStringLiteral("Account"),  QStringLiteral("Notes"),
                                          QStringLiteral("Recall"),   QStringLiteral("Contacts"),
                                          QStringLiteral("Invoice"),  QStringLiteral("QXPaid"),
                                          QStringLiteral("GreenBook")};
    if (r == roles::Collector)
        return everyones.contains(table, Qt::CaseInsensitive);
    if (r == roles::BookKeeper)
        return everyones.contains(table, Qt::CaseInsensitive) ||
               table.compare(u"APAYQUENDA", Qt::CaseInsensitive) == 0;
    return false;
}

bool mayReadAccount(Connection& c, const QString& role, qlonglong account) {
    const QString r = roles::canonical(role);
    if (r == roles::Supervisor || r == roles::Administrator)
        return true;
    if (r != roles::Collector)
        return false;
    return !c.scalar(QStringLiteral("SELECT 1 FROM Account WHERE Account = ?"), {account}).isNull();
}

QString entryColumns() {
    return QStringLiteral("ID, Chain, Seq, Stamp, UserName, Role, Workstation, Command, "
                          "TableName, RowKey, ColumnName, OldValue, NewValue, Operation, Account");
}

Entry entryOf(const QVariantList& r) {
    Entry e;
    e.id = r[0].toLongLong();
    e.chain = r[1].toString();
    e.seq = r[2].toLongLong();
    e.stamp = r[3].toDateTime();
    e.user = r[4].toString();
    e.role = r[5].toString();
    e.workstation = r[6].toString();
    e.command = r[7].toString();
    e.table = r[8].toString();
    e.key = r[9].toString();
    e.column = r[10].toString();
    e.oldValue = r[11];
    e.newValue = r[12];
    e.operation = r[13].toString();
    e.account = r[14];
    return e;
}

QString valueText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

QString stampText(const QDateTime& t) {
    return format::dateTimeText(t);
}

namespace {

// The conditions of a filter on the account's rows, and their values.
void addFilter(const AccountFilter& f, QString& where, QVariantList& params) {
    if (!f.column.isEmpty()) {
        where += QStringLiteral(" AND ColumnName = ?");
        params << f.column;
    }
    if (!f.user.isEmpty()) {
        where += QStringLiteral(" AND UserName = ?");
        params << f.user;
    }
    f.span.restrict(where, params);
}

QStringList distinctOf(Connection& c, const QString& column, qlonglong account) {
    QStringList out;
    c.forEachRow(QStringLiteral("SELECT DISTINCT %1 FROM ChangeLog WHERE Account = ? AND %1 IS "
                                "NOT NULL ORDER BY %1")
                     .arg(column),
                 {account}, [&](const QVariantList& r) {
                     if (const QString s = r[0].toString(); !s.isEmpty())
                         out << s;
                     return true;
                 });
    return out;
}

QString changeText(const QString& operation) {
    if (operation == u"insert")
        return QStringLiteral("Added");
    if (operation == u"update")
        return QStringLiteral("Changed");
    if (operation == u"delete")
        return QStringLiteral("Deleted");
    if (operation == u"summary")
        return QStringLiteral("Summary");
    return operation;
}

} // namespace

QString accountStatement(qlonglong account, const AccountFilter& filter, QVariantList& params) {
    QString where = QStringLiteral("Account = ?");
    params << account;
    addFilter(filter, where, params);
    return QStringLiteral("SELECT %1 FROM ChangeLog WHERE %2 ORDER BY Stamp DESC, ID DESC")
        .arg(entryColumns(), where);
}

AccountHistory accountHistory(Connection& c, const QString& role, qlonglong account,
                              const AccountFilter& filter) {
    AccountHistory h;
    if (!mayReadAccount(c, role, account)) {
        h.refused = QStringLiteral("The history of account %1 is not open to the role %2.")
                        .arg(account)
                        .arg(role);
        return h;
    }
    QVariantList params;
    const QString sql = accountStatement(account, filter, params);
    c.forEachRow(sql, params, [&](const QVariantList& r) {
        Entry e = entryOf(r);
        if (!maySee(role, e.table)) {
            // neither what was there nor what came
            for (QVariant* v : {&e.oldValue, &e.newValue})
                if (!v->isNull())
                    *v = Hidden;
        }
        h.rows.push_back(std::move(e));
        return true;
    });
    return h;
}

QStringList accountFields(Connection& c, qlonglong account) {
    return distinctOf(c, QStringLiteral("ColumnName"), account);
}

QStringList accountUsers(Connection& c, qlonglong account) {
    return distinctOf(c, QStringLiteral("UserName"), account);
}

QDate firstDay(Connection& c, qlonglong account) {
    return c.scalar(QStringLiteral("SELECT MIN(Stamp) FROM ChangeLog WHERE Account = ?"), {account})
        .toDateTime()
        .date();
}

ReportData accountReport(const AccountHistory& h, qlonglong account, const AccountFilter& filter,
                         const QDate& printed) {
    ReportData r;
    r.title = QStringLiteral("Account History");
    r.heading << QStringLiteral("Account: %1").arg(account)
              << QStringLiteral("Days: %1").arg(spanText(filter.span));
    if (!filter.column.isEmpty())
        r.heading << QStringLiteral("Field: %1").arg(filter.column);
    if (!filter.user.isEmpty())
        r.heading << QStringLiteral("User: %1").arg(filter.user);
    r.columns = {{QStringLiteral("Time"), 3},      {QStringLiteral("User"), 2},
                 {QStringLiteral("Role"), 2},      {QStringLiteral("Table"), 2},
                 {QStringLiteral("Row"), 2},       {QStringLiteral("Field"), 2},
                 {QStringLiteral("Change"), 2},    {QStringLiteral("Old Value"), 3},
                 {QStringLiteral("New Value"), 3}, {QStringLiteral("Command"), 2}};
    for (const Entry& e : h.rows)
        r.rows.push_back({stampText(e.stamp), e.user, e.role, e.table, e.key, e.column,
                          changeText(e.operation), valueText(e.oldValue), valueText(e.newValue),
                          e.command});
    r.footer << QStringLiteral("Changes: %1").arg(h.rows.size());
    r.landscape = true;
    r.printed = printed;
    return r;
}

QByteArray csvOf(const ReportData& r) {
    QStringList titles;
    for (const ReportColumn& c : r.columns)
        titles << c.title;
    return csv::document(titles, r.rows);
}

} // namespace th::history
