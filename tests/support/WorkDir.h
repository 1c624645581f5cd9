#pragma once
// A work directory for a run of the workbench against a test database: the
// process's current directory, with the settings files that select it.

#include "support/TestDb.h"

#include <QDir>
#include <QFile>

namespace th::test {

inline void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Makes the test database the one the workbench finds at start-up.
inline void useWorkDir(const TestDb& db) {
    QVERIFY(QDir::setCurrent(db.dir()));
    const ConnectionText t = ConnectionText::parse(db.connectionText());
    if (t.kind == DbKind::Postgres) {
        writeFile(QStringLiteral("DBType.dat"), "POSTGRESQL\n");
        writeFile(QStringLiteral("Server.dat"),
                  QStringLiteral("Host=%1;Port=%2;Database=%3;User=%4;\n")
                      .arg(t.host)
                      .arg(t.port)
                      .arg(t.database, t.user)
                      .toUtf8());
    }
}

} // namespace th::test
