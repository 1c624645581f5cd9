#pragma once
// Contact people of an account: the list the contact window shows and the
// table a new contact is entered into. No windows here.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QStringList>
#include <Qt>

#include <array>
#include <optional>
#include <vector>

namespace th::contacts {

// The contact grid's header, as a grid format string (platform/GridFormat.h).
inline const QString ListFormat =
    QStringLiteral("<Contact Name |<Email |<Phone |<Fax |<Call |<Email |<Fax ");
// The columns' widths in twips (1/1440 inch).
inline const std::vector<int> ListWidths{4150, 2050, 1500, 1500, 500, 500, 500};

// A yes/no mark as the list shows it: "True" is "  X", "False" is empty;
// any other text stays as it is.
QString markText(const QString& text);

// The account's contacts ordered by name: ContactName, Email, Phone, Fax,
// and the three marks (Call, Email, Fax) as the list shows them.
std::vector<QStringList> listOf(Connection& c, qlonglong account);

// The contact table for entering a contact of the account: Account,
// ContactName, Email, Fax, MakeCall, Phone, SendEmail, SendFax, by name.
TableQuery entryTable(const QVariant& account);

// A row of the contact table (1-based position) as the list shows it.
QStringList shownAs(const Recordset& table, int position);
// The position (1-based) of the first contact of the table that the list
// shows as the row given; 0 when none does any more (another workstation
// changed or removed it).
int positionOf(const Recordset& table, const QStringList& shown);
// Deletes the account's contact that the list shows as the row given
// (throws DbError; one changed or removed meanwhile is refused).
void remove(Connection& c, qlonglong account, const QStringList& shown);

// What is refused when a contact to be changed is no longer as it was listed.
QString goneMessage();

// A phone or fax number as typed for a contact, checked as the account's
// are: empty, or the ten digits of a whole number, stored as
// "(619) 555-0147" whatever the punctuation typed; nullopt for anything else
// (a number cut short, letters, a mask's blanks).
std::optional<QString> phoneNumber(const QString& typed);

// What the contact window takes from its boxes besides the name and the
// email address (which are bound to the row as they are typed): the phone
// and fax numbers as typed and the three marks.
struct ContactEntry {
    QString phone, fax;
    bool makeCall = false, sendEmail = false, sendFax = false;
};
// A number of an entry that is refused, and why: "The phone number \"555\"
// is not complete: type its ten digits, as (619) 555-0147, or leave it
// empty."
struct NumberRefusal {
    enum Field { Phone, Fax } field;
    QString message;
};
// The first number of the entry that phoneNumber() refuses (the phone
// before the fax). listed is the contact edited as the list showed it
// (empty for a new contact): a number still as listed is kept as stored,
// whatever its form.
std::optional<NumberRefusal> refusedNumber(const ContactEntry& typed, const QStringList& listed);
// Stores the contact row being added or edited (its other columns as they
// were typed into it) with the entry's numbers in their stored form and its
// marks, in one transaction. A refused number (refusedNumber), a value its
// column cannot hold, or a contact changed or removed by another
// workstation since it was read throws DbError with nothing written; the
// row stays in the edit buffer for the caller to cancel.
void store(Recordset& table, const ContactEntry& typed, const QStringList& listed);

} // namespace th::contacts
