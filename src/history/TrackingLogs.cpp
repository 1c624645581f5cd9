/*
 * Builds the tracking logs from ChangeLog. Each Log names the tables it reads; the rows come back
 * ordered by time, chain and sequence, and writeStarts groups consecutive rows into one Write for
 * each write of a row. LogLines keeps the result rows and these start indexes and makes each line
 * with lineOf only when it is asked for, while totalsOf walks every Write once for the footer. A
 * field is looked up under any of several column names, because the tables read name it
 * differently. trackingLog puts these together into a ReportData, and logUsers offers the users
 * for the filter.
 */
#include "history/TrackingLogs.h"

#include "platform/db/Database.h"
#include "platform/format/Format.h"

namespace th::history {

namespace {

// Table names as ChangeLog stores them in TableName; they are bound as values and compared through
// named.
const QString Invoice = QStringLiteral("Invoice");
const QString Adjustments = QStringLiteral("AdjustmentTable");
const QString Batch = QStringLiteral("APAYQUENDA");
const QString Paid = QStringLiteral("QXPaid");
const QString Ledger = QStringLiteral("GreenBook");
// The ColumnName of the summary rows that record short pays.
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
// One-name lists, so that Write::value and Write::only take every field the same way.
const QStringList ChargeColumns = {QStringLiteral("TotalCharge")};
const QStringList CheckNumberColumns = {QStringLiteral("CheckNo")};
const QStringList CheckAmountColumns = {QStringLiteral("CheckAmount")};

// The Invoice log also reads AdjustmentTable, so adjustments to lines appear in it; the Paid log
// reads both the batch table and QXPaid.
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
    // Each table name is bound, one ? apiece: two tables give "TableName IN (?, ?)".
    const QStringList tables = tablesOf(log);
    for (const QString& t : tables)
        params << t;
    QString where = QStringLiteral("TableName IN (%1)")
                        .arg(QStringList(tables.size(), QStringLiteral("?")).join(u", "));
    // the short pays share the batch's table: each log reads only its own rows
    if (log == Log::ShortPay) {
        where += QStringLiteral(" AND Operation = ? AND ColumnName = ?");
        // The Short Pay log keeps only the summary rows named ShortPay.
        params << QStringLiteral("summary") << ShortPay;
    } else if (log == Log::Paid) {
        where += QStringLiteral(" AND (ColumnName IS NULL OR ColumnName <> ?)");
        // The Paid log keeps every other row; the IS NULL test is needed because <> never matches
        // a null ColumnName in SQL.
        params << ShortPay;
    }
    return where;
}

// Names as the history keeps them, compared without case.
bool named(QByteArrayView text, const QString& name) {
    // The length test turns away different names before the case-blind compare.
    return text.size() == name.size() &&
           QLatin1StringView(text.data(), text.size()).compare(name, Qt::CaseInsensitive) == 0;
}

// One write of one row: the rows [begin, end) of the result, a row per
// column written; or one summary row. Read as text where a log only counts
// or compares, made into entries and values where it shows them.
struct Write {
    // A borrowed pointer: the rows must outlive the Write, which LogLines ensures by owning them.
    const ResultRows* rows;
    // end is one past the last row; a summary spans a single row.
    int begin, end;

    QByteArrayView text(int column) const { return rows->text(begin, column); }
    // Compares the raw stored text, so operations must be given exactly as stored, in lowercase.
    bool is(QByteArrayView operation) const { return text(AtOperation) == operation; }
    bool in(const QString& table) const { return named(text(AtTable), table); }
    Entry first() const { return entryOf(*rows, begin); }
    // The value of the first of the names written (the new value, or the old
    // one of a delete; with old, the old one first).
    QVariant value(const QStringList& names, bool old = false) const {
        // A delete has no new values, so its old ones are read. Names are tried in list order, and
        // for each name the rows in order, so the first listed name with a non-null value wins.
        const int column = old || is("delete") ? AtOld : AtNew;
        for (const QString& n : names)
            for (int r = begin; r < end; ++r)
                if (named(rows->text(r, AtColumn), n)) {
                    const QVariant v = rows->value(r, column);
                    if (!v.isNull())
                        return v;
                }
        return {};
    }
    QString account() const {
        // ChangeLog's own Account column first; when it is null, the row's account field under any
        // of its names.
        const QVariant a = rows->value(begin, AtAccount);
        return valueText(a.isNull() ? value(AccountColumns) : a);
    }
    // Every column written must be in columns: a write of ProcessDate and BatchNumber fails both
    // single lists and passes only their union.
    bool only(const QStringList& columns) const {
        for (int r = begin; r < end; ++r)
            if (!columns.contains(rows->value(r, AtColumn).toString(), Qt::CaseInsensitive))
                return false;
        return true;
    }
    // "Column: new" for an insert, "Column: old -> new" for an update,
    // "Column: old" for a delete.
    QString details() const {
        QStringList parts;
        // Rows without a column name add nothing to the details.
        for (int r = begin; r < end; ++r) {
            const Entry e = entryOf(*rows, r);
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

// Where each write of a log's rows starts, oldest first. The rows of one
// write of a row follow each other in their chain, recorded in the same
// second by the same command, each column once: read by time, then chain,
// they are next to each other. The next write of the same row starts anew.
std::vector<int> writeStarts(const ResultRows& rows) {
    std::vector<int> starts;
    // Equal text and equal nullness, so a null and an empty value do not count as the same.
    const auto same = [&](int r, int c) {
        const QByteArrayView a = rows.text(r, c), b = rows.text(r - 1, c);
        return a == b && a.isNull() == b.isNull();
    };
    const auto continues = [&](int r) {
        // A summary always stands as a write of its own.
        if (rows.text(r, AtOperation) == "summary" || rows.text(r - 1, AtOperation) == "summary")
            return false;
        for (const int c : {AtChain, AtStamp, AtCommand, AtTable, AtKey, AtOperation})
            if (!same(r, c))
                return false;
        // Seq must step by one: 4 then 5 continues a write, 4 then 6 starts a new one.
        if (rows.text(r - 1, AtSeq).toLongLong() + 1 != rows.text(r, AtSeq).toLongLong())
            return false;
        const QByteArrayView column = rows.text(r, AtColumn);
        // A column already written in the current write means the row was written again, so a new
        // write starts.
        for (int q = starts.back(); q < r; ++q)
            if (rows.text(q, AtColumn) == column)
                return false;
        return true;
    };
    // Row 0 always starts a write, so starts is never empty when continues reads starts.back().
    for (int r = 0; r < rows.rowCount(); ++r)
        if (r == 0 || !continues(r))
            starts.push_back(r);
    return starts;
}

// A null amount shows as empty text, not as zero.
QString amount(const QVariant& v) {
    return v.isNull() ? QString() : format::amountOf(v);
}

// A null value or one that is not money counts as a default Money in the totals.
Money moneyOf(const QVariant& v) {
    return Money::fromValue(v).value_or(Money());
}

// Any operation other than insert or delete, update included, takes the changed word.
QString opWord(const Write& w, const char* added, const char* changed, const char* deleted) {
    return QString::fromLatin1(w.is("insert") ? added : w.is("delete") ? deleted : changed);
}

// The label, then the currency text, then the count in parentheses.
QString counted(const QString& what, int n, Money m) {
    return QStringLiteral("%1: %2 (%3)").arg(what, format::currency(m)).arg(n);
}

// Each log's columns, its line for a write, and its totals over all writes.
std::vector<ReportColumn> columnsOf(Log log) {
    // Amount columns are aligned right, all others left.
    const auto col = [](const char* title, int width, bool right = false) {
        return ReportColumn{QString::fromLatin1(title), width,
                            right ? Qt::AlignRight : Qt::AlignLeft};
    };
    switch (log) {
    case Log::Invoice:
        return {col("Time", 3),         col("User", 2),    col("What", 3),
                col("File or Line", 3), col("Account", 2), col("Records", 2, true),
                col("Details", 6)};
    case Log::Paid:
        return {col("Time", 3),    col("User", 2),          col("What", 3),   col("Air Waybill", 2),
                col("Account", 2), col("Payment", 2, true), col("Details", 6)};
    case Log::Adjustment:
        return {col("Time", 3),        col("User", 2),         col("What", 2),   col("Account", 2),
                col("Air Waybill", 2), col("Amount", 2, true), col("Details", 7)};
    case Log::CheckDeposit:
        return {col("Time", 3),     col("User", 2),    col("What", 3),         col("Entry", 1),
                col("Check No", 2), col("Account", 2), col("Amount", 2, true), col("Details", 6)};
    case Log::ShortPay:
        return {col("Time", 3),
                col("User", 2),
                col("Air Waybill", 2),
                col("Account", 2),
                col("Amount Due", 2, true),
                col("Amount Paid", 2, true),
                col("Difference", 2, true)};
    }
    return {};
}

// The records of an import or posting: its summary's first word.
qint64 records(const Write& w) {
    // The summary's new value up to its first space: "120 records" gives 120; without a space the
    // whole text is read, and text that is not a number gives 0.
    const QByteArrayView t = w.text(AtNew);
    const qsizetype space = t.indexOf(' ');
    return (space < 0 ? t : t.first(space)).toLongLong();
}

// Order matters: a write of only the process columns is caught before the union test, so the
// combined wording appears only when the write touches both lists.
QString checkWhat(const Write& w) {
    static const QStringList processColumns = {QStringLiteral("ProcessDate"),
                                               QStringLiteral("PInitial")};
    static const QStringList batchColumns = {QStringLiteral("BatchNumber")};
    if (w.is("insert"))
        return QStringLiteral("Check added");
    if (w.is("delete"))
        return QStringLiteral("Check deleted");
    if (w.only(processColumns))
        return QStringLiteral("Process date set");
    if (w.only(batchColumns))
        return QStringLiteral("Batch number set");
    if (w.only(processColumns + batchColumns))
        return QStringLiteral("Process date and batch set");
    return QStringLiteral("Check corrected");
}

QStringList lineOf(Log log, const Write& w) {
    const Entry e = w.first();
    const QString when = stampText(e.stamp);
    switch (log) {
    case Log::Invoice: {
        // A summary keyed Template is a posting, any other key an import; the key shows as the
        // file or line.
        if (w.is("summary"))
            return {when,
                    e.user,
                    e.key == u"Template" ? QStringLiteral("Posting") : QStringLiteral("Import"),
                    e.key,
                    QString(),
                    QString::number(records(w)),
                    valueText(e.newValue)};
        // Falls back to the row key when no waybill column was written.
        const QString line = valueText(w.value(WaybillColumns));
        return {when,
                e.user,
                w.in(Adjustments)
                    ? opWord(w, "Adjustment added", "Adjustment changed", "Adjustment deleted")
                    : opWord(w, "Line added", "Line changed", "Line deleted"),
                line.isEmpty() ? e.key : line,
                w.account(),
                QString(),
                w.details()};
    }
    case Log::Paid:
        if (w.is("summary"))
            return {when,
                    e.user,
                    QStringLiteral("Batch closed"),
                    QString(),
                    QString(),
                    QString(),
                    QStringLiteral("Archive %1: %2").arg(e.key, valueText(e.newValue))};
        return {when,
                e.user,
                w.in(Batch)
                    ? opWord(w, "Paid into batch", "Batch line changed", "Deleted from batch")
                    : opWord(w, "Marked paid", "Paid line changed", "Paid line deleted"),
                valueText(w.value(WaybillColumns)),
                w.account(),
                amount(w.value(PaymentColumns)),
                w.details()};
    case Log::Adjustment:
        return {when,
                e.user,
                opWord(w, "Added", "Changed", "Deleted"),
                w.account(),
                valueText(w.value(WaybillColumns)),
                amount(w.value(ChargeColumns)),
                w.details()};
    case Log::CheckDeposit:
        return {when,
                e.user,
                checkWhat(w),
                e.key,
                valueText(w.value(CheckNumberColumns)),
                w.account(),
                amount(w.value(CheckAmountColumns)),
                w.details()};
    case Log::ShortPay:
        // A short pay is one summary row: old value is the amount due and new value the amount
        // paid, so due 100 and paid 80 give a difference of 20.
        return {when,
                e.user,
                e.key,
                valueText(e.account),
                amount(e.oldValue),
                amount(e.newValue),
                (moneyOf(e.oldValue) - moneyOf(e.newValue)).toString()};
    }
    return {};
}

// A log's lines over its rows read at once, each made when it is shown.
class LogLines final : public ReportRows {
public:
    // The starts are computed once here; m_rows is declared before m_starts, so it is already set
    // when writeStarts reads it.
    LogLines(Log log, std::unique_ptr<ResultRows> rows)
        : m_log(log), m_rows(std::move(rows)), m_starts(writeStarts(*m_rows)) {}
    qsizetype count() const override { return qsizetype(m_starts.size()); }
    QStringList row(qsizetype i) const override { return lineOf(m_log, write(i)); }
    // The last write runs to the end of the result: with starts 0, 3, 4 and six rows, write 1 is
    // rows [3, 4) and write 2 is rows [4, 6).
    Write write(qsizetype i) const {
        const size_t k = size_t(i);
        return {m_rows.get(), m_starts[k],
                k + 1 < m_starts.size() ? m_starts[k + 1] : m_rows->rowCount()};
    }

private:
    Log m_log;
    std::unique_ptr<ResultRows> m_rows;
    std::vector<int> m_starts;
};

// Walks every write once when the report is built, unlike the lines, which are made as they are
// shown.
QStringList totalsOf(Log log, const LogLines& lines) {
    const qsizetype n = lines.count();
    switch (log) {
    case Log::Invoice: {
        qint64 count = 0;
        int files = 0, adjustments = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const Write w = lines.write(i);
            // A summary counts as one file or posting and adds its records; any other write counts
            // only when it is in AdjustmentTable.
            if (w.is("summary"))
                count += records(w), ++files;
            else
                adjustments += w.in(Adjustments);
        }
        return {QStringLiteral("Files and postings: %1, records: %2").arg(files).arg(count),
                QStringLiteral("Adjustments to invoice lines: %1").arg(adjustments)};
    }
    case Log::Paid: {
        Money paidIn, deleted, marked;
        int nIn = 0, nDeleted = 0, nMarked = 0, closed = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const Write w = lines.write(i);
            // Batch changes and changes to paid lines are counted nowhere; only inserts and batch
            // deletes add amounts.
            if (w.is("summary"))
                ++closed;
            else if (w.in(Batch) && w.is("insert"))
                paidIn += moneyOf(w.value(PaymentColumns)), ++nIn;
            else if (w.in(Batch) && w.is("delete"))
                deleted += moneyOf(w.value(PaymentColumns)), ++nDeleted;
            else if (!w.in(Batch) && w.is("insert"))
                marked += moneyOf(w.value(PaymentColumns)), ++nMarked;
        }
        return {counted(QStringLiteral("Paid into batches"), nIn, paidIn),
                counted(QStringLiteral("Deleted from batches"), nDeleted, deleted),
                counted(QStringLiteral("Marked paid"), nMarked, marked),
                QStringLiteral("Batches closed: %1").arg(closed)};
    }
    case Log::Adjustment: {
        Money added;
        int counts[3] = {0, 0, 0};
        for (qsizetype i = 0; i < n; ++i) {
            const Write w = lines.write(i);
            // k is 0 for an insert, 2 for a delete and 1 for anything else.
            const int k = w.is("insert") ? 0 : w.is("delete") ? 2 : 1;
            ++counts[k];
            if (k == 0)
                added += moneyOf(w.value(ChargeColumns));
        }
        return {counted(QStringLiteral("Added"), counts[0], added),
                QStringLiteral("Changed: %1, deleted: %2").arg(counts[1]).arg(counts[2])};
    }
    case Log::CheckDeposit: {
        Money added;
        int nAdded = 0;
        for (qsizetype i = 0; i < n; ++i)
            if (const Write w = lines.write(i); w.is("insert"))
                added += moneyOf(w.value(CheckAmountColumns)), ++nAdded;
        return {counted(QStringLiteral("Checks added"), nAdded, added)};
    }
    case Log::ShortPay: {
        Money total;
        for (qsizetype i = 0; i < n; ++i) {
            const Write w = lines.write(i);
            // Each short pay is a single summary row, so only its first row is read: due minus
            // paid.
            total +=
                moneyOf(w.rows->value(w.begin, AtOld)) - moneyOf(w.rows->value(w.begin, AtNew));
        }
        return {QStringLiteral("Total short: %1 (%2)").arg(format::currency(total)).arg(n)};
    }
    }
    return {};
}

} // namespace

// The table condition first, then the days, then the user, each adding its values so that params
// follows the ? marks in order. Sorted oldest first, then by chain and seq, so that the rows of
// one write sit together as writeStarts needs.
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

// The query runs here, before the report is returned; the footer is summed at once, while the
// lines are made only when shown.
ReportData trackingLog(Connection& c, Log log, const LogFilter& filter, const QDate& printed) {
    ReportData r;
    r.title = caption(log);
    r.heading << QStringLiteral("Days: %1").arg(spanText(filter.span))
              << QStringLiteral("User: %1")
                     .arg(filter.user.isEmpty() ? QStringLiteral("all") : filter.user);
    r.landscape = true;
    r.printed = printed;
    QVariantList params;
    const QString sql = logStatement(log, filter, params);
    // sql and params come from the same logStatement call, so each ? has its value.
    const auto lines = std::make_shared<LogLines>(log, c.queryRows(sql, params));
    r.columns = columnsOf(log);
    r.footer = totalsOf(log, *lines);
    r.source = lines;
    return r;
}

// Uses the log's tables and span but no user filter, so the list offers every user who wrote to
// those tables in those days.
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
