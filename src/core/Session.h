#pragma once
// The process-wide state of a run: database kind and connection, the
// directories, the user and role, and the settings files they come from.
// Owned by the application for the whole run.

#include "core/SettingsFile.h"
#include "platform/db/Database.h"

#include <QString>

#include <memory>

namespace th {

class Session {
public:
    // The work directory holds the database file and the settings files.
    explicit Session(const QString& workDir);

    // ---- state
    bool UseMicrosoftAccess = true; // the embedded database file
    QString DBConnection;           // connection text of the shared connection
    QString DBDirectory;            // from database.ini, ends in a separator
    QString EditorDir;              // from Options.Dat, ends in a separator
    QString workDir;
    QString userName = QStringLiteral("Guest");
    QString currentRole = QStringLiteral("Collector");
    std::unique_ptr<Connection> connection; // the shared connection

    QString path(const QString& file) const; // a file of the work directory
    // The statements' dialect of the database kind DBType.dat chose.
    const Dialect& dialect() const;

    // ---- settings files
    // DBType.dat: "ACCESS" (or no file) is the embedded file, "POSTGRESQL"
    // the server named by Server.dat. Returns an error text for any other word.
    QString SelectKind();
    // Settings.ini: the user name; "Guest" when the file is missing.
    FirstLine LoadSettings();
    // Options.Dat into EditorDir; EditorDir is empty when it cannot be read.
    FirstLine LoadOptions();
    // Writes the directory (with a trailing separator) as Options.Dat;
    // returns the error's text, or an empty text.
    QString SaveOptions(const QString& dir);
    // database.ini into DBDirectory (unchanged when the file is missing).
    FirstLine SetDatabaseDirectory();
    // "&Set" of the database-location window: writes database.ini.
    QString StoreDatabaseDirectory(const QString& dir);

    // ---- connection
    // The embedded file in the work directory, or the server of Server.dat
    // (Host, Port, Database, User, SSLMode, SSLRootCert; never a password).
    // Throws DbError.
    QString GetConnectionString();
    // The server's connection text from Server.dat; empty when none is set or
    // the file is refused (another key, a password, a Provider), with the
    // reason in error.
    QString ServerConnectionString(QString* error = nullptr) const;
    // Opens the shared connection with DBConnection (throws DbError).
    void OpenConnection();
    // A connection of its own for a run without a user's log-on (the
    // unattended download, the start-up check): the kind from DBType.dat, a
    // PostgreSQL password only from libpq's password file. Sets DBConnection;
    // throws DbError.
    std::unique_ptr<Connection> openWithoutLogon();
    // The user and role the connection's history names as the writer.
    void signHistory(Connection& c) const;

    QString caption() const { return QStringLiteral("Account - ") + userName; }
};

} // namespace th
