// The command line of tallyhawk-db: usage errors, failures, exit codes, and
// the commands run end to end by the program itself.

#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "tools/DbTool.h"

#include "core/Schema.h"
#include "core/Session.h"
#include "ledger/Ledger.h"
#include "platform/db/History.h"
#include "platform/format/Clock.h"

#include "core/Passwords.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace th;
using namespace th::tools;

namespace {

// Result of one call of the tool: its exit code and everything it wrote to standard output and
// standard error. Both run and runProgram return it, so a test checks the same three fields
// whether the tool ran in this process or as a program.
struct Run {
    int code;
    QString out;
    QString err;
};

// Calls runCommandLine inside this process, with both streams writing into strings. Nothing is
// spawned, so a test's own open Connection sees what the command changed right after the call.
Run run(const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = runCommandLine(args, o, e);
    return {code, out, err};
}

// Starts the built program named by TALLYHAWK_DB_TOOL and writes input to its standard input. It
// then closes that channel, so a command reading a password gets end of file instead of waiting
// forever.
Run runProgram(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(TALLYHAWK_DB_TOOL), args);
    p.write(input);
    p.closeWriteChannel();
    // The limit is 120000 ms. A run that outlasts it is reported as code -1 with "did not finish"
    // on standard error.
    if (!p.waitForFinished(120000))
        return {-1, {}, QStringLiteral("did not finish")};
    // The exit code only counts for a normal exit; a crash is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows its case is run
// with. m_home holds the directory the process was in when the object was built.
class TestDbTool : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    // Runs after every case and returns to that starting directory, so a case that moved the
    // current directory does not change where the next one resolves its paths.
    void cleanup() { QDir::setCurrent(m_home); }

    // A database of the first schema (the ledger's checks without their key
    // ID, no versions kept): the program refuses it and writes nothing;
    // migrate brings it up to date with its rows, once; the ledger opens.
    // A database newer than the program is refused by both.
    void migrate_data() { test::addKinds(); }
    void migrate() {
        // Opens the database for the row's kind. c is its live connection, which every later step
        // reads through.
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        // Dropping SchemaVersion and re-creating GreenBook without its ID column brings back the
        // first schema, so versionOf reports 0 below.
        c.exec(QStringLiteral("DROP TABLE SchemaVersion"));
        c.exec(QStringLiteral("DROP TABLE GreenBook"));
        c.exec(QStringLiteral(
            "CREATE TABLE GreenBook (DateReceived DATE, AccountNumber TEXT, AccountName TEXT, "
            "CheckNo TEXT, CheckAmount NUMERIC(12,2), LInitial TEXT, ProcessDate DATE, "
            "PInitial TEXT, BatchNumber TEXT, SplitCheck VARCHAR(1))"));
        // The check numbers are stored out of numeric order, so the later ID comparison shows that
        // keys follow storage order, not check number.
        for (const char* check : {"300", "100", "200"})
            c.exec(QStringLiteral("INSERT INTO GreenBook (DateReceived, AccountNumber, "
                                  "AccountName, CheckNo, CheckAmount) VALUES ('2026-12-01', "
                                  "'7', 'Acme', ?, 12.5)"),
                   {QString::fromLatin1(check)});
        QCOMPARE(Schema::versionOf(c), 0);

        // Sets up the work directory for db. The Session built in refused opens from
        // QDir::currentPath(), as the application does.
        test::useWorkDir(db);
        // Opens a Session the way the application would. It returns the DbError message when
        // opening is refused and an empty string when it opens. It is rebuilt on every call, so
        // each call sees the schema as it is at that moment.
        const auto refused = [] {
            Session s(QDir::currentPath());
            s.SelectKind();
            s.DBConnection = s.GetConnectionString();
            try {
                s.OpenConnection();
            } catch (const DbError& e) {
                return e.message();
            }
            return QString();
        };
        // The refusal must point the user to the migrate command. The second call only supplies
        // the text shown on failure.
        QVERIFY2(refused().contains(QStringLiteral("tallyhawk-db migrate")), qPrintable(refused()));
        // A refused open must leave the database untouched, not even creating SchemaVersion.
        QVERIFY(!c.tableExists(QStringLiteral("SchemaVersion"))); // nothing written

        const QStringList args{QStringLiteral("migrate"), QStringLiteral("--db"),
                               db.connectionText()};
        Run r = run(args);
        QVERIFY2(r.code == ExitSuccess, qPrintable(r.err));
        // Exactly one migration runs on a version-0 database.
        QVERIFY2(r.out.contains(QStringLiteral("Migration 1 applied")), qPrintable(r.out));
        QCOMPARE(Schema::versionOf(c), Schema::current());
        // An empty message means the application now opens the migrated database.
        QCOMPARE(refused(), QString());
        // the rows kept, each with a key of its own, in the order they were stored
        const ResultSet rows =
            c.query(QStringLiteral("SELECT CheckNo, ID FROM GreenBook ORDER BY ID"));
        // All three rows survive the rebuild of GreenBook.
        QCOMPARE(rows.rows.size(), size_t(3));
        // The first row by ID is check 300 and the third is check 200, the order they were
        // inserted. Row 0's ID being below row 1's shows each row got its own rising key.
        QCOMPARE(rows.rows[0][0].toString(), QStringLiteral("300"));
        QCOMPARE(rows.rows[2][0].toString(), QStringLiteral("200"));
        QVERIFY(rows.rows[0][1].toLongLong() < rows.rows[1][1].toLongLong());
        // The ledger code itself accepts the migrated table and counts its three rows.
        const auto ledger = ledger::openLedger(c);
        QCOMPARE(ledger->recordCount(), 3);
        // a second run has nothing to do
        r = run(args);
        QCOMPARE(r.code, ExitSuccess);
        // A second migrate still succeeds and reports the database as already current.
        QVERIFY2(r.out.contains(QStringLiteral("already")), qPrintable(r.out));
        // SchemaVersion holds one row per applied version, so a count equal to Schema::current()
        // shows the second run recorded nothing twice.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM SchemaVersion")).toInt(),
                 Schema::current());

        // a database of a newer program
        c.exec(QStringLiteral("INSERT INTO SchemaVersion (Version, Note) VALUES (99, 'later')"));
        // A version row of 99 is above anything the program knows, so Session refuses it and names
        // the version.
        QVERIFY(refused().contains(QStringLiteral("version 99")));
        r = run(args);
        // migrate also refuses such a database instead of trying to change it.
        QCOMPARE(r.code, ExitFailure);
        QVERIFY(r.err.contains(QStringLiteral("version 99")));
    }

    // The history verified, then cut: the rows before the day written out
    // and removed, the chains still holding, the cut recorded; a broken
    // chain refused with nothing written or removed.
    void historyKept_data() { test::addKinds(); }
    void historyKept() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        // A fixed clock makes the ChangeLog stamps known. The scope guard puts the real clock back
        // even when a QVERIFY returns early.
        FixedClock clk(QDateTime(QDate(2026, 11, 30), QTime(17, 0)));
        setClock(&clk);
        const auto restore = qScopeGuard([] { setClock(nullptr); });
        // Account 1 is inserted without a history record; only the later Company changes enter the
        // chain.
        c.exec(QStringLiteral("INSERT INTO Account (Account, Balance) VALUES (1, 0)"));
        // Updates Company and records the matching history row in one transaction, so the change
        // and its chain entry commit together.
        const auto change = [&c](const QString& to) {
            Transaction t(c);
            c.exec(QStringLiteral("UPDATE Account SET Company = ? WHERE Account = 1"), {to});
            c.history().record({QStringLiteral("Account"),
                                QStringLiteral("1"),
                                QStringLiteral("Company"),
                                {},
                                to,
                                ChangeOp::Update,
                                1});
            t.commit();
        };
        change(QStringLiteral("1"));
        // This value holds a comma and double quotes so the export's CSV quoting can be checked.
        change(QStringLiteral("2, \"two\""));
        // Moving the clock to the cut day makes the third change fall on or after it, so the cut
        // keeps it.
        clk.set(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
        change(QStringLiteral("3"));
        const QString db2 = db.connectionText();
        const QString file = db.dir() + QStringLiteral("/old.csv");
        const QStringList verify{QStringLiteral("verify-history"), QStringLiteral("--db"), db2};
        // Not const: index 4, the --before value, is replaced for the broken-chain run below.
        QStringList cut{QStringLiteral("history"),
                        QStringLiteral("--db"),
                        db2,
                        QStringLiteral("--before"),
                        QStringLiteral("2026-12-01"),
                        QStringLiteral("--export"),
                        file};
        // The chain must verify before the cut, or a later failure could not be laid on the cut.
        QCOMPARE(run(verify).code, int(ExitSuccess));

        Run r = run(cut);
        QVERIFY2(r.code == ExitSuccess, qPrintable(r.err));
        // The two changes made on the day before are older than the cut; both are in the single
        // chain of account 1.
        QVERIFY2(
            r.out.startsWith(QStringLiteral("2 history rows older than 2026-12-01 of 1 chains")),
            qPrintable(r.out));
        QFile out(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = out.readAll().split('\n');
        // The file ends in a newline, so splitting on newlines gives the header, two rows and one
        // empty last element: four.
        QCOMPARE(lines.size(), 4); // the titles, two rows, the end
        // The export begins with the UTF-8 byte order mark, then the header.
        QVERIFY(lines[0].startsWith("\xEF\xBB\xBFID,Chain,Seq,Stamp,"));
        // The second exported row carries the quoted value: the field is wrapped in quotes and
        // each inner quote is doubled.
        QVERIFY2(lines[2].contains(",update,1,") && lines[2].contains("\"2, \"\"two\"\"\""),
                 lines[2].constData());
        // The chains file is written beside the export, named after it with -chains added.
        QVERIFY(QFile::exists(db.dir() + QStringLiteral("/old-chains.csv")));
        // the day's row and the cut's own record stay, and the chains hold
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM ChangeLog WHERE Stamp < ?"),
                          {QDateTime(QDate(2026, 12, 1), QTime(0, 0))})
                     .toInt(),
                 0);
        // The cut leaves one summary row on ChangeLog itself.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM ChangeLog WHERE Operation = "
                                         "'summary' AND TableName = 'ChangeLog'"))
                     .toInt(),
                 1);
        r = run(verify);
        QVERIFY2(r.code == ExitSuccess, qPrintable(r.err));
        // A change after the cut must link onto the shortened chain and still verify.
        change(QStringLiteral("4")); // the chain goes on from its cut
        QCOMPARE(run(verify).code, int(ExitSuccess));

        // a broken chain: refused, nothing written or removed
        QFile::remove(file);
        // The row count before tampering, compared after the refused cut to show nothing was
        // deleted.
        const qint64 rows = c.scalar(QStringLiteral("SELECT count(*) FROM ChangeLog")).toLongLong();
        // Editing a stored value in place, without going through history, breaks the chain.
        c.exec(QStringLiteral("UPDATE ChangeLog SET NewValue = '99' WHERE NewValue = '3'"));
        r = run(verify);
        QCOMPARE(r.code, int(ExitFailure));
        QVERIFY2(r.err.contains(QStringLiteral("was changed")), qPrintable(r.err));
        // The clock and the --before value move past the tampered row, so this cut would otherwise
        // cover it.
        clk.set(QDateTime(QDate(2026, 12, 3), QTime(8, 0)));
        cut[4] = QStringLiteral("2026-12-02");
        r = run(QStringList(cut));
        QCOMPARE(r.code, int(ExitFailure));
        // The cut verifies first and stops on the broken chain, saying nothing was removed.
        QVERIFY2(r.err.contains(QStringLiteral("nothing was removed")), qPrintable(r.err));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM ChangeLog")).toLongLong(), rows);
    }

    // The default layout of the invoice records, written once: a layout
    // already there is kept.
    void layout() {
        // Runs the built program with empty input; the layout file is written into the --work
        // directory.
        QTemporaryDir dir;
        const QStringList args{QStringLiteral("layout"), QStringLiteral("--work"), dir.path()};
        QCOMPARE(runProgram(args, "").code, int(ExitSuccess));
        QFile f(dir.filePath(QStringLiteral("QxInvoice.layout")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The default layout names TotalCharge.
        QVERIFY(f.readAll().contains("TotalCharge"));
        f.close();
        // Replacing the file with our own text lets the next run show that an existing layout is
        // left byte for byte.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Mine 382 text\n");
        f.close();
        QCOMPARE(runProgram(args, "").code, int(ExitSuccess));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Mine 382 text\n"));
        // Without --work the command is a usage error.
        QCOMPARE(runProgram({QStringLiteral("layout")}, "").code, int(ExitUsage));
    }

    void passwd() {
        QTemporaryDir dir;
        // Only user and work directory; each call below adds a role or not.
        const QStringList ada{QStringLiteral("passwd"), QStringLiteral("--work"), dir.path(),
                              QStringLiteral("--user"), QStringLiteral("Ada")};
        // a new user needs a role; the password comes from standard input
        QCOMPARE(runProgram(ada, "secret12\n").code, int(ExitUsage));
        // An unknown role name is also a usage error.
        QCOMPARE(runProgram(ada + QStringList{QStringLiteral("--role"), QStringLiteral("Root")},
                            "secret12\n")
                     .code,
                 int(ExitUsage));
        // Empty standard input gives no password, which is a failure, not a usage error.
        QCOMPARE(
            runProgram(ada + QStringList{QStringLiteral("--role"), QStringLiteral("administrator")},
                       "")
                .code,
            int(ExitFailure));
        // fewer than 8 characters are refused, and the file is not made
        const Run shortOne =
            runProgram(ada + QStringList{QStringLiteral("--role"), QStringLiteral("administrator")},
                       "secret1\n");
        QCOMPARE(shortOne.code, int(ExitFailure));
        QVERIFY2(shortOne.err.contains(QStringLiteral("A password needs at least 8 characters.")),
                 qPrintable(shortOne.err));
        // The refused short password must not create Password.dat.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Password.dat"))));
        QCOMPARE(
            runProgram(ada + QStringList{QStringLiteral("--role"), QStringLiteral("administrator")},
                       "secret12\n")
                .code,
            int(ExitSuccess));
        // A password change for an existing user needs no --role, and the stored role stays.
        QCOMPARE(runProgram(ada, "changed!\r\n").code, int(ExitSuccess)); // keeps the role
        // eight characters, however many bytes they take
        QCOMPARE(runProgram(ada, "caf\xc3\xa9 \xc3\xa0"
                                 "7\n")
                     .code,
                 int(ExitFailure));
        QCOMPARE(runProgram(ada, "caf\xc3\xa9 \xc3\xa0"
                                 "78\n")
                     .code,
                 int(ExitSuccess));
        // A refused change leaves the previously stored password in place.
        QCOMPARE(runProgram(ada, "short\n").code, int(ExitFailure)); // the password stays
        // An empty load() result means the file parsed without error.
        Passwords p(dir.filePath(QStringLiteral("Password.dat")));
        QVERIFY(p.load().isEmpty());
        // The lower-case name finds the user created as Ada. The role comes back as Administrator
        // although it was given in lower case.
        QCOMPARE(p.check(QStringLiteral("ada"), QString::fromUtf8("caf\xc3\xa9 \xc3\xa0"
                                                                  "78")),
                 std::optional<QString>(QStringLiteral("Administrator")));
        // The first password no longer matches after the changes.
        QCOMPARE(p.check(QStringLiteral("ada"), QStringLiteral("secret12")), std::nullopt);
    }

    // A password change keeps the role; --role naming another changes it and
    // says so; the last administrator keeps the role, and the password too.
    void passwdRoles() {
        QTemporaryDir dir;
        // Appends the newline the tool reads up to, and passes --role only when one is given.
        auto passwd = [&](const QString& user, const QString& role, const QByteArray& password) {
            QStringList args{QStringLiteral("passwd"), QStringLiteral("--work"), dir.path(),
                             QStringLiteral("--user"), user};
            if (!role.isEmpty())
                args << QStringLiteral("--role") << role;
            return runProgram(args, password + '\n');
        };
        QCOMPARE(passwd(QStringLiteral("ada"), QStringLiteral("Administrator"), "ada's pw").code,
                 int(ExitSuccess));
        QCOMPARE(passwd(QStringLiteral("pat"), QStringLiteral("Collector"), "pat's pw").code,
                 int(ExitSuccess));
        // Pat and collector differ from the stored pat and Collector only in case. That counts as
        // the same user and role, so no role change is announced.
        Run r = passwd(QStringLiteral("Pat"), QStringLiteral("collector"), "same role");
        QCOMPARE(r.code, int(ExitSuccess));
        QVERIFY2(!r.out.contains(QStringLiteral("Role of")), qPrintable(r.out));
        r = passwd(QStringLiteral("pat"), QStringLiteral("supervisor"), "new password");
        QCOMPARE(r.code, int(ExitSuccess));
        // The message uses the stored user name and the stored spellings of both roles.
        QVERIFY2(
            r.out.startsWith(QStringLiteral("Role of pat changed from Collector to Supervisor.\n")),
            qPrintable(r.out));
        // ada is the only administrator, so moving her to Collector is refused. The check below
        // shows her old password still works.
        r = passwd(QStringLiteral("ada"), QStringLiteral("Collector"), "demoted!");
        QCOMPARE(r.code, int(ExitFailure));
        QVERIFY2(r.err.contains(QStringLiteral("At least one administrator must remain.")),
                 qPrintable(r.err));
        Passwords p(dir.filePath(QStringLiteral("Password.dat")));
        QVERIFY(p.load().isEmpty());
        // pat carries both the new password and the new role.
        QCOMPARE(p.check(QStringLiteral("pat"), QStringLiteral("new password")),
                 std::optional<QString>(QStringLiteral("Supervisor")));
        QCOMPARE(p.check(QStringLiteral("ada"), QStringLiteral("ada's pw")),
                 std::optional<QString>(QStringLiteral("Administrator")));
    }

    // A symbolic link at the place of Password.dat is neither followed nor
    // replaced.
    void passwdRefusesLinks_data() {
        // One row points the link at an existing file; the other points it at a name that does not
        // exist.
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to a file") << true;
        QTest::newRow("dangling link") << false;
    }
    void passwdRefusesLinks() {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Password.dat"));
        const QString target = dir.filePath(QStringLiteral("target.dat"));
        // One user line in the tab-separated form Password.dat holds, used as the target's
        // content.
        const QByteArray content =
            "ada\tAdministrator\t$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\n";
        if (targetExists) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Password.dat becomes a symbolic link to target.dat whether or not the target exists.
        QVERIFY(QFile::link(target, path));
        // Both an existing user and a new user with a role are refused the same way.
        for (const QStringList& who : {QStringList{QStringLiteral("ada")},
                                       QStringList{QStringLiteral("kim"), QStringLiteral("--role"),
                                                   QStringLiteral("Collector")}}) {
            const Run r = runProgram(QStringList{QStringLiteral("passwd"), QStringLiteral("--work"),
                                                 dir.path(), QStringLiteral("--user")} +
                                         who,
                                     "secret12\n");
            QCOMPARE(r.code, int(ExitFailure));
            QVERIFY2(r.err.contains(path + QStringLiteral(" is a symbolic link")),
                     qPrintable(r.err));
        }
        // The link is still a link afterwards, not replaced by a regular file.
        QVERIFY(QFileInfo(path).isSymLink());
        QFile f(target);
        // In the dangling case the tool must not have created the target through the link.
        QCOMPARE(f.exists(), targetExists);
        if (targetExists) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            // An existing target keeps exactly its old content.
            QCOMPARE(f.readAll(), content);
        }
    }

    // Two writers at once: the second waits for the lock, then reads the
    // file again and keeps what the first one wrote.
    void passwdWaitsForTheLock() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Password.dat"));
        // Ends with --user so each run only appends the name.
        const QStringList passwd{
            QStringLiteral("passwd"), QStringLiteral("--work"),    dir.path(),
            QStringLiteral("--role"), QStringLiteral("Collector"), QStringLiteral("--user")};
        // ada is created first so Password.dat exists before the lock is taken.
        QCOMPARE(runProgram(passwd + QStringList{QStringLiteral("ada")}, "ada's pw\n").code,
                 int(ExitSuccess));
        // Takes Password.dat.lock, the lock file beside Password.dat, with an exclusive flock
        // before the tool starts. The tool therefore finds it held.
        int lock = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0);
        // Closes the descriptor if the test returns early. lock is set to -1 after the manual
        // close so the guard does not close it twice.
        const auto unlock = qScopeGuard([&] {
            if (lock >= 0)
                ::close(lock);
        });
        QCOMPARE(::flock(lock, LOCK_EX), 0);
        QProcess tool;
        tool.start(QStringLiteral(TALLYHAWK_DB_TOOL), passwd + QStringList{QStringLiteral("kim")});
        tool.write("kim's pw\n");
        tool.closeWriteChannel();
        // Still running after 1500 ms is taken as the tool blocking on the lock.
        QVERIFY(!tool.waitForFinished(1500)); // it waits for the lock
        {
            // While the lock is held, lee is appended directly. The tool keeps lee only if it
            // reads the file after it gets the lock.
            QFile f(path); // the holder of the lock adds a user meanwhile
            QVERIFY(f.open(QIODevice::Append));
            f.write("lee\tCollector\t$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\n");
        }
        ::close(lock);
        lock = -1;
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), int(ExitSuccess));
        Passwords p(path);
        QVERIFY(p.load().isEmpty());
        // Three users means ada, lee and the newly added kim are all present.
        QCOMPARE(p.users().size(), size_t(3));
        QVERIFY(p.check(QStringLiteral("kim"), QStringLiteral("kim's pw")).has_value());
        QVERIFY(p.find(QStringLiteral("lee")));
    }

    // DB in a row stands for a file in the case's temporary directory. Some messages are only a
    // part of the full text, since the check is contains.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList{} << "No command given.";
        QTest::newRow("unknown command") << QStringList{"drop"} << "Unknown command \"drop\".";
        QTest::newRow("no database")
            << QStringList{"create"} << "The command create needs the option --db.";
        QTest::newRow("option without value")
            << QStringList{"create", "--db"} << "The option --db needs a value.";
        QTest::newRow("empty value")
            << QStringList{"create", "--db="} << "The option --db needs a value.";
        QTest::newRow("option of another command")
            << QStringList{"create", "--db", "DB", "--accounts", "5"}
            << "The command create takes no option --accounts.";
        QTest::newRow("stray argument")
            << QStringList{"create", "--db", "DB", "again"} << "Unexpected argument \"again\".";
        QTest::newRow("no account count")
            << QStringList{"sample", "--db", "DB"} << "needs the option --accounts";
        QTest::newRow("no accounts")
            << QStringList{"sample", "--db", "DB", "--accounts", "0"}
            << "The option --accounts takes a whole number from 1 to 100000000.";
        QTest::newRow("accounts in words")
            << QStringList{"sample", "--db", "DB", "--accounts", "ten"} << "--accounts takes";
        QTest::newRow("negative notes")
            << QStringList{"sample", "--db", "DB", "--accounts", "5", "--notes", "-1"}
            << "--notes takes a whole number from 0 to 1000";
        QTest::newRow("seed in words")
            << QStringList{"sample", "--db", "DB", "--accounts", "5", "--seed", "x"}
            << "--seed takes a whole number";
        QTest::newRow("base date not ISO")
            << QStringList{"sample", "--db", "DB", "--accounts", "5", "--base-date", "6/28/2024"}
            << "The option --base-date takes a date such as 2024-06-28.";
        // The --name=value form is counted the same as the two-word form when options repeat.
        QTest::newRow("option twice")
            << QStringList{"sample", "--db=DB", "--accounts=5", "--accounts=6"}
            << "The option --accounts is given twice.";
        QTest::newRow("load without file")
            << QStringList{"load-csv", "--db", "DB", "--table", "Account"}
            << "needs the option --file";
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Replaces the substring DB in every argument. The match is case-sensitive, so --db stays
        // and --db=DB becomes --db= followed by the path.
        args.replaceInStrings(QStringLiteral("DB"), dir.filePath(QStringLiteral("t.db")));
        const Run r = run(args);
        QCOMPARE(r.code, int(ExitUsage));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Every usage error also prints the usage text, on standard error only.
        QVERIFY(r.err.contains(QStringLiteral("Usage: tallyhawk-db COMMAND")));
        QVERIFY(r.out.isEmpty());
        // Argument errors are found before any database file is made.
        QVERIFY(QDir(dir.path()).isEmpty()); // nothing was made
    }

    void help_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
        // Help after a command also prints the full help.
        QTest::newRow("command --help") << QStringList{"sample", "--help"};
    }
    void help() {
        QFETCH(QStringList, args);
        const Run r = run(args);
        QCOMPARE(r.code, int(ExitSuccess));
        // Help goes to standard output and lists load-csv with its options.
        QVERIFY(r.out.contains(QStringLiteral("load-csv  --db DB --table TABLE --file FILE.csv")));
        QVERIFY(r.err.isEmpty());
    }

    void failures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("load into a missing file")
            << QStringList{"load-csv", "--db",   "DIR/none.db", "--table",
                           "Account",  "--file", "DIR/a.csv"}
            << "Could not find file";
        // A connection text holding a password is refused before anything is opened.
        QTest::newRow("password in the connection text")
            << QStringList{"create", "--db",
                           "Provider=SQLite;Data Source=DIR/x.db;Password=secret;"}
            << "must not hold a password";
        QTest::newRow("unknown provider")
            << QStringList{"create", "--db", "Provider=Jet;Data Source=DIR/x.mdb;"}
            << "Unknown database provider";
        QTest::newRow("missing CSV file")
            << QStringList{"load-csv", "--db",   "DIR/made.db", "--table",
                           "Account",  "--file", "DIR/none.csv"}
            << "Cannot read";
        // made.db is created by every case before its row runs, so create on it again fails.
        QTest::newRow("schema twice") << QStringList{"create", "--db", "DIR/made.db"}
                                      << "The database already has the tables.";
    }
    void failures() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Every row starts from made.db holding the tables, which the load-csv rows rely on.
        QCOMPARE(run({QStringLiteral("create"), QStringLiteral("--db"),
                      dir.filePath(QStringLiteral("made.db"))})
                     .code,
                 int(ExitSuccess));
        args.replaceInStrings(QStringLiteral("DIR"), dir.path());
        const Run r = run(args);
        QCOMPARE(r.code, int(ExitFailure));
        // Failures carry the program-name prefix and, unlike usage errors, no usage text.
        QVERIFY2(r.err.startsWith(QStringLiteral("tallyhawk-db: ")), qPrintable(r.err));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("Usage:")));
        // A failed load must not create the database it names.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.db"))));
    }

    // The program itself, on a plain file path: sample, then a CSV load that
    // fails on its bad rows and one that succeeds.
    void program() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("TALLYHAWK.db"));
        // Runs the built program. With --notes 2 on 25 accounts, 50 notes are expected.
        Run r = runProgram({QStringLiteral("sample"), QStringLiteral("--db"), db,
                            QStringLiteral("--accounts"), QStringLiteral("25"),
                            QStringLiteral("--notes"), QStringLiteral("2"),
                            QStringLiteral("--base-date"), QStringLiteral("2031-02-14")});
        QCOMPARE(r.code, 0);
        // No --seed was given, so the summary reports seed 1.
        QVERIFY2(
            r.out.contains(QStringLiteral("25 accounts, 50 notes, seed 1, dated from 2031-02-14")),
            qPrintable(r.out));
        // Progress for each table goes to standard error.
        QVERIFY2(r.err.contains(QStringLiteral("Notes: 50 rows")), qPrintable(r.err));

        const QString csv = dir.filePath(QStringLiteral("collectors.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("COLID,CollectorName\nZZ,ZELDA ZIMMER\nTOOLONG,X\nYY,\"YVES \"\"Y\"\" YU\"\n");
        f.close();
        const QStringList load{
            QStringLiteral("load-csv"),   QStringLiteral("--db"),   db, QStringLiteral("--table"),
            QStringLiteral("collectors"), QStringLiteral("--file"), csv};
        r = runProgram(load);
        // One bad row fails the whole load with code 1. The message says nothing was loaded, not
        // even the good rows.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(csv + QStringLiteral(": line 3: COLID: \"TOOLONG\" is longer "
                                                     "than 3 characters")),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("1 bad row; nothing was loaded into collectors.")),
                 qPrintable(r.err));

        // The same file without the bad row.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("COLID,CollectorName\nZZ,ZELDA ZIMMER\nYY,\"YVES \"\"Y\"\" YU\"\n");
        f.close();
        r = runProgram(load);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Loaded 2 rows into collectors.\n"));
        auto c = openDatabase(db, false);
        QCOMPARE(c->scalar(QStringLiteral("SELECT CollectorName FROM Collectors WHERE COLID = ?"),
                           {QStringLiteral("YY")})
                     .toString(),
                 QStringLiteral("YVES \"Y\" YU"));
        // Two loaded rows make twelve, so sample had already put ten collectors in.
        QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM Collectors")).toInt(), 12);
    }

    // Records that are not UTF-8 load as Latin-1, and the load names them.
    void latin1Records_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("message");
        QTest::newRow("one") << 1 << "1 record is not UTF-8 and was read as Latin-1: line 2.\n";
        QTest::newRow("the first ten and a count")
            << 12
            << "12 records are not UTF-8 and were read as Latin-1: lines 2, 3, 4, 5, 6, 7, 8, 9, "
               "10, 11 and 2 more.\n";
    }
    void latin1Records() {
        QFETCH(int, records);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("t.db"));
        QCOMPARE(run({QStringLiteral("create"), QStringLiteral("--db"), db}).code,
                 int(ExitSuccess));
        const QString csv = dir.filePath(QStringLiteral("a.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Account,Company\n");
        // Each record holds byte E9 with no continuation byte, which is not valid UTF-8.
        for (int i = 1; i <= records; ++i)
            f.write(QByteArray::number(i) + ",Jos\xE9\n");
        // A last record in valid UTF-8 shows the choice is made per record: this one still loads
        // as UTF-8.
        f.write("99,Z\xC3\xBCrich\n");
        f.close();
        const Run r =
            run({QStringLiteral("load-csv"), QStringLiteral("--db"), db, QStringLiteral("--table"),
                 QStringLiteral("Account"), QStringLiteral("--file"), csv});
        QCOMPARE(r.code, int(ExitSuccess));
        // The Latin-1 records plus the UTF-8 one all load, records + 1 rows.
        QCOMPARE(r.out, QStringLiteral("Loaded %1 rows into Account.\n").arg(records + 1));
        // Standard error holds only the file name and the Latin-1 note.
        QCOMPARE(r.err, csv + QStringLiteral(": ") + message);
        auto c = openDatabase(db, false);
        QCOMPARE(c->scalar(QStringLiteral("SELECT Company FROM Account WHERE Account = 1")),
                 QVariant(QStringLiteral("José")));
        QCOMPARE(c->scalar(QStringLiteral("SELECT Company FROM Account WHERE Account = 99")),
                 QVariant(QStringLiteral("Zürich")));
    }

    // Only a regular file is read: a FIFO or a device is refused at once,
    // without waiting on it or reading it to no end.
    void specialFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "DIR/pipe.csv"
                              << "a FIFO";
        QTest::newRow("device") << "/dev/zero"
                                << "a character device";
        QTest::newRow("directory") << "DIR"
                                   << "a directory";
    }
    void specialFiles() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        file.replace(QStringLiteral("DIR"), dir.path());
        // The FIFO is made for every row, though only the FIFO row points the load at it.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.csv"))), 0600), 0);
        const QString db = dir.filePath(QStringLiteral("t.db"));
        QCOMPARE(run({QStringLiteral("create"), QStringLiteral("--db"), db}).code,
                 int(ExitSuccess));
        // Runs as a program, so a tool that blocked on opening the FIFO would hit runProgram's
        // time limit instead of hanging the test.
        const Run r = runProgram({QStringLiteral("load-csv"), QStringLiteral("--db"), db,
                                  QStringLiteral("--table"), QStringLiteral("Account"),
                                  QStringLiteral("--file"), file});
        QCOMPARE(r.code, int(ExitFailure));
        // The whole error text is fixed, naming the path and the kind of file.
        QCOMPARE(
            r.err,
            QStringLiteral("tallyhawk-db: %1 is not a regular file (it is %2).\n").arg(file, kind));
    }

    // create and sample make the PostgreSQL database the connection text names.
    void makesPostgresDatabase() {
        // Without a test server the case is skipped. TALLYHAWK_REQUIRE_PG turns that skip into a
        // failure.
        if (!qEnvironmentVariableIsSet("TALLYHAWK_PG_HOST")) {
            if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_PG"))
                QFAIL("no PostgreSQL test server");
            QSKIP("no PostgreSQL test server (TALLYHAWK_PG_HOST unset)");
        }
        ConnectionText t;
        t.kind = DbKind::Postgres;
        t.host = qEnvironmentVariable("TALLYHAWK_PG_HOST");
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number.
        t.port = qEnvironmentVariableIntValue("TALLYHAWK_PG_PORT");
        t.user = qEnvironmentVariable("TALLYHAWK_PG_USER", QStringLiteral("postgres"));
        // The process ID in the name keeps concurrent runs from using the same database.
        t.database = QStringLiteral("TH_Tool_%1").arg(QCoreApplication::applicationPid());
        const Run r = run({QStringLiteral("create"), QStringLiteral("--db"), t.toString()});
        // The drop runs through the postgres database, since PostgreSQL will not drop the database
        // a connection is using. WITH (FORCE) ends any connections still open to it.
        ConnectionText admin = t;
        admin.database = QStringLiteral("postgres");
        // The guard is set up before the checks, so a failing QCOMPARE still drops the database.
        const auto cleanup = qScopeGuard([&] {
            Connection::open(admin)->exec(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(t.database));
        });
        QCOMPARE(r.code, int(ExitSuccess));
        QVERIFY(Connection::open(t)->tableExists(QStringLiteral("Account")));
    }
};

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDbTool)
#include "tst_dbtool.moc"
