// The per-user work directory: where it is, what its first start makes, and
// the start-up check of a work directory's database.

#include "core/Schema.h"
#include "core/WorkDirectory.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace th;
using namespace th::test;

namespace {

// Sets an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_was(qgetenv(name)), m_set(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv() {
        if (m_set)
            qputenv(m_name, m_was);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_was;
    bool m_set;
};

qint64 accounts(const QString& file) {
    ConnectionText t;
    t.kind = DbKind::Sqlite;
    t.dataSource = file;
    return Connection::open(t)->scalar(QStringLiteral("SELECT COUNT(*) FROM Account")).toLongLong();
}

} // namespace

class TestWorkDir : public QObject {
    Q_OBJECT
private slots:
    void location_data() {
        QTest::addColumn<QByteArray>("xdgDataHome"); // null: not set
        QTest::addColumn<QString>("expected");       // under the test's home
        QTest::newRow("XDG_DATA_HOME")
            << QByteArray("/elsewhere/data") << "/elsewhere/data/tallyhawk";
        QTest::newRow("not set") << QByteArray() << "HOME/.local/share/tallyhawk";
    }
    void location() {
        QFETCH(QByteArray, xdgDataHome);
        QFETCH(QString, expected);
        QTemporaryDir home;
        ScopedEnv h("HOME", home.path().toUtf8());
        ScopedEnv x("XDG_DATA_HOME", xdgDataHome);
        QCOMPARE(userWorkDirectory(), QString(expected).replace(u"HOME"_qs, home.path()));
    }

    // The first start makes the directory (and those above it), only its
    // owner may enter it, and an empty database with every table; later
    // starts keep what is there.
    void firstStart() {
        QTemporaryDir home;
        const QString dir = home.filePath(QStringLiteral("data/share/tallyhawk"));
        QCOMPARE(checkWorkDirectory(home.path()).isEmpty(), false);
        QCOMPARE(prepareWorkDirectory(dir), QString());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(dir).permissions() &
                     (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString db = QDir(dir).filePath(QStringLiteral("TALLYHAWK.db"));
        QCOMPARE(accounts(db), 0);
        QCOMPARE(checkWorkDirectory(dir), QString());

        ConnectionText t;
        t.kind = DbKind::Sqlite;
        t.dataSource = db;
        Connection::open(t)->exec(QStringLiteral("INSERT INTO Account (Account) VALUES (7)"));
        QCOMPARE(prepareWorkDirectory(dir), QString());
        QCOMPARE(accounts(db), 1);
    }

    // What the directory already holds decides: a database file without
    // tables (a first start cut short) gets them, a server's work directory
    // gets no file, and one that cannot be used says why.
    void existingDirectory_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");     // part of prepare's error; empty: none
        QTest::addColumn<bool>("databaseFile"); // TALLYHAWK.db there afterwards
        QTest::newRow("empty directory") << ""
                                         << "" << true;
        QTest::newRow("database without tables") << "bare"
                                                 << "" << true;
        QTest::newRow("server") << "server"
                                << "" << false;
        QTest::newRow("unknown kind") << "kind"
                                      << "unknown database kind" << false;
        QTest::newRow("a file") << "file"
                                << "is not a directory" << false;
        QTest::newRow("not a database") << "garbage"
                                        << "" << true;
    }
    void existingDirectory() {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        QFETCH(bool, databaseFile);
        QTemporaryDir home;
        QString dir = home.path();
        const QString db = QDir(dir).filePath(QStringLiteral("TALLYHAWK.db"));
        if (setup == u"bare") {
            ConnectionText t;
            t.kind = DbKind::Sqlite;
            t.dataSource = db;
            Connection::open(t, {}, true);
        }
        if (setup == u"server")
            writeFile(QDir(dir).filePath(QStringLiteral("DBType.dat")), "POSTGRESQL\n");
        if (setup == u"kind")
            writeFile(QDir(dir).filePath(QStringLiteral("DBType.dat")), "ORACLE\n");
        if (setup == u"file") {
            dir = QDir(dir).filePath(QStringLiteral("plain"));
            writeFile(dir, "x");
        }
        if (setup == u"garbage")
            writeFile(db, QByteArray(4096, 'x'));
        const QString result = prepareWorkDirectory(dir);
        if (setup == u"garbage") {
            // never written over: the error names the file
            QVERIFY2(result.contains(db), qPrintable(result));
            QFile f(db);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray(4096, 'x'));
            return;
        }
        if (error.isEmpty())
            QCOMPARE(result, QString());
        else
            QVERIFY2(result.contains(error), qPrintable(result));
        QCOMPARE(QFileInfo::exists(db), databaseFile);
        if (databaseFile)
            QCOMPARE(accounts(db), 0);
    }

    // A work directory or database that other users can write is refused,
    // with the command that mends it; a group may share the database file.
    void writableByOthers_data() {
        QTest::addColumn<bool>("directory"); // else the database file
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("error"); // empty: used
        QTest::newRow("directory 0777") << true << 0777 << "chmod go-w";
        QTest::newRow("directory 0770") << true << 0770 << "chmod go-w";
        QTest::newRow("directory 0755") << true << 0755 << "";
        QTest::newRow("database 0666") << false << 0666 << "chmod o-w";
        QTest::newRow("database 0664") << false << 0664 << "";
    }
    void writableByOthers() {
        QFETCH(bool, directory);
        QFETCH(int, mode);
        QFETCH(QString, error);
        QTemporaryDir home;
        const QString dir = home.filePath(QStringLiteral("tallyhawk"));
        QCOMPARE(prepareWorkDirectory(dir), QString());
        const QString path = directory ? dir : QDir(dir).filePath(QStringLiteral("TALLYHAWK.db"));
        QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        const QString result = prepareWorkDirectory(dir);
        if (error.isEmpty()) {
            QCOMPARE(result, QString());
            return;
        }
        QVERIFY2(result.contains(path) && result.contains(QStringLiteral("other users")) &&
                     result.contains(QStringLiteral("\"%1 %2\"").arg(error, path)),
                 qPrintable(result));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0700), 0);
    }

    // The check opens the database as the program does, on either kind.
    void check_data() { addKinds(); }
    void check() {
        TH_OPEN_DB(db);
        useWorkDir(db);
        QCOMPARE(prepareWorkDirectory(db.dir()), QString());
        QCOMPARE(checkWorkDirectory(db.dir()), QString());
        db.conn().exec(QStringLiteral("DROP TABLE Account"));
        QVERIFY(checkWorkDirectory(db.dir()).contains(QStringLiteral("holds no tables")));
    }
};

QTEST_GUILESS_MAIN(TestWorkDir)
#include "tst_workdir.moc"
