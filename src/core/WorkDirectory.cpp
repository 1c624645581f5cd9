#include "core/WorkDirectory.h"
#include "core/Schema.h"
#include "core/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace th {

namespace {
// The table every database of the program has; its absence means the schema
// was never made (or its making was cut short).
const QString kAccountTable = QStringLiteral("Account");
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
    Session s(dir);
    if (const QString error = s.SelectKind(); !error.isEmpty())
        return error;
    if (!s.UseMicrosoftAccess)
        return {}; // the server's database is set up by its administrator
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
