/*
 * Builds the About box lines from the version the build defines, Qt's runtime and build versions,
 * and a description of the session's connection text. databaseText parses that text and describes
 * either the SQLite file or the PostgreSQL database, host, port and user. Empty or unparsable
 * connection text gives "not connected".
 */
#include "utilities/About.h"
#include "core/Session.h"
#include "platform/db/Database.h"

#include <QtGlobal>

namespace th {

QString programVersion() {
    return QStringLiteral(TALLYHAWK_VERSION);
}

QString qtVersionText() {
    return QStringLiteral("Qt %1 (built with Qt %2)")
        .arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR));
}

QString databaseText(const Session& session) {
    // An empty connection text means no database was chosen.
    if (session.DBConnection.isEmpty())
        return QStringLiteral("Database: not connected");
    ConnectionText t;
    // A connection text that fails to parse is reported the same way as no connection.
    try {
        t = ConnectionText::parse(session.DBConnection);
    } catch (const DbError&) {
        return QStringLiteral("Database: not connected");
    }
    if (t.kind == DbKind::Sqlite)
        return QStringLiteral("Database: SQLite file %1").arg(t.dataSource);
    QString text =
        QStringLiteral("Database: PostgreSQL database %1 on %2:%3")
            .arg(t.database, t.host.isEmpty() ? QStringLiteral("the local server") : t.host)
            .arg(t.port);
    if (!t.user.isEmpty())
        text += QStringLiteral(", user %1").arg(t.user);
    return text;
}

QStringList aboutLines(const Session& session) {
    return {QStringLiteral("Version %1").arg(programVersion()), qtVersionText(),
            databaseText(session)};
}

} // namespace th
