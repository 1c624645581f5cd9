#include "core/WorkDirectory.h"
#include "core/Schema.h"
#include "core/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace th {

namespace {
// The table every database of the program has; its absence means the schema
// was never made (or its making was cut short).
const QString kAccountTable = QStringLiteral("Account");
// Another user who can write the work directory or its database can change
// the settings the program obeys and the data it shows. Empty when the path
// is the user's alone (or not there).
QString refuseWritableByOthers(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const bool dir = S_ISDIR(st.st_mode);
    const QString what =
        dir ? QStringLiteral("The work directory") : QStringLiteral("The database");
    if (st.st_uid != ::getuid())
        return QStringLiteral("%1 %2 belongs to another user: it is not used. Use a directory of "
                              "your own.")
            .arg(what, path);
    // a group may share a file (the umask of user groups), never the directory
    const mode_t others = dir ? (S_IWGRP | S_IWOTH) : S_IWOTH;
    if ((st.st_mode & others) == 0)
        return {};
    return QStringLiteral("%1 %2 can be written by other users (mode %3): it is not used. Make "
                          "it yours alone with \"chmod %4 %2\" and start again.")
        .arg(what, path)
        .arg(QString::number(st.st_mode & 07777, 8).rightJustified(4, u'0'))
        .arg(dir ? QStringLiteral("go-w") : QStringLiteral("o-w"));
}

} // namespace

QString userWorkDirectory() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tallyhawk"));
}

QString prepareWorkDirectory(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.exists()) {
        const QString parent = info.absolutePath();
        if (!QDir().mkpath(parent) ||
            !QDir().mkdir(info.absoluteFilePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return QStringLiteral("The work directory %1 could not be made.").arg(dir);
    } else if (!info.isDir()) {
        return QStringLiteral("The work directory %1 is not a directory.").arg(dir);
    }
    if (const QString error = refuseWritableByOthers(info.absoluteFilePath()); !error.isEmpty())
        return error;
    Session s(dir);
    if (const QString error = s.SelectKind(); !error.isEmpty())
        return error;
    if (!s.UseMicrosoftAccess)
        return {}; // the server's database is set up by its administrator
    if (const QString error = refuseWritableByOthers(s.path(QStringLiteral("TALLYHAWK.db")));
        !error.isEmpty())
        return error;
    try {
        const auto c = Connection::open(ConnectionText::parse(s.GetConnectionString()), {}, true);
        if (!c->tableExists(kAccountTable))
            Schema::create(*c, true);
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

QString checkWorkDirectory(const QString& dir) {
    Session s(dir);
    try {
        const auto c = s.openWithoutLogon();
        if (!c->tableExists(kAccountTable))
            return QStringLiteral("The database of %1 holds no tables.").arg(dir);
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

} // namespace th
