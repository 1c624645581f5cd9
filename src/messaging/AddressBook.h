#pragma once
// The address book of the compose window: the e-mail addresses of the
// accounts and of their contact people, searched by what the user types.

#include "platform/net/MailMessage.h"

#include <QList>
#include <QString>

namespace th {

class Connection;

namespace messaging {

// The addresses whose address or name (the account's company, the contact's
// name) contains the typed text, whatever the letter case, ordered by
// address, each address once, at most limit of them. An empty text lists the
// first addresses. Throws DbError.
QList<MailAddress> searchAddresses(Connection& c, const QString& typed, int limit = 200);

} // namespace messaging
} // namespace th
