#include "messaging/AddressBook.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QSet>

#include <algorithm>

namespace th::messaging {

QList<MailAddress> searchAddresses(Connection& c, const QString& typed, int limit) {
    const QString pattern = Dialect::containsPattern(typed);
    // Each list walks its table in address order (the account list through its
    // index on Email) and stops at the limit, so a million accounts cost no
    // more than the rows that are shown.
    const auto select = [&](const QString& name, const QString& table) {
        return c.query(QStringLiteral("SELECT %1, Email FROM %2 WHERE Email > '' AND (%3 OR %4) "
                                      "ORDER BY Email LIMIT ?")
                           .arg(name, table, Dialect::containsCondition(QStringLiteral("Email")),
                                Dialect::containsCondition(name)),
                       {pattern, pattern, limit});
    };
    QList<MailAddress> all;
    for (const ResultSet& rs : {select(QStringLiteral("Company"), QStringLiteral("Account")),
                                select(QStringLiteral("ContactName"), QStringLiteral("Contacts"))})
        for (const QVariantList& row : rs.rows)
            all << MailAddress{row.at(0).toString().trimmed(), row.at(1).toString().trimmed()};
    std::stable_sort(all.begin(), all.end(), [](const MailAddress& a, const MailAddress& b) {
        return a.address.compare(b.address, Qt::CaseInsensitive) < 0;
    });
    QList<MailAddress> out;
    QSet<QString> seen;
    for (const MailAddress& a : all) {
        if (a.address.isEmpty() || seen.contains(a.address.toLower()))
            continue;
        seen.insert(a.address.toLower());
        out << a;
        if (out.size() >= limit)
            break;
    }
    return out;
}

} // namespace th::messaging
