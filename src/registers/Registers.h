#pragma once
// The daily-report recipients (MAILDATA.DAT), the placement register (a
// database file of its own holding PlacedAccounts) and the download logs
// (MMDDYY.FTP) of the work directory.

#include "admin/AccountAdmin.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace th::registers {

// ---- daily-report recipients

inline const QString RecipientsFile = QStringLiteral("MAILDATA.DAT");

struct Recipients {
    QString text;  // every line followed by CR LF; empty when unreadable
    QString error; // the file and why it could not be read; empty when it was
};
// Reads the recipients line by line. Empty lines at the end of the file are
// left out: saving adds a line break after the text, and the list must stay
// the same however often it is saved.
Recipients readRecipients(const QString& path);
// Replaces the file with the text (its lines ended by CR LF whatever breaks
// it was typed with) followed by one CR LF. Returns the error's text, or an
// empty text. The error names the file.
QString writeRecipients(const QString& path, const QString& text);

// ---- the placement register

// The one-line settings file naming the register's database file.
inline const QString RegisterSettingsFile = QStringLiteral("Register.dat");
// Where the register is: the file named on the first line of Register.dat
// in the work directory (relative to the work directory), else Register.db
// there.
struct RegisterFile {
    QString path;
    bool named = false; // named in Register.dat: it must be there already
    QString error;      // Register.dat is there but cannot be read
};
RegisterFile registerFile(const QString& workDir);
// Opens the register (SQLite) with its PlacedAccounts table. The default
// file is made when missing; a file named in Register.dat that is not there
// (a mistyped path) is refused with a message naming it, and nothing is
// made. Throws DbError.
std::unique_ptr<Connection> openRegister(const RegisterFile& file);
// Opens the register file, making it when missing.
std::unique_ptr<Connection> openRegister(const QString& path);
// The columns of PlacedAccounts, in the table's order.
QStringList placementColumns();
// Every placement, in PlacedDate order, for an updatable list.
TableQuery placements();
// Writes the placement added or edited in the list of placements(), in one
// transaction of the register. A value its column cannot hold, or a
// placement changed or removed meanwhile, throws DbError with nothing
// written.
void storePlacement(Recordset& placements);
// Deletes the list's current placement in one transaction (throws DbError:
// none current, or changed or removed meanwhile).
void removePlacement(Recordset& placements);
// The first placement (PlacedDate order) as the new-account window takes
// it; nullopt when the register is empty (throws DbError).
std::optional<admin::AccountEntry> firstPlacement(Connection& c);

// ---- the download logs

// The day a download log is named for ("082704.FTP": 27 August 2004, the
// two-digit year read as everywhere in the program); invalid for a name
// that is no log's.
QDate logDay(const QString& fileName, const QDate& today);
// The download logs of the folder, newest day first.
QStringList downloadLogs(const QString& dir, const QDate& today);
// A log's text (lines as written); the error's text in error otherwise.
QString readLog(const QString& path, QString* error);

} // namespace th::registers
