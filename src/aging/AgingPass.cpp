#include "aging/AgingPass.h"
#include "platform/db/Dialect.h"

namespace th::aging {

namespace {

const Bucket Buckets[BucketCount] = {{0, 31, QStringLiteral("0-30")},
                                     {30, 61, QStringLiteral("31-60")},
                                     {60, 91, QStringLiteral("61-90")},
                                     {90, 121, QStringLiteral("91-120")},
                                     {120, 3000, QStringLiteral("121 +")}};

// The drop lists: each name dropped with its own statement, in this order.
// Some are never made by the pass; they are dropped all the same.
const char* const InvoiceDrops[] = {"AgeInvoice", "AgePaid", "AgeMatched", "AGED",   "DAYS0",
                                    "DAYS30",     "DAYS60",  "DAYS90",     "DAYS120"};
const char* const ContainerDrops[] = {"AgeACInvoice", "AgeACPaid",   "AgeACMatched", "AGEDAC",
                                      "DaysAC0",      "DaysAC30",    "DaysAC60",     "DaysAC90",
                                      "DaysAC120",    "AgeACAccount"};

// The one-row table that names the account of the container buckets.
const QString ContainerAccount = QStringLiteral("AgeACAccount");

// The columns of a client table, as a work table copies them: every column
// (computed ones as plain columns of their type), in the table's order.
struct Columns {
    QString definitions; // "col type, ..."
    QString list;        // "col, ..."
};

Columns columnsOf(Connection& c, const QString& table) {
    const Dialect& d = c.dialect();
    Columns out;
    for (const Connection::ColumnInfo& info : c.columnInfo(table)) {
        const QString name = d.quote(info.name);
        if (!out.list.isEmpty()) {
            out.list += QStringLiteral(", ");
            out.definitions += QStringLiteral(", ");
        }
        out.list += name;
        out.definitions += info.declaredType.isEmpty() ? name : name + u' ' + info.declaredType;
    }
    if (out.list.isEmpty())
        throw DbError(QStringLiteral("The table %1 is not in the database.").arg(table));
    return out;
}

struct Builder {
    Connection& c;
    const Dialect& d;
    std::vector<Step> steps;

    void drops(const char* const* names, size_t count) {
        for (size_t i = 0; i < count; ++i)
            steps.push_back({QStringLiteral("DROP TABLE IF EXISTS %1")
                                 .arg(d.temporaryTable(QString::fromLatin1(names[i]))),
                             {},
                             true});
    }

    // A new work table with the columns given, filled from a table.
    void copy(const QString& table, const Columns& columns, const QString& from,
              const QString& where, const QVariantList& params) {
        const QString target = d.temporaryTable(table);
        steps.push_back({QStringLiteral("CREATE TABLE %1 (%2)").arg(target, columns.definitions)});
        steps.push_back({QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4")
                             .arg(target, columns.list, from, where),
                         params});
    }

    // The account's rows of a client table.
    void accountCopy(const QString& table, const Columns& columns, const QString& source,
                     qlonglong account) {
        copy(table, columns, source, QStringLiteral("[AccountNumber] = ?"), {account});
    }

    // The five buckets of a work table.
    void buckets(const QString& source, const Columns& columns, QString (*tableOf)(int),
                 const QDate& today) {
        const QString age = d.daysUntil(QStringLiteral("InvoiceDate"));
        for (int i = 0; i < BucketCount; ++i)
            copy(tableOf(i), columns, d.temporaryTable(source),
                 QStringLiteral("%1 > %2 AND %1 < %3")
                     .arg(age)
                     .arg(Buckets[i].lower)
                     .arg(Buckets[i].upper),
                 {today, today});
    }
};

} // namespace

const Bucket& bucket(int i) {
    return Buckets[i];
}

QString invoiceTable(int i) {
    return QStringLiteral("DAYS%1").arg(Buckets[i].lower);
}

QString containerTable(int i) {
    return QStringLiteral("DAYSAC%1").arg(Buckets[i].lower);
}

std::vector<Step> passSteps(Connection& c, qlonglong account, const QDate& today, Pass pass) {
    const bool full = pass == Pass::Full;
    const Columns invoice = columnsOf(c, QStringLiteral("Invoice"));
    const Columns paid = columnsOf(c, QStringLiteral("QXPaid"));
    const Columns container = full ? columnsOf(c, QStringLiteral("ContainerInvoice")) : Columns();

    Builder b{c, c.dialect(), {}};
    const Dialect& d = b.d;
    b.drops(InvoiceDrops, std::size(InvoiceDrops));
    if (full)
        b.drops(ContainerDrops, std::size(ContainerDrops));
    b.accountCopy(QStringLiteral("AgeInvoice"), invoice, QStringLiteral("Invoice"), account);
    if (full)
        b.accountCopy(QStringLiteral("AgeACInvoice"), container, QStringLiteral("ContainerInvoice"),
                      account);
    b.accountCopy(QStringLiteral("AgePaid"), paid, QStringLiteral("QXPaid"), account);

    // the payments that match invoice lines; kept for whoever looks, read by nobody
    b.steps.push_back({d.createTableAs(
        d.temporaryTable(QStringLiteral("AgeMatched")),
        QStringLiteral("SELECT DISTINCT i.InvoiceNumber, i.AccountNumber, i.InvoiceDate, "
                       "i.CustomerName, i.ItemSerialNumber, i.TotalCharge, p.AccountName, "
                       "p.CashDate, p.CustomerPaymentAmount FROM %1 i INNER JOIN %2 p "
                       "ON i.ItemSerialNumber = p.%3 AND i.AccountNumber = p.AccountNumber")
            .arg(d.temporaryTable(QStringLiteral("AgeInvoice")),
                 d.temporaryTable(QStringLiteral("AgePaid")), d.paidItemColumn()))});

    if (full) {
        // a paid line carries its payment's cash date; of several payments
        // of one line, the latest
        b.steps.push_back(
            {QStringLiteral("UPDATE %1 AS a SET Pay = p.CashDate FROM (SELECT "
                            "AirWaybillReferenceNumber AS Ref, MAX(CashDate) AS CashDate FROM %2 "
                            "GROUP BY AirWaybillReferenceNumber) AS p "
                            "WHERE a.AirWayBillReferenceNumber = p.Ref")
                 .arg(d.temporaryTable(QStringLiteral("AgeInvoice")),
                      d.temporaryTable(QStringLiteral("AgePaid")))});
    }
    b.buckets(QStringLiteral("AgeInvoice"), invoice, &invoiceTable, today);
    if (full) {
        b.buckets(QStringLiteral("AgeACInvoice"), container, &containerTable, today);
        // last: the container buckets are whole once they name their account
        const QString owner = d.temporaryTable(ContainerAccount);
        b.steps.push_back({QStringLiteral("CREATE TABLE %1 (AccountNumber BIGINT)").arg(owner)});
        b.steps.push_back(
            {QStringLiteral("INSERT INTO %1 (AccountNumber) VALUES (?)").arg(owner), {account}});
    }
    return b.steps;
}

namespace {

// Whether the container buckets are the account's; when they are not, they
// are dropped, so that no window shows another account's lines.
Containers ownContainers(Connection& c, qlonglong account) {
    const Dialect& d = c.dialect();
    bool own = false;
    try {
        own = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AccountNumber = ?")
                           .arg(d.temporaryTable(ContainerAccount)),
                       {account})
                  .toLongLong() > 0;
    } catch (const DbError&) {
        // no full pass on this connection yet
    }
    if (own)
        return Containers::OfAccount;
    for (int i = 0; i < BucketCount; ++i) {
        try {
            c.exec(
                QStringLiteral("DROP TABLE IF EXISTS %1").arg(d.temporaryTable(containerTable(i))));
        } catch (const DbError&) {
        }
    }
    return Containers::NotAged;
}

} // namespace

Containers runPass(Connection& c, qlonglong account, const QDate& today, Pass pass,
                   const PassHooks& hooks) {
    for (const Step& s : passSteps(c, account, today, pass)) {
        try {
            c.exec(s.sql, s.params);
        } catch (const DbError&) {
            if (!s.ignoreErrors)
                throw;
        }
        if (hooks.between)
            hooks.between();
    }
    if (pass != Pass::Full)
        return ownContainers(c, account);
    if (hooks.pause)
        hooks.pause(1.0);
    return Containers::OfAccount;
}

} // namespace th::aging
