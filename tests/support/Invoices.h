/*
 * Fills the invoice, QXPaid and APAYQUENDA tables with fixed rows and reads the expected output
 * files. fillInvoices writes each invoice line with its account both as a trimmed number and as
 * the raw text, then adds the payments under an item column named by the connection's dialect.
 * addBatchRow adds one batch row for account 10 on invoice 0001001, and expected() reads a file
 * from tests/data.
 */
#pragma once
// A small set of the client's invoice lines and payments for the tests of
// the invoice viewer, the payment screen and the paid history.

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QDate>
#include <QFile>
#include <QTest>

namespace th::test {

// Account 10: invoice 0001001 with two lines (23456789 paid on 3/5/2004)
// and invoice 1002 with one. Account 20: one line of invoice 2002. Account
// " 30 " (stored with blanks): two lines of item 45678901 on two invoices,
// one of them paid. Account 40 has payments but no invoice.
inline void fillInvoices(Connection& c) {
    struct Line {
        const char *account, *customer, *invoice, *airline, *origin, *destination, *serial, *charge;
    };
    const Line lines[] = {
        {"10", "Acme Air", "0001001", "016", "SFO", "JFK", "12345678", "1234.56"},
        {"10", "Acme Air", "0001001", "016", "LAX", "ORD", "23456789", "100.00"},
        {"10", "Acme Air", "1002", "016", "SEA", "BOS", "87654321", "0.05"},
        {"20", "O'Brien 100% Cargo", "2002", "057", "JFK", "MIA", "34567890", "12.50"},
        {" 30 ", "Zeta Freight", "3003", "074", "AMS", "LHR", "45678901", "100.00"},
        {" 30 ", "Zeta Freight", "3004", "074", "AMS", "CDG", "45678901", "250.00"},
    };
    for (const Line& l : lines) {
        // The raw text, blanks included, goes into Account, while AccountNumber gets the trimmed
        // number. For example, " 30 " is stored as " 30 " and as 30.
        const QString account = QString::fromLatin1(l.account);
        // InvoiceNumber and Invoice get the same text, as do CustomerName and Name. ReferenceNum
        // is "REF" followed by the invoice, for example REF0001001. City, State and Phone1 are the
        // same on every line.
        c.exec(QStringLiteral(
                   "INSERT INTO Invoice (AccountNumber, CustomerName, InvoiceNumber, ItemNumber, "
                   "OriginCity, ShipmentDestination, ItemSerialNumber, TotalCharge, Account, "
                   "Invoice, Name, City, State, Phone1, ReferenceNum) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {account.trimmed().toLongLong(), QString::fromUtf8(l.customer),
                QString::fromLatin1(l.invoice), QString::fromLatin1(l.airline),
                QString::fromLatin1(l.origin), QString::fromLatin1(l.destination),
                QString::fromLatin1(l.serial), QString::fromLatin1(l.charge), account,
                QString::fromLatin1(l.invoice), QString::fromUtf8(l.customer),
                QStringLiteral("Springfield"), QStringLiteral("IL"),
                QStringLiteral("(217) 555-0100"),
                QStringLiteral("REF") + QString::fromLatin1(l.invoice)});
    }
    // The paid item column's name depends on the database, so it is asked from the dialect and put
    // into the statement through %1.
    const QString item = c.dialect().paidItemColumn();
    struct Paid {
        int account;
        const char *serial, *amount, *cash, *process;
    };
    const Paid paid[] = {
        {10, "23456789", "10.25", "2004-03-01", "2004-03-05"},
        {10, "99999999", "20.50", "2004-06-30", nullptr},
        {10, "88888888", "1", "2003-12-31", "2004-01-02"},
        {30, "45678901", "100.00", "2004-02-02", "2004-02-03"},
        {40, "11111111", "5", "2004-01-01", "2004-01-01"},
    };
    for (const Paid& p : paid) {
        // A null pointer becomes a null QVariant, so the 99999999 payment has no process date.
        const auto day = [](const char* s) {
            return s ? QVariant(QDate::fromString(QString::fromLatin1(s), Qt::ISODate))
                     : QVariant();
        };
        c.exec(QStringLiteral("INSERT INTO QXPaid (AccountNumber, AccountName, %1, "
                              "CustomerPaymentAmount, CashDate, [Process Date]) "
                              "VALUES (?, ?, ?, ?, ?, ?)")
                   .arg(item),
               {p.account, QStringLiteral("Name %1").arg(p.account), QString::fromLatin1(p.serial),
                QString::fromLatin1(p.amount), day(p.cash), day(p.process)});
    }
}

// One row of the batch table.
inline void addBatchRow(Connection& c, const QString& airline, const QString& origin,
                        const QString& airbill, const QVariant& payment, int page = 1,
                        const QVariant& adjustment = {}) {
    // The account, invoice, destination and company are fixed. page defaults to 1, and adjustment
    // defaults to an empty QVariant.
    c.exec(QStringLiteral("INSERT INTO APAYQUENDA (account, Invoice, Airline, Origin, Destination, "
                          "AirBill, Payment, Company, Page, Adjustment) "
                          "VALUES ('10', '0001001', ?, ?, 'JFK', ?, ?, 'Acme Air', ?, ?)"),
           {airline, origin, airbill, payment, page, adjustment});
}

inline QByteArray fileBytes(const QString& path) {
    // When the file cannot be opened, the result is the bytes "<missing>" rather than an empty
    // array.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An expected file of tests/data/<folder>.
inline QByteArray expected(const QString& name,
                           const QString& folder = QStringLiteral("payments")) {
    // For example, expected("a.txt") reads <TALLYHAWK_SOURCE_DIR>/tests/data/payments/a.txt.
    return fileBytes(qEnvironmentVariable("TALLYHAWK_SOURCE_DIR") + QStringLiteral("/tests/data/") +
                     folder + u'/' + name);
}

} // namespace th::test
