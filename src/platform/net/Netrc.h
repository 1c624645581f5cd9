#pragma once
// The user's netrc file: where the mail and FTP passwords come from, so that
// none is ever stored by the program.

#include <QString>

#include <optional>

namespace th {

// The password of host and user in the user's netrc file ($NETRC, else
// ~/.netrc), if it has one: the first "machine" entry for the host (or the
// "default" entry) whose login is the user's or that names no login.
std::optional<QString> netrcPassword(const QString& host, const QString& user);

} // namespace th
