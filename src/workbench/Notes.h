#pragma once
// The notes of an account: the codes offered, the text as stored, and the
// statements that read and add them. No windows here.

#include "platform/db/Database.h"

#include <QDateTime>
#include <QStringList>

namespace th::notes {

// The twelve note codes, in the order they are offered.
const QStringList& codes();
// A note text as stored: every apostrophe becomes a backtick.
QString CheckStringOnApostroph(const QString& text);

// The account's notes, newest first, then by code and text: Date, Code, Note.
ResultSet ofAccount(Connection& c, qlonglong account);
// Stores a note: the user's name, " - " and the text with backticks, at the
// minute of the time given.
void add(Connection& c, qlonglong account, const QString& user, const QString& code,
         const QString& text, const QDateTime& at);

} // namespace th::notes
