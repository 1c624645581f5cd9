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

} // namespace th::contacts
