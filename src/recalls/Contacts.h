#pragma once
// Contact people of an account: the list the contact window shows and the
// table a new contact is entered into. No windows here.

#include "platform/Database.h"
#include "platform/Recordset.h"

#include <QStringList>
#include <Qt>

#include <array>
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

} // namespace th::contacts
