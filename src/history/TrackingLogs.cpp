#include "history/TrackingLogs.h"

#include "platform/db/Database.h"
#include "platform/format/Format.h"

#include <QHash>

namespace th::history {

namespace {

const QString Invoice = QStringLiteral("Invoice");
const QString Adjustments = QStringLiteral("AdjustmentTable");
const QString Batch = QStringLiteral("APAYQUENDA");
const QString Paid = QStringLiteral("QXPaid");
const QString Ledger = QStringLiteral("GreenBook");
const QString ShortPay = QStringLiteral("Short pay");

// The names a column goes by in the tables the logs read.
const QStringList WaybillColumns = {QStringLiteral("AirBill"),
                                    QStringLiteral("AirWaybillSerialNumber"),
                                    QStringLiteral("ItemSerialNumber"),
                                    QStringLiteral("ItemNumber"),
                                    QStringLiteral("Air Waybill serial number"),
                                    QStringLiteral("AirWaybillReferenceNumber")};
const QStringList AccountColumns = {QStringLiteral("AccountNumber"), QStringLiteral("account"),
                                    QStringLiteral("Account Number")};
const QStringList PaymentColumns = {QStringLiteral("Payment"),
                                    QStringLiteral("CustomerPaymentAmount"),
                                    QStringLiteral("Customer Payment Amount")};
const QStringList ChargeColumns = {QStringLiteral("TotalCharge")};
const QStringList CheckNumberColumns = {QStringLiteral("CheckNo")};
const QStringList CheckAmountColumns = {QStringLiteral("CheckAmount")};

QStringList tablesOf(Log log) {
    switch (log) {
    case Log::Invoice:
        return {Invoice, Adjustments};
    case Log::Paid:
        return {Batch, Paid};
    case Log::Adjustment:
        return {Adjustments};
    case Log::CheckDeposit:
        return {Ledger};
    case Log::ShortPay:
        return {Batch};
    }
    return {};
}

// The condition on the log's tables (the index on TableName and Stamp serves it).
QString tableCondition(Log log, QVariantList& params) {
    const QStringList tables = tablesOf(log);
    for (const QString& t : tables)
        params << t;
    QString where = QStringLiteral("TableName IN (%1)")
                        .arg(QStringList(tables.size(), QStringLiteral("?")).join(u", "));
    // the short pays share the batch's table: each log reads only its own rows
    if (log == Log::ShortPay) {
        where += QStringLiteral(" AND Operation = ? AND ColumnName = ?");
        params << QStringLiteral("summary") << ShortPay;
    } else if (log == Log::Paid) {
        where += QStringLiteral(" AND (ColumnName IS NULL OR ColumnName <> ?)");
        params << ShortPay;
    }
    return where;
}

bool isShortPay(const Entry& e) {
    return e.operation == u"summary" && e.column == ShortPay;
}

// Whether a row of the history belongs to the log.
bool belongs(Log log, const Entry& e) {
    switch (log) {
    case Log::Paid:
        return !isShortPay(e);
    case Log::ShortPay:
        return isShortPay(e);
    default:
        return true;
    }
}

// The rows of one write of one row (a row per column), or one summary row.
struct Write {
    std::vector<Entry> rows;
    const Entry& first() const { return rows.front(); }
    // The value of the first of the names written (the new value, or the old
    // one of a delete; with old, the old one first).
    QVariant value(const QStringList& names, bool old = false) const {
        for (const QString& n : names)
            for (const Entry& e : rows)
                if (e.column.compare(n, Qt::CaseInsensitive) == 0) {
                    const QVariant& v = old || e.operation == u"delete" ? e.oldValue : e.newValue;
                    if (!v.isNull())
                        return v;
                }
        return {};
    }
    QString account() const {
        const QVariant a = first().account.isNull() ? value(AccountColumns) : first().account;
        return valueText(a);
    }
    bool only(const QStringList& columns) const {
        for (const Entry& e : rows)
            if (!columns.contains(e.column, Qt::CaseInsensitive))
                return false;
        return true;
    }
    // "Column: new" for an insert, "Column: old -> new" for an update,
    // "Column: old" for a delete.
    QString details() const {
        QStringList parts;
        for (const Entry& e : rows) {
            if (e.column.isEmpty())
                continue;
            const QString o = valueText(e.oldValue), n = valueText(e.newValue);
            parts << e.column + QStringLiteral(": ") +
                         (e.operation == u"update"   ? o + QStringLiteral(" -> ") + n
                          : e.operation == u"delete" ? o
                                                     : n);
        }
        return parts.join(QStringLiteral("; "));
    }
};

} // namespace

QString logStatement(Log log, const LogFilter& f, QVariantList& params) {
    QString where = tableCondition(log, params);
    f.span.restrict(where, params);
    if (!f.user.isEmpty()) {
        where += QStringLiteral(" AND UserName = ?");
        params << f.user;
    }
    return QStringLiteral("SELECT %1 FROM ChangeLog WHERE %2 ORDER BY Stamp, Chain, Seq")
        .arg(entryColumns(), where);
}

namespace {

// The writes of the log, oldest first. The rows of one write of a row
// follow each other in their chain, recorded in the same second by the same
// command, each column once; the next write of the same row starts anew.
std::vector<Write> writesOf(Connection& c, Log log, const LogFilter& f) {
    QVariantList params;
    const QString sql = logStatement(log, f, params);
    std::vector<Write> writes;
    QHash<QString, size_t> open; // a chain's last write
    c.forEachRow(sql, params, [&](const QVariantList& r) {
        Entry e = entryOf(r);
        if (!belongs(log, e))
            return true;
        if (e.operation != u"summary") {
            const auto it = open.constFind(e.chain);
            if (it != open.cend()) {
                Write& w = writes[*it];
                const Entry& last = w.rows.back();
                bool same = last.seq + 1 == e.seq && last.stamp == e.stamp &&
                            last.command == e.command && last.table == e.table &&
                            last.key == e.key && last.operation == e.operation;
                for (const Entry& x : w.rows)
                    same = same && x.column != e.column;
                if (same) {
                    w.rows.push_back(std::move(e));
                    return true;
                }
            }
            open.insert(e.chain, writes.size());
        } else {
            open.remove(e.chain);
        }
        writes.push_back(Write{{std::move(e)}});
        return true;
    });
    return writes;
}

QString amount(const QVariant& v) {
    return v.isNull() ? QString() : format::amountOf(v);
}

Money moneyOf(const QVariant& v) {
    return Money::fromValue(v).value_or(Money());
}

QString opWord(const QString& operation, const char* added, const char* changed,
               const char* deleted) {
    return QString::fromLatin1(operation == u"insert"   ? added
                               : operation == u"delete" ? deleted
                                                        : changed);
}

QString counted(const QString& what, int n, Money m) {
    return QStringLiteral("%1: %2 (%3)").arg(what, format::currency(m)).arg(n);
}

void invoiceLog(ReportData& r, const std::vector<Write>& writes) {
    r.columns = {{QStringLiteral("Time"), 3},    {QStringLiteral("User"), 2},
                 {QStringLiteral("What"), 3},    {QStringLiteral("File or Line"), 3},
                 {QStringLiteral("Account"), 2}, {QStringLiteral("Records"), 2, Qt::AlignRight},
                 {QStringLiteral("Details"), 6}};
    qint64 records = 0;
    int files = 0, adjustments = 0;
    for (const Write& w : writes) {
        const Entry& e = w.first();
        if (e.operation == u"summary") {
            const qint64 n = valueText(e.newValue).section(u' ', 0, 0).toLongLong();
            records += n;
            ++files;
            r.rows.push_back(
                {stampText(e.stamp), e.user,
                 e.key == u"Template" ? QStringLiteral("Posting") : QStringLiteral("Import"), e.key,
                 QString(), QString::number(n), valueText(e.newValue)});
            continue;
        }
        const bool adjustment = e.table == Adjustments;
        adjustments += adjustment;
        r.rows.push_back(
            {stampText(e.stamp), e.user,
             adjustment ? opWord(e.operation, "Adjustment added", "Adjustment changed",
                                 "Adjustment deleted")
                        : opWord(e.operation, "Line added", "Line changed", "Line deleted"),
             valueText(w.value(WaybillColumns)).isEmpty() ? e.key
                                                          : valueText(w.value(WaybillColumns)),
             w.account(), QString(), w.details()});
    }
    r.footer << QStringLiteral("Files and postings: %1, records: %2").arg(files).arg(records)
             << QStringLiteral("Adjustments to invoice lines: %1").arg(adjustments);
}

void paidLog(ReportData& r, const std::vector<Write>& writes) {
    r.columns = {{QStringLiteral("Time"), 3},    {QStringLiteral("User"), 2},
                 {QStringLiteral("What"), 3},    {QStringLiteral("Air Waybill"), 2},
                 {QStringLiteral("Account"), 2}, {QStringLiteral("Payment"), 2, Qt::AlignRight},
                 {QStringLiteral("Details"), 6}};
    Money paidIn, deleted, marked;
    int nIn = 0, nDeleted = 0, nMarked = 0, closed = 0;
    for (const Write& w : writes) {
        const Entry& e = w.first();
        if (e.operation == u"summary") {
            ++closed;
            r.rows.push_back({stampText(e.stamp), e.user, QStringLiteral("Batch closed"), QString(),
                              QString(), QString(),
                              QStringLiteral("Archive %1: %2").arg(e.key, valueText(e.newValue))});
            continue;
        }
        const QVariant payment = w.value(PaymentColumns);
        QString what;
        if (e.table == Batch) {
            what =
                opWord(e.operation, "Paid into batch", "Batch line changed", "Deleted from batch");
            if (e.operation == u"insert")
                paidIn += moneyOf(payment), ++nIn;
            else if (e.operation == u"delete")
                deleted += moneyOf(payment), ++nDeleted;
        } else {
            what = opWord(e.operation, "Marked paid", "Paid line changed", "Paid line deleted");
            if (e.operation == u"insert")
                marked += moneyOf(payment), ++nMarked;
        }
        r.rows.push_back({stampText(e.stamp), e.user, what, valueText(w.value(WaybillColumns)),
                          w.account(), amount(payment), w.details()});
    }
    r.footer << counted(QStringLiteral("Paid into batches"), nIn, paidIn)
             << counted(QStringLiteral("Deleted from batches"), nDeleted, deleted)
             << counted(QStringLiteral("Marked paid"), nMarked, marked)
             << QStringLiteral("Batches closed: %1").arg(closed);
}

void adjustmentLog(ReportData& r, const std::vector<Write>& writes) {
    r.columns = {{QStringLiteral("Time"), 3},        {QStringLiteral("User"), 2},
                 {QStringLiteral("What"), 2},        {QStringLiteral("Account"), 2},
                 {QStringLiteral("Air Waybill"), 2}, {QStringLiteral("Amount"), 2, Qt::AlignRight},
                 {QStringLiteral("Details"), 7}};
    Money added;
    int n[3] = {0, 0, 0};
    for (const Write& w : writes) {
        const Entry& e = w.first();
        const QVariant charge = w.value(ChargeColumns);
        const int i = e.operation == u"insert" ? 0 : e.operation == u"delete" ? 2 : 1;
        ++n[i];
        if (i == 0)
            added += moneyOf(charge);
        r.rows.push_back({stampText(e.stamp), e.user,
                          opWord(e.operation, "Added", "Changed", "Deleted"), w.account(),
                          valueText(w.value(WaybillColumns)), amount(charge), w.details()});
    }
    r.footer << counted(QStringLiteral("Added"), n[0], added)
             << QStringLiteral("Changed: %1, deleted: %2").arg(n[1]).arg(n[2]);
}

void checkDepositLog(ReportData& r, const std::vector<Write>& writes) {
    r.columns = {{QStringLiteral("Time"), 3},
                 {QStringLiteral("User"), 2},
                 {QStringLiteral("What"), 3},
                 {QStringLiteral("Entry"), 1},
                 {QStringLiteral("Check No"), 2},
                 {QStringLiteral("Account"), 2},
                 {QStringLiteral("Amount"), 2, Qt::AlignRight},
                 {QStringLiteral("Details"), 6}};
    static const QStringList processColumns = {QStringLiteral("ProcessDate"),
                                               QStringLiteral("PInitial")};
    static const QStringList batchColumns = {QStringLiteral("BatchNumber")};
    Money added;
    int nAdded = 0;
    for (const Write& w : writes) {
        const Entry& e = w.first();
        const QVariant checkAmount = w.value(CheckAmountColumns);
        QString what;
        if (e.operation == u"insert") {
            what = QStringLiteral("Check added");
            added += moneyOf(checkAmount);
            ++nAdded;
        } else if (e.operation == u"delete") {
            what = QStringLiteral("Check deleted");
        } else if (w.only(processColumns)) {
            what = QStringLiteral("Process date set");
        } else if (w.only(batchColumns)) {
            what = QStringLiteral("Batch number set");
        } else if (w.only(processColumns + batchColumns)) {
            what = QStringLiteral("Process date and batch set");
        } else {
            what = QStringLiteral("Check corrected");
        }
        r.rows.push_back({stampText(e.stamp), e.user, what, e.key,
                          valueText(w.value(CheckNumberColumns)), w.account(), amount(checkAmount),
                          w.details()});
    }
    r.footer << counted(QStringLiteral("Checks added"), nAdded, added);
}

void shortPayLog(ReportData& r, const std::vector<Write>& writes) {
    r.columns = {{QStringLiteral("Time"), 3},
                 {QStringLiteral("User"), 2},
                 {QStringLiteral("Air Waybill"), 2},
                 {QStringLiteral("Account"), 2},
                 {QStringLiteral("Amount Due"), 2, Qt::AlignRight},
                 {QStringLiteral("Amount Paid"), 2, Qt::AlignRight},
                 {QStringLiteral("Difference"), 2, Qt::AlignRight}};
    Money total;
    for (const Write& w : writes) {
        const Entry& e = w.first();
        const Money due = moneyOf(e.oldValue), paid = moneyOf(e.newValue);
        total += due - paid;
        r.rows.push_back({stampText(e.stamp), e.user, e.key, valueText(e.account),
                          amount(e.oldValue), amount(e.newValue), (due - paid).toString()});
    }
    r.footer
        << QStringLiteral("Total short: %1 (%2)").arg(format::currency(total)).arg(writes.size());
}

} // namespace

QString caption(Log log) {
    switch (log) {
    case Log::Invoice:
        return QStringLiteral("Invoice Log");
    case Log::Paid:
        return QStringLiteral("Paid Log");
    case Log::Adjustment:
        return QStringLiteral("Adjustment Log");
    case Log::CheckDeposit:
        return QStringLiteral("Check Deposit Log");
    case Log::ShortPay:
        return QStringLiteral("Short Pay Log");
    }
    return {};
}

ReportData trackingLog(Connection& c, Log log, const LogFilter& filter, const QDate& printed) {
    ReportData r;
    r.title = caption(log);
    r.heading << QStringLiteral("Days: %1").arg(spanText(filter.span))
              << QStringLiteral("User: %1")
                     .arg(filter.user.isEmpty() ? QStringLiteral("all") : filter.user);
    r.landscape = true;
    r.printed = printed;
    const std::vector<Write> writes = writesOf(c, log, filter);
    switch (log) {
    case Log::Invoice:
        invoiceLog(r, writes);
        break;
    case Log::Paid:
        paidLog(r, writes);
        break;
    case Log::Adjustment:
        adjustmentLog(r, writes);
        break;
    case Log::CheckDeposit:
        checkDepositLog(r, writes);
        break;
    case Log::ShortPay:
        shortPayLog(r, writes);
        break;
    }
    return r;
}

QStringList logUsers(Connection& c, Log log, const Span& span) {
    QVariantList params;
    QString where = tableCondition(log, params) + QStringLiteral(" AND UserName IS NOT NULL");
    span.restrict(where, params);
    QStringList users;
    c.forEachRow(
        QStringLiteral("SELECT DISTINCT UserName FROM ChangeLog WHERE %1 ORDER BY UserName")
            .arg(where),
        params, [&](const QVariantList& r) {
            users << r[0].toString();
            return true;
        });
    return users;
}

} // namespace th::history
