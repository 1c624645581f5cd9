/*
 * Reads an account's rows of ChangeLog, as far as the reader's role allows, and turns them into
 * entries and a printable report. accountHistory checks mayReadAccount first, then builds its
 * statement with accountStatement, where addFilter and Span::restrict grow the where-clause in
 * step with the positional params list. The rows are read at once, but an Entry is built only when
 * entry(i) asks for it, and maySee masks its values by table at that moment. accountReport wraps
 * the history in a ReportRows source so that lines are made as they are shown, and csvOf writes
 * any report's titles and rows as CSV.
 */
#include "history/ChangeHistory.h"

#include "core/Roles.h"
#include "platform/db/Database.h"
#include "platform/format/Csv.h"
#include "platform/format/Format.h"

namespace th::history {

// The first day at midnight; an open start gives an invalid QDateTime.
QDateTime Span::start() const {
    return from.isValid() ? QDateTime(from, QTime(0, 0)) : QDateTime();
}

// The midnight after the last day, used as an exclusive bound, so every stamp of the last day
// passes: a last day's 23:59:59 is still below the next day's 00:00.
QDateTime Span::end() const {
    return to.isValid() ? QDateTime(to.addDays(1), QTime(0, 0)) : QDateTime();
}

// Each condition is appended together with its value, in the same order, so the ? marks stay
// matched to params; an open end adds neither. The caller's where must already hold a condition so
// that the leading AND is valid.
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

// For the 15th of a 30-day month: first is the 1st, adding a month gives the next month's 1st, and
// one day back gives the 30th, so month lengths and leap years come out right.
Span monthOf(const QDate& day) {
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

// An open end shows as empty text, so a span with only a start reads as the start's text followed
// by " - " and nothing.
QString spanText(const Span& s) {
    if (!s.from.isValid() && !s.to.isValid())
        return QStringLiteral("all days");
    const auto day = [](const QDate& d) { return d.isValid() ? format::dayText(d) : QString(); };
    return day(s.from) + QStringLiteral(" - ") + day(s.to);
}

// Roles are compared in their canonical form and tables without case. Any role other than the four
// named here sees no values at all.
bool maySee(const QString& role, const QString& table) {
    const QString r = roles::canonical(role);
    if (r == roles::Supervisor || r == roles::Administrator)
        return true;
    static const QStringList everyones = {QStringLiteral("Account"),  QStringLiteral("Notes"),
                                          QStringLiteral("Recall"),   QStringLiteral("Contacts"),
                                          QStringLiteral("Invoice"),  QStringLiteral("QXPaid"),
                                          QStringLiteral("GreenBook")};
    // A collector sees only the tables in everyones; a bookkeeper sees those and APAYQUENDA
    // besides.
    if (r == roles::Collector)
        return everyones.contains(table, Qt::CaseInsensitive);
    if (r == roles::BookKeeper)
        return everyones.contains(table, Qt::CaseInsensitive) ||
               table.compare(u"APAYQUENDA", Qt::CaseInsensitive) == 0;
    return false;
}

// Only a supervisor, the administrator or a collector can pass; every other role is refused before
// any query runs.
bool mayReadAccount(Connection& c, const QString& role, qlonglong account) {
    const QString r = roles::canonical(role);
    if (r == roles::Supervisor || r == roles::Administrator)
        return true;
    if (r != roles::Collector)
        return false;
    // A collector passes only when the account has a row in Account; a null result from the lookup
    // counts as no such account, even if ChangeLog still holds rows for it.
    return !c.scalar(QStringLiteral("SELECT 1 FROM Account WHERE Account = ?"), {account}).isNull();
}

// The order must match EntryColumn, because entryOf reads each field by that index; a new column
// has to be added in both places at the same position.
QString entryColumns() {
    return QStringLiteral("ID, Chain, Seq, Stamp, UserName, Role, Workstation, Command, "
                          "TableName, RowKey, ColumnName, OldValue, NewValue, Operation, Account");
}

// oldValue, newValue and account stay QVariant so that null and empty text remain apart.
Entry entryOf(const ResultRows& rows, int row) {
    const auto at = [&](EntryColumn c) { return rows.value(row, c); };
    Entry e;
    e.id = at(AtId).toLongLong();
    e.chain = at(AtChain).toString();
    e.seq = at(AtSeq).toLongLong();
    e.stamp = at(AtStamp).toDateTime();
    e.user = at(AtUser).toString();
    e.role = at(AtRole).toString();
    e.workstation = at(AtWorkstation).toString();
    e.command = at(AtCommand).toString();
    e.table = at(AtTable).toString();
    e.key = at(AtKey).toString();
    e.column = at(AtColumn).toString();
    e.oldValue = at(AtOld);
    e.newValue = at(AtNew);
    e.operation = at(AtOperation).toString();
    e.account = at(AtAccount);
    return e;
}

// Null becomes empty text; any other value goes through QVariant::toString.
QString valueText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

QString stampText(const QDateTime& t) {
    return format::dateTimeText(t);
}

namespace {

// The conditions of a filter on the account's rows, and their values.
void addFilter(const AccountFilter& f, QString& where, QVariantList& params) {
    // An empty field or user adds no condition, which is how "(all)" reaches the query.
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

// column is pasted into the SQL text rather than bound, so callers pass fixed column names; the
// account is bound. Empty texts are dropped as they are read.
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

// Any operation not listed here is shown as it is stored.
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

// Account is the first condition, so params starts with the account's number. Ties on Stamp are
// broken by ID, so the rows of one second keep a stable newest-first order.
QString accountStatement(qlonglong account, const AccountFilter& filter, QVariantList& params) {
    QString where = QStringLiteral("Account = ?");
    params << account;
    addFilter(filter, where, params);
    return QStringLiteral("SELECT %1 FROM ChangeLog WHERE %2 ORDER BY Stamp DESC, ID DESC")
        .arg(entryColumns(), where);
}

// A refused history has no rows, so its size is zero.
qsizetype AccountHistory::size() const {
    return rows ? rows->rowCount() : 0;
}

// Masking is done per entry when it is read, so the same rows serve any role. Only non-null values
// become Hidden: the null old value of an insert stays null and still shows as empty.
Entry AccountHistory::entry(qsizetype i) const {
    Entry e = entryOf(*rows, int(i));
    if (!maySee(role, e.table)) {
        // neither what was there nor what came
        for (QVariant* v : {&e.oldValue, &e.newValue})
            if (!v->isNull())
                *v = Hidden;
    }
    return e;
}

// Builds every entry at once, each masked as entry(i) masks it.
std::vector<Entry> AccountHistory::entries() const {
    std::vector<Entry> out;
    for (qsizetype i = 0; i < size(); ++i)
        out.push_back(entry(i));
    return out;
}

// On refusal only role and refused are set and no query runs; rows stays empty, so callers check
// refused first.
AccountHistory accountHistory(Connection& c, const QString& role, qlonglong account,
                              const AccountFilter& filter) {
    AccountHistory h;
    h.role = role;
    if (!mayReadAccount(c, role, account)) {
        h.refused = QStringLiteral("The history of account %1 is not open to the role %2.")
                        .arg(account)
                        .arg(role);
        return h;
    }
    QVariantList params;
    // params must be the list that accountStatement filled, so each ? gets its value.
    h.rows = c.queryRows(accountStatement(account, filter, params), params);
    return h;
}

QStringList accountFields(Connection& c, qlonglong account) {
    return distinctOf(c, QStringLiteral("ColumnName"), account);
}

QStringList accountUsers(Connection& c, qlonglong account) {
    return distinctOf(c, QStringLiteral("UserName"), account);
}

// With no rows MIN gives null, which converts to an invalid QDateTime and so to an invalid date.
QDate firstDay(Connection& c, qlonglong account) {
    return c.scalar(QStringLiteral("SELECT MIN(Stamp) FROM ChangeLog WHERE Account = ?"), {account})
        .toDateTime()
        .date();
}

// The filter only labels the heading; the rows come from h as it was already read, so h and filter
// should describe the same query.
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
    // a line is made when it is shown
    class Lines final : public ReportRows {
    public:
        // Lines keeps its own copy of the history; the rows are held through the shared_ptr, so
        // the report keeps them alive after the caller's h is gone.
        explicit Lines(AccountHistory h) : m_h(std::move(h)) {}
        qsizetype count() const override { return m_h.size(); }
        QStringList row(qsizetype i) const override {
            // entry(i) applies maySee, so printed and exported values are masked just as on
            // screen.
            const Entry e = m_h.entry(i);
            return {stampText(e.stamp),
                    e.user,
                    e.role,
                    e.table,
                    e.key,
                    e.column,
                    changeText(e.operation),
                    valueText(e.oldValue),
                    valueText(e.newValue),
                    e.command};
        }

    private:
        AccountHistory m_h;
    };
    r.source = std::make_shared<Lines>(h);
    // The count covers every row, including those whose values are Hidden.
    r.footer << QStringLiteral("Changes: %1").arg(h.size());
    r.landscape = true;
    r.printed = printed;
    return r;
}

// Titles come from the report's columns and rows by index through the report, so the CSV holds the
// same masked texts as the grid.
QByteArray csvOf(const ReportData& r) {
    QStringList titles;
    for (const ReportColumn& c : r.columns)
        titles << c.title;
    return csv::document(titles, r.rowCount(), [&r](qsizetype i) { return r.row(i); });
}

} // namespace th::history
