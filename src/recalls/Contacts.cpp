/*
 * Reads and changes an account's contacts. A contact is found by how the list shows it, not by a
 * key: positionOf scans the table, read through the same entryTable query, for the first row that
 * shownAs renders identically. remove works on that position. phoneNumber rewrites numbers into
 * one stored form. refusedNumber checks the typed numbers, skipping any still equal to the listed
 * cell, and store runs it before writing, so a refusal leaves the row buffer untouched.
 */
#include "recalls/Contacts.h"
#include "platform/format/Format.h"

#include <QRegularExpression>

namespace th::contacts {

QString markText(const QString& text) {
    if (text == u"True")
        return QStringLiteral("  X");
    if (text == u"False")
        return QString();
    return text;
}

std::vector<QStringList> listOf(Connection& c, qlonglong account) {
    // read as the entry and edit windows read it, so that a row of the list
    // is found there again
    const Recordset table(c, entryTable(account), LockType::ReadOnly);
    std::vector<QStringList> rows;
    rows.reserve(size_t(table.recordCount()));
    // Positions run from 1 to recordCount, while valueAt in shownAs is 0-based.
    for (int p = 1; p <= table.recordCount(); ++p)
        rows.push_back(shownAs(table, p));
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

QStringList shownAs(const Recordset& table, int position) {
    QStringList cells;
    for (const char* column :
         {"ContactName", "Email", "Phone", "Fax", "MakeCall", "SendEmail", "SendFax"}) {
        const int i = table.fieldIndex(QString::fromLatin1(column));
        const QString text = format::display(table.valueAt(position - 1, i));
        // Cells 0 to 3 are name, email, phone and fax; cells 4 to 6 are the marks, so a MakeCall
        // of "True" shows as "  X".
        cells << (cells.size() >= 4 ? markText(text) : text); // the three marks come last
    }
    return cells;
}

int positionOf(const Recordset& table, const QStringList& shown) {
    // When two rows show the same, the first one wins.
    for (int p = 1; p <= table.recordCount(); ++p)
        if (shownAs(table, p) == shown)
            return p;
    return 0;
}

QString goneMessage() {
    return QStringLiteral("The contact was changed or removed by another user since the list was "
                          "read. Nothing was changed.");
}

void remove(Connection& c, qlonglong account, const QStringList& shown) {
    Recordset table(c, entryTable(account), LockType::Optimistic);
    const int position = positionOf(table, shown);
    // A row that no longer matches anything has been changed or deleted elsewhere; nothing is
    // deleted.
    if (position == 0)
        throw DbError(goneMessage(), DbError::Kind::Conflict);
    table.setAbsolutePosition(position);
    Transaction t(c);
    table.deleteCurrent();
    t.commit();
}

namespace {
// The entry's two numbers: the field, its column, its cell in the contact
// list, what the message calls it, and the number typed.
struct Number {
    NumberRefusal::Field field;
    const char* column;
    // This is the cell index in shownAs order: the phone is at 2, the fax at 3.
    int shownAt;
    const char* what;
    QString typed;
};
std::array<Number, 2> numbersOf(const ContactEntry& e) {
    return {{{NumberRefusal::Phone, "Phone", 2, "phone", e.phone},
             {NumberRefusal::Fax, "Fax", 3, "fax", e.fax}}};
}
bool keptAsListed(const Number& n, const QStringList& listed) {
    // A new contact has an empty listed row, so every number it has is checked. An index past the
    // end gives an empty string.
    return !listed.isEmpty() && n.typed == listed.value(n.shownAt);
}
} // namespace

std::optional<NumberRefusal> refusedNumber(const ContactEntry& typed, const QStringList& listed) {
    for (const Number& n : numbersOf(typed)) {
        // A number equal to its listed cell passes even when phoneNumber would refuse it.
        if (keptAsListed(n, listed) || phoneNumber(n.typed))
            continue;
        return NumberRefusal{n.field, QStringLiteral("The %1 number \"%2\" is not complete: type "
                                                     "its ten digits, as (619) 555-0147, or leave "
                                                     "it empty.")
                                          .arg(QLatin1String(n.what), n.typed.trimmed())};
    }
    return std::nullopt;
}

void store(Recordset& table, const ContactEntry& typed, const QStringList& listed) {
    if (const std::optional<NumberRefusal> refused = refusedNumber(typed, listed))
        throw DbError(refused->message, DbError::Kind::General, 13); // a type mismatch
    for (const Number& n : numbersOf(typed)) {
        if (keptAsListed(n, listed))
            continue; // as stored, whatever its form
        // This cannot be nullopt: refusedNumber returned nothing, so every number not kept as
        // listed parses.
        const QString number = *phoneNumber(n.typed);
        // "619.555.0147" is written as "(619) 555-0147", and an empty number is written as NULL. A
        // number already typed in its stored form is not set.
        if (number != n.typed)
            table.setValue(QString::fromLatin1(n.column),
                           number.isEmpty() ? QVariant() : QVariant(number));
    }
    // a ticked box sets its mark; a cleared one stores "no"
    table.setValue(QStringLiteral("MakeCall"), typed.makeCall);
    table.setValue(QStringLiteral("SendEmail"), typed.sendEmail);
    table.setValue(QStringLiteral("SendFax"), typed.sendFax);
    Transaction t(table.connection());
    table.update();
    t.commit();
}

std::optional<QString> phoneNumber(const QString& typed) {
    const QString t = typed.trimmed();
    // An empty or blank number is accepted as an empty string, not refused.
    if (t.isEmpty())
        return QString();
    static const QRegularExpression form(
        QStringLiteral("^\\(?(\\d{3})\\)?[ .-]*(\\d{3})[ .-]*(\\d{4})$"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    return QStringLiteral("(%1) %2-%3").arg(m.captured(1), m.captured(2), m.captured(3));
}

} // namespace th::contacts
