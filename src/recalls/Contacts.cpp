#include "recalls/Contacts.h"
#include "platform/Format.h"

namespace th::contacts {

QString markText(const QString& text) {
    if (text == u"True")
        return QStringLiteral("  X");
    if (text == u"False")
        return QString();
    return text;
}

std::vector<QStringList> listOf(Connection& c, qlonglong account) {
    const ResultSet rs = c.query(
        QStringLiteral("SELECT ContactName, Email, Phone, Fax, MakeCall, SendEmail, SendFax "
                       "FROM Contacts WHERE Account = ? ORDER BY ContactName"),
        {account});
    std::vector<QStringList> rows;
    rows.reserve(rs.rows.size());
    for (const QVariantList& r : rs.rows) {
        QStringList cells;
        for (int i = 0; i < 7; ++i) {
            const QString text = format::display(r.value(i));
            cells << (i >= 4 ? markText(text) : text);
        }
        rows.push_back(cells);
    }
    return rows;
}

TableQuery entryTable(const QVariant& account) {
    TableQuery q;
    q.table = QStringLiteral("Contacts");
    q.columns = QStringList{QStringLiteral("Account"),   QStringLiteral("ContactName"),
                            QStringLiteral("Email"),     QStringLiteral("Fax"),
                            QStringLiteral("MakeCall"),  QStringLiteral("Phone"),
                            QStringLiteral("SendEmail"), QStringLiteral("SendFax")};
    // only the account's contacts: the window enters one contact of the
    // account and closes, so the rest of the table is never shown
    q.where = QStringLiteral("Account = ?");
    q.params = {account};
    q.orderBy = QStringLiteral("ContactName");
    return q;
}

} // namespace th::contacts
