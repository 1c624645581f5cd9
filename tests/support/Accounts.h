#pragma once
// A fixture of accounts shared by the tests of the account list, and the
// rows of data-driven tests on both database kinds.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QTest>

#include <utility>

namespace th::test {

// Five accounts, inserted in account order. Two share a company; one street
// is only a second address line; Oregon lies in two time zones; 10 and 50
// were never worked.
inline void fillFiveAccounts(Connection& c) {
    struct Row {
        int account;
        const char *company, *address1, *address2, *state, *zip, *com, *collector, *balance,
            *lastWorked, *start, *phone, *fax, *email;
    };
    const Row rows[] = {
        {10, "Acme Air", "1 Main St", nullptr, "CA", "94105", "QXCOUT07", "ABC", "1250.50", nullptr,
         "2004-08-27", "(415) 555-0100", "(415) 555-0101", "ap@acme.test"},
        {20, "O'Brien Cargo", "20 Dock Rd", "Suite 5", "TX", "75201", "QXCOUT03", "ABC", "99999.99",
         "2003-12-15", "2001-01-02", "(214) 555-0120", nullptr, "pay@obrien.test"},
        {30, "Zeta Freight", "30 Pine Ave", nullptr, "OR", "97201-1234", "QXCOUT03", "XYZ",
         "500.00", "2004-03-01", "2002-05-06", "(503) 555-0130", nullptr, "ops@zeta.test"},
        {40, "Acme Air", "40 Elm St", "7 Harbor Way", "NY", "10001", "QXCOUT07", "XYZ", "45000.00",
         "2004-01-10", "2003-07-08", "(212) 555-0140", "(212) 555-0199", nullptr},
        {50, "Hilo Parts", "50 Lava Ln", nullptr, "HI", "96720", nullptr, nullptr, "12.00", nullptr,
         nullptr, nullptr, nullptr, nullptr},
    };
    const auto text = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    for (const Row& r : rows)
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company, ADDRESS1, ADDRESS2, STATE, "
                              "ZIP, COM, Collector, Balance, LastWorked, Start, Phone, Fax, Email) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.account, text(r.company), text(r.address1), text(r.address2), text(r.state),
                text(r.zip), text(r.com), text(r.collector), text(r.balance),
                r.lastWorked
                    ? QVariant(QDate::fromString(QString::fromLatin1(r.lastWorked), Qt::ISODate))
                    : QVariant(),
                r.start ? QVariant(QDate::fromString(QString::fromLatin1(r.start), Qt::ISODate))
                        : QVariant(),
                text(r.phone), text(r.fax), text(r.email)});
    // QQQ works no account: only the embedded file's chooser lists it
    for (const char* id : {"ABC", "XYZ", "QQQ"})
        c.exec(QStringLiteral("INSERT INTO Collectors (COLID, CollectorName) VALUES (?, ?)"),
               {QString::fromLatin1(id), QStringLiteral("NAME %1").arg(QString::fromLatin1(id))});
}

// One column of every row of a list, in list order.
inline QStringList listColumn(const Recordset& rs,
                              const QString& name = QStringLiteral("Account")) {
    QStringList out;
    const int c = rs.fieldIndex(name);
    for (int p = 0; p < rs.recordCount(); ++p)
        out << rs.valueAt(p, c).toString();
    return out;
}

// The database kinds, for rows named "<kind>: <name>".
inline const std::pair<const char*, DbKind> Kinds[] = {{"sqlite", DbKind::Sqlite},
                                                       {"postgres", DbKind::Postgres}};
inline QTestData& kindRow(const std::pair<const char*, DbKind>& k, const char* name) {
    return QTest::newRow(qPrintable(
               QStringLiteral("%1: %2").arg(QLatin1String(k.first), QLatin1String(name))))
           << k.second;
}

} // namespace th::test
