#pragma once
// What the fuzz targets share: a scratch directory of the process, files
// written into it, a database made once per process.

#include "core/Schema.h"
#include "platform/db/Database.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace th::fuzz {

// The process's scratch directory (in memory when /dev/shm is there).
inline const QTemporaryDir& scratch() {
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/tallyhawk-fuzz-XXXXXX")
                                       : QDir::tempPath() +
                                             QStringLiteral("/tallyhawk-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir;
}

inline QString scratchPath(const QString& name) {
    return scratch().filePath(name);
}

// Replaces the file with the bytes; aborts when it cannot (not the reader's fault).
inline QString writeScratch(const QString& name, const QByteArray& bytes) {
    const QString path = scratchPath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    return path;
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A SQLite database in the scratch directory, with every table of the system
// when schema is set; made on the first call.
inline Connection& database(bool schema) {
    static std::unique_ptr<Connection> c = [schema] {
        ConnectionText t;
        t.kind = DbKind::Sqlite;
        t.dataSource = scratchPath(QStringLiteral("TALLYHAWK.db"));
        auto conn = Connection::open(t, {}, true);
        if (schema)
            Schema::create(*conn);
        return conn;
    }();
    return *c;
}

} // namespace th::fuzz
