/*
 * Keeps one user's session settings as one-line files in a working directory: the database kind,
 * the user, the editor and database directories, and the server. dialect and GetConnectionString
 * read UseMicrosoftAccess, which SelectKind sets. OpenConnection and openWithoutLogon both name
 * the history's actor after the session's user and role.
 */
#include "core/Session.h"
#include "core/Schema.h"
#include "platform/db/Dialect.h"
#include "platform/db/History.h"
#include "platform/db/Logon.h"

#include <QDir>
#include <QRegularExpression>

namespace th {

Session::Session(const QString& dir) : workDir(QDir(dir).absolutePath()) {}

QString Session::path(const QString& file) const {
    return QDir(workDir).filePath(file);
}

const Dialect& Session::dialect() const {
    return Dialect::of(UseMicrosoftAccess ? DbKind::Sqlite : DbKind::Postgres);
}

QString Session::SelectKind() {
    const FirstLine kind = readFirstLine(path(QStringLiteral("DBType.dat")));
    // The file-based kind is chosen first, so a read failure or an unknown word still leaves that
    // kind chosen while the error is returned.
    UseMicrosoftAccess = true;
    if (kind.status == FirstLine::Failed)
        return kind.error;
    // The word is upper-cased, so "postgresql" and "Server" both choose the server.
    const QString word = kind.line.trimmed().toUpper();
    if (kind.status == FirstLine::Missing || word.isEmpty() || word == u"ACCESS")
        return {};
    if (word == u"POSTGRESQL" || word == u"SERVER") {
        UseMicrosoftAccess = false;
        return {};
    }
    return QStringLiteral("DBType.dat names an unknown database kind: %1").arg(kind.line);
}

FirstLine Session::LoadSettings() {
    FirstLine r = readFirstLine(path(QStringLiteral("Settings.ini")));
    // A failed read leaves userName as it was; only a missing file falls back to Guest.
    if (r.status == FirstLine::Ok)
        userName = r.line;
    else if (r.status == FirstLine::Missing)
        userName = QStringLiteral("Guest");
    return r;
}

FirstLine Session::LoadOptions() {
    FirstLine r = readFirstLine(path(QStringLiteral("Options.Dat")));
    EditorDir = r.status == FirstLine::Ok ? r.line : QString();
    return r;
}

QString Session::SaveOptions(const QString& dir) {
    const QString d = withTrailingSeparator(dir);
    const QString error = writeFirstLine(path(QStringLiteral("Options.Dat")), d);
    // EditorDir changes only after Options.Dat was written, so the two stay the same.
    if (error.isEmpty())
        EditorDir = d;
    return error;
}

FirstLine Session::SetDatabaseDirectory() {
    FirstLine r = readFirstLine(path(QStringLiteral("database.ini")));
    if (r.status == FirstLine::Ok)
        DBDirectory = withTrailingSeparator(r.line);
    return r;
}

QString Session::StoreDatabaseDirectory(const QString& dir) {
    const QString d = withTrailingSeparator(dir);
    const QString error = writeFirstLine(path(QStringLiteral("database.ini")), d);
    if (error.isEmpty())
        DBDirectory = d;
    return error;
}

QString Session::ServerConnectionString(QString* error) const {
    const FirstLine server = readFirstLine(path(QStringLiteral("Server.dat")));
    if (server.status != FirstLine::Ok) {
        if (error)
            *error = server.status == FirstLine::Missing
                         ? QStringLiteral("Server.dat, which names the database server, is "
                                          "missing.")
                         : server.error;
        return {};
    }
    // the kind of database is DBType.dat's choice alone
    static const QRegularExpression provider(QStringLiteral("(^|;)\\s*provider\\s*(=|;|$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // This matches a Provider key at the start or after a semicolon, as in "Host=db;Provider=x". A
    // key such as "MyProvider=" does not match.
    if (provider.match(server.line).hasMatch()) {
        if (error)
            *error = QStringLiteral("Server.dat: the database kind is chosen by DBType.dat; "
                                    "Server.dat takes no Provider key.");
        return {};
    }
    try {
        return ConnectionText::parseServer(server.line).toString();
    } catch (const DbError& e) {
        if (error)
            *error = QStringLiteral("Server.dat: %1").arg(e.message());
        return {};
    }
}

QString Session::GetConnectionString() {
    workDir = QDir(workDir).absolutePath();
    if (UseMicrosoftAccess) {
        ConnectionText t;
        t.kind = DbKind::Sqlite;
        // This kind needs no Server.dat; the database is TALLYHAWK.db in the working directory.
        t.dataSource = path(QStringLiteral("TALLYHAWK.db"));
        return t.toString();
    }
    QString error;
    const QString text = ServerConnectionString(&error);
    if (text.isEmpty())
        throw DbError(error);
    return text;
}

void Session::OpenConnection() {
    std::unique_ptr<Connection> c = openWithLogon(DBConnection);
    // a database of other tables than the program's is not worked on
    if (const QString problem = Schema::versionProblem(*c); !problem.isEmpty())
        throw DbError(problem);
    // connection is replaced only after the version check and the history signing succeed, so a
    // refused database keeps the old connection.
    signHistory(*c);
    connection = std::move(c);
}

std::unique_ptr<Connection> Session::openWithoutLogon() {
    // Unlike OpenConnection, this reads DBType.dat itself, skips the version check and hands the
    // connection to the caller.
    if (const QString error = SelectKind(); !error.isEmpty())
        throw DbError(error);
    DBConnection = GetConnectionString();
    std::unique_ptr<Connection> c = Connection::open(DBConnection);
    signHistory(*c);
    return c;
}

void Session::signHistory(Connection& c) const {
    // The actor is copied, changed and set back, so its other fields stay as they were.
    Actor a = c.history().actor();
    a.user = userName;
    a.role = currentRole;
    c.history().setActor(a);
}

} // namespace th
