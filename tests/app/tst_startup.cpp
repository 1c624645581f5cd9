// Start-up: the load sequence, the settings files and every way it can fail.

#include "app/Application.h"
#include "core/Session.h"
#include "core/WorkDirectory.h"
#include "core/frmFirstAdmin.h"
#include "core/frmLogin.h"
#include "core/frmOptions.h"
#include "core/frmSetDatabase.h"
#include "core/frmSetRunMode.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace th;
using namespace th::test;

namespace {
void addAccounts(Connection& c) {
    for (int i = 1; i <= 3; ++i)
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company, Balance, WatchStatus) "
                              "VALUES (?, ?, ?, ' ')"),
               {i, QStringLiteral("Company %1").arg(i), QStringLiteral("%1.50").arg(i * 100)});
    // The VALUES list is positional, so it depends on the Notes table's column order.
    c.exec(QStringLiteral("INSERT INTO Notes VALUES (1, ?, 'Active Account', 'Guest - first')"),
           {QDateTime(QDate(2004, 8, 27), QTime(15, 5))});
    c.exec(QStringLiteral("INSERT INTO RiskTenThous VALUES (1, 12000, 1, 2, 3, 4, 5, 33.5)"));
}

// Server.dat of the test database with some settings changed or added.
void writeServerDat(const TestDb& db, const QList<QPair<QString, QString>>& settings) {
    // The line starts from the test database's host, port, database and user; each setting
    // replaces the value of an equal key (the match is case-sensitive) or is appended, and all are
    // written as Key=value; pairs. For {{"SSLMode", "verify-full"}} the four base pairs stay and
    // SSLMode is added at the end.
    const ConnectionText t = ConnectionText::parse(db.connectionText());
    QList<QPair<QString, QString>> all{{QStringLiteral("Host"), t.host},
                                       {QStringLiteral("Port"), QString::number(t.port)},
                                       {QStringLiteral("Database"), t.database},
                                       {QStringLiteral("User"), t.user}};
    for (const auto& [key, value] : settings) {
        auto it =
            std::find_if(all.begin(), all.end(), [&](const auto& kv) { return kv.first == key; });
        if (it != all.end())
            it->second = value;
        else
            all.append({key, value});
    }
    QString line;
    for (const auto& [key, value] : all)
        line += key + u'=' + value + u';';
    // A relative name, so the file lands in whatever the current directory is.
    writeFile(QStringLiteral("Server.dat"), line.toUtf8() + '\n');
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    void cleanup() { QDir::setCurrent(m_home); }

    void opensTheAccountList_data() { addKinds(); }
    void opensTheAccountList() {
        // kind, compared below, is not declared in this function, so it comes from this macro
        // along with the opened database.
        TH_OPEN_DB(db);
        addAccounts(db.conn());
        useWorkDir(db);
        // Only the first line, with its CR LF stripped, becomes the user name in the title; the
        // second line has no effect.
        writeFile(QStringLiteral("Settings.ini"), "Pat Lee\r\nsecond line\n");
        RecordingPrompt p;
        Application app;
        TALLYHAWK& w = *app.workbench();
        QVERIFY(app.Form_Load());
        QCOMPARE(p.texts(), QStringList());
        QCOMPARE(w.windowTitle(), QStringLiteral("Account - Pat Lee"));
        QCOMPARE(w.session().UseMicrosoftAccess, kind == DbKind::Sqlite);
        QCOMPARE(w.StatusBar1[0]->text(), QStringLiteral("Collector"));
        QCOMPARE(w.StatusBar1[1]->text(), QStringLiteral("ALL"));
        QCOMPARE(w.adoPrimaryRS()->recordCount(), 3);
        QCOMPARE(w.txtFields[0]->text(), QStringLiteral("1"));
        QCOMPARE(w.txtFields[1]->text(), QStringLiteral("Company 1"));
        QVERIFY(!w.txtFields[1]->isEnabled());
        QCOMPARE(w.core().notes()->rowCount(), 1);
        // The note's stamp shows as month/day/year with a 12-hour time: 15:05 shows as 3:05 p.
        QCOMPARE(w.core().notes()->text(0, 0), QStringLiteral("08/27/2004 3:05 p"));
        QCOMPARE(w.core().risk()->text(2, 0), QStringLiteral("$12,000.00"));
        // The risk row's value lands in row 2 while row 0, column 0 stays blank.
        QCOMPARE(w.core().risk()->text(0, 0), QString());
        QVERIFY(w.Timer1->isActive());
    }

    void userName_data() {
        // An empty value writes no file, and only then does the title fall back to Guest.
        QTest::addColumn<QByteArray>("settings"); // empty: no file
        QTest::addColumn<QString>("caption");
        QTest::newRow("no file") << QByteArray() << "Account - Guest";
        // A file whose first line is empty gives an empty name, not Guest, so the file's presence
        // decides the fallback.
        QTest::newRow("empty first line") << QByteArray("\nNext\n") << "Account - ";
        QTest::newRow("no line break") << QByteArray("Kim") << "Account - Kim";
        // The byte order mark is dropped and the rest read as UTF-8.
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBFZo\xC3\xAB\n") << "Account - Zo\u00EB";
        // A byte that is not valid UTF-8: the expected caption shows the line read as Latin-1
        // instead.
        QTest::newRow("old code page") << QByteArray("Jos\xE9\n") << "Account - Jos\u00E9";
    }
    void userName() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, caption);
        TestDb db(DbKind::Sqlite);
        useWorkDir(db);
        if (!settings.isEmpty())
            writeFile(QStringLiteral("Settings.ini"), settings);
        RecordingPrompt p;
        Application app;
        TALLYHAWK& w = *app.workbench();
        QVERIFY(app.Form_Load());
        QCOMPARE(w.windowTitle(), caption);
    }

    void failures_data() {
        QTest::addColumn<QString>("setup");
        // Each message is a wildcard pattern; a * stands for text that comes from the system
        // rather than the program.
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no database file") << "nodb" << QStringList{"The database is not found!"};
        QTest::newRow("not a database") << "garbage" << QStringList{"file is not a database: *"};
        QTest::newRow("settings unreadable")
            << "settingsdir"
            << QStringList{"There was a problem loading the settings.", "*is a directory*"};
        QTest::newRow("unknown kind")
            << "kind" << QStringList{"DBType.dat names an unknown database kind: ORACLE"};
        QTest::newRow("server not named")
            << "noserver"
            << QStringList{"Server.dat, which names the database server, is missing."};
        QTest::newRow("password in settings")
            << "password" << QStringList{"Server.dat: A connection text must not hold a password."};
        QTest::newRow("unknown key in settings")
            << "unknown" << QStringList{"Server.dat: unknown key SSLMod."};
    }
    void failures() {
        QFETCH(QString, setup);
        QFETCH(QStringList, messages);
        TestDb db(DbKind::Sqlite, false);
        useWorkDir(db);
        // With the file removed nothing sits at the database path unless the garbage row writes
        // 4096 bytes of x there.
        QFile::remove(QStringLiteral("TALLYHAWK.db"));
        if (setup == u"garbage")
            writeFile(QStringLiteral("TALLYHAWK.db"), QByteArray(4096, 'x'));
        if (setup == u"settingsdir")
            QVERIFY(QDir().mkdir(QStringLiteral("Settings.ini")));
        if (setup == u"kind")
            writeFile(QStringLiteral("DBType.dat"), "ORACLE\n");
        if (setup == u"noserver")
            writeFile(QStringLiteral("DBType.dat"), "POSTGRESQL\n");
        if (setup == u"password") {
            writeFile(QStringLiteral("DBType.dat"), "POSTGRESQL\n");
            writeFile(QStringLiteral("Server.dat"), "Host=db;User=clerk;Password=secret;\n");
        }
        if (setup == u"unknown") {
            writeFile(QStringLiteral("DBType.dat"), "POSTGRESQL\n");
            writeFile(QStringLiteral("Server.dat"), "Host=db;User=clerk;SSLMod=require;\n");
        }
        RecordingPrompt p;
        Application app;
        TALLYHAWK& w = *app.workbench();
        QVERIFY(!app.Form_Load());
        const QStringList shown = p.texts();
        QCOMPARE(shown.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) {
            // The unanchored conversion lets a pattern match anywhere in the shown text.
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
                messages[i], QRegularExpression::UnanchoredWildcardConversion));
            QVERIFY2(re.match(shown[i]).hasMatch(), qPrintable(shown[i]));
        }
        // A failed load must leave the workbench hidden.
        QVERIFY(!w.isVisible());
    }

    // Server.dat: the server's settings and nothing else, keys in any case.
    void serverSettings_data() {
        QTest::addColumn<QByteArray>("line");
        // A leading ! marks a row whose line must be refused with the message that follows.
        QTest::addColumn<QString>("expected"); // the connection text, or "!" and the message
        // Keys match in any case and come out in fixed spelling; the SSLMode value is lowered, the
        // other values kept, the trailing CR LF dropped, and Provider=PostgreSQL comes first.
        QTest::newRow("every key")
            << QByteArray("host=10.0.0.5;PORT=5433;database=Ledger;USER=clerk;sslmode=Verify-Full;"
                          "SSLROOTCERT=/etc/tallyhawk/ca.crt;\r\n")
            << "Provider=PostgreSQL;Host=10.0.0.5;Port=5433;Database=Ledger;User=clerk;"
               "SSLMode=verify-full;SSLRootCert=/etc/tallyhawk/ca.crt;";
        // With Port and Database absent the defaults 5432 and the default database name fill in,
        // and no SSLMode is written, leaving TLS to the libpq default.
        QTest::newRow("libpq's TLS default") << QByteArray("Host=db;User=clerk")
                                             << "Provider=PostgreSQL;Host=db;Port=5432;"
                                                "Database=AEROVELL;User=clerk;";
        // Every unknown key is named, in the order it appears, with "keys" in the plural.
        QTest::newRow("unknown keys, each named")
            << QByteArray("Host=db;SSLMod=require;Server=db2;Initial Catalog=X;")
            << "!Server.dat: unknown keys SSLMod, Server, Initial Catalog.";
        QTest::newRow("provider")
            << QByteArray("Provider=SQLite;Host=db;")
            << "!Server.dat: the database kind is chosen by DBType.dat; Server.dat takes no "
               "Provider key.";
        // The password key is caught in upper case too.
        QTest::newRow("password") << QByteArray("Host=db;User=clerk;PASSWORD=x;")
                                  << "!Server.dat: A connection text must not hold a password.";
        // Only the six sslmode values listed in the message are taken.
        QTest::newRow("SSL mode")
            << QByteArray("Host=db;SSLMode=on;")
            << "!Server.dat: SSLMode on is not one of disable, allow, prefer, "
               "require, verify-ca, verify-full.";
    }
    void serverSettings() {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The session is rooted in a fresh directory, and s.path places Server.dat there.
        Session s(dir.path());
        writeFile(s.path(QStringLiteral("Server.dat")), line);
        QString error;
        const QString text = s.ServerConnectionString(&error);
        // An empty result means refusal, so the error is compared with the ! prefix; a row
        // expecting a connection text thus fails if an error comes back.
        QCOMPARE(text.isEmpty() ? u'!' + error : text, expected);
    }

    // The server refuses the log-on: only a database that is not there is
    // "not found"; any other refusal shows the server's own text.
    void serverRefusals_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("no such database")
            << DbKind::Postgres << "Database" << "th_no_such_db" << "The database is not found!";
        // The leading * lets text precede the server's message; the two spaces after FATAL are
        // part of the server's own text.
        QTest::newRow("no such role") << DbKind::Postgres << "User" << "th_nobody"
                                      << "*FATAL:  role \"th_nobody\" does not exist";
        // clang-format on
    }
    void serverRefusals() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        TH_OPEN_DB(db);
        useWorkDir(db);
        writeServerDat(db, {{key, value}});
        RecordingPrompt p;
        Application app;
        QVERIFY(!app.Form_Load());
        QCOMPARE(p.messages.size(), size_t(1));
        // Without the unanchored option the pattern is anchored, so the whole message must match
        // it.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(message));
        QVERIFY2(re.match(p.last()).hasMatch(), qPrintable(p.last()));
    }

    // A workstation that reaches the server over a network checks whom it talks to.
    void opensOverTls_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::newRow("postgres") << DbKind::Postgres;
    }
    void opensOverTls() {
        TH_OPEN_DB(db);
        // With no CA named the test skips, unless TALLYHAWK_REQUIRE_PG is set, in which case it
        // fails so that a run meant to cover the server cannot pass by skipping.
        if (!qEnvironmentVariableIsSet("TALLYHAWK_PG_CA")) {
            if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_PG"))
                QFAIL("the test server names no CA (TALLYHAWK_PG_CA unset)");
            QSKIP("the test server names no CA (TALLYHAWK_PG_CA unset)");
        }
        useWorkDir(db);
        writeServerDat(db,
                       {{QStringLiteral("SSLMode"), QStringLiteral("verify-full")},
                        {QStringLiteral("SSLRootCert"), qEnvironmentVariable("TALLYHAWK_PG_CA")}});
        RecordingPrompt p;
        Application app;
        TALLYHAWK& w = *app.workbench();
        QVERIFY2(app.Form_Load(), qPrintable(p.texts().join(u'\n')));
        // The session's connection text carries the chosen mode, and pg_stat_ssl on the server
        // confirms this backend really uses TLS.
        QVERIFY(w.session().DBConnection.contains(u"SSLMode=verify-full;"));
        QVERIFY(
            w.session()
                .connection
                ->scalar(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"))
                .toBool());
    }

    void malformedSettingsFiles() {
        // whatever the files hold, start-up neither crashes nor stalls
        TestDb db(DbKind::Sqlite);
        useWorkDir(db);
        // One MiB of a in the settings file: the title must hold the name cut to 64 * 1024 - 1
        // characters, 10 + 65535 in all.
        QByteArray huge(1 << 20, 'a');
        writeFile(QStringLiteral("Settings.ini"), huge);
        // Bytes that make no usable first line, while a lower-case kind with CR LF still lets
        // start-up succeed on the SQLite database.
        writeFile(QStringLiteral("database.ini"), QByteArray("\0\1\2", 3));
        writeFile(QStringLiteral("DBType.dat"), "access\r\n");
        writeFile(QStringLiteral("Options.Dat"), QByteArray("\xFF\xFE\0\0", 4));
        RecordingPrompt p;
        Application app;
        TALLYHAWK& w = *app.workbench();
        QVERIFY(app.Form_Load());
        QCOMPARE(w.windowTitle().size(), QStringLiteral("Account - ").size() + 64 * 1024 - 1);
        Session& s = w.session();
        // Both readers report Failed rather than taking the bytes, and the editor directory stays
        // empty.
        QCOMPARE(s.SetDatabaseDirectory().status, FirstLine::Failed);
        QCOMPARE(s.LoadOptions().status, FirstLine::Failed);
        QCOMPARE(s.EditorDir, QString());
    }

    void optionsDialog() {
        TestDb db(DbKind::Sqlite, false);
        QVERIFY(QDir::setCurrent(db.dir()));
        Session s(db.dir());
        RecordingPrompt p;
        {
            frmOptions dlg(s);
            // With no Options.Dat yet the box shows its default text.
            QCOMPARE(dlg.txtWordDir->text(), QStringLiteral("Microsoft Word"));
            dlg.txtWordDir->setText(QStringLiteral("/usr/bin"));
            dlg.findChild<QPushButton*>(QStringLiteral("cmdApply"))->click();
            QCOMPARE(p.last(), QStringLiteral("Saved!"));
            // Apply adds a trailing slash to the directory, writes it as the file's first line and
            // reports Saved!.
            QCOMPARE(dlg.txtWordDir->text(), QStringLiteral("/usr/bin/"));
            QCOMPARE(readFirstLine(s.path(QStringLiteral("Options.Dat"))).line,
                     QStringLiteral("/usr/bin/"));
            // A value already ending in / is stored unchanged, and OK both saves and accepts.
            dlg.txtWordDir->setText(QStringLiteral("/opt/editor/"));
            dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            QCOMPARE(dlg.result(), QDialog::Accepted); // saved
            QCOMPARE(readFirstLine(s.path(QStringLiteral("Options.Dat"))).line,
                     QStringLiteral("/opt/editor/"));
        }
        {
            // A new dialog reads the stored value back.
            frmOptions dlg(s); // shows what was stored, with the focus in its first box
            QCOMPARE(dlg.txtWordDir->text(), QStringLiteral("/opt/editor/"));
            dlg.show();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            QCOMPARE(QApplication::focusWidget(), dlg.txtWordDir);
        }
        // a file that cannot be written: its error, and the dialog stays open
        QFile::remove(s.path(QStringLiteral("Options.Dat")));
        // A directory at the file's path makes the write fail.
        QVERIFY(QDir().mkdir(s.path(QStringLiteral("Options.Dat"))));
        frmOptions dlg(s);
        dlg.show();
        // Clearing the recorded prompts counts only what OK produces: one message, and the dialog
        // not accepted.
        p.clear();
        dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(p.messages.size(), size_t(1));
        QVERIFY(dlg.isVisible());
    }

    void runModeWindow() {
        frmSetRunMode w;
        // The processor choice's label names the operating system given here.
        w.setOperatingSystem(QStringLiteral("Linux"));
        w.findChild<QRadioButton*>(QStringLiteral("optProduction"))->click();
        QCOMPARE(w.lblDisplay->text(), QStringLiteral("Running in PRODUCTION mode"));
        w.findChild<QRadioButton*>(QStringLiteral("optTesting"))->click();
        QCOMPARE(w.lblDisplay->text(), QStringLiteral("Running in TEST mode"));
        w.findChild<QRadioButton*>(QStringLiteral("optProcessor2"))->click();
        QCOMPARE(w.lblDisplay->text(), QStringLiteral("You selected a Pentium Pro running Linux"));
    }

    void databaseLocationWindow() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
        Session s(dir.path());
        writeFile(s.path(QStringLiteral("database.ini")), "/srv/tallyhawk\n");
        RecordingPrompt p;
        frmSetDatabase w(s);
        // The first line of database.ini is shown with a trailing slash added, and the search spec
        // starts as *.SQL.
        QCOMPARE(w.lblDBDirectory->text(), QStringLiteral("/srv/tallyhawk/"));
        QCOMPARE(w.txtSearchSpec->text(), QStringLiteral("*.SQL"));
        w.setDirectory(dir.filePath(QStringLiteral("data")));
        // Set stores the chosen directory plus / as database.ini's first line and updates the
        // session's DBDirectory to match.
        w.findChild<QPushButton*>(QStringLiteral("cmdSet"))->click();
        QCOMPARE(readFirstLine(s.path(QStringLiteral("database.ini"))).line,
                 dir.filePath(QStringLiteral("data")) + u'/');
        QCOMPARE(s.DBDirectory, dir.filePath(QStringLiteral("data")) + u'/');
    }

    // Anything at the place of Password.dat is never "no user yet", which
    // would let whoever comes first become administrator: the program says
    // why it cannot start and ends, showing no window.
    void unusablePasswordFile_data() {
        QTest::addColumn<QString>("setup");
        // why is a phrase the one message must contain together with the file's path.
        QTest::addColumn<QString>("why");
        // clang-format off
        QTest::newRow("empty") << "empty" << "holds no user";
        QTest::newRow("binary") << "binary" << "holds no user";
        QTest::newRow("UTF-16 text") << "utf16" << "holds no user";
        QTest::newRow("misspelt role") << "role" << "holds no user";
        QTest::newRow("too large") << "large" << "larger than";
        QTest::newRow("link to /dev/null") << "devnull" << "symbolic link";
        QTest::newRow("link to a file with a user") << "link" << "symbolic link";
        QTest::newRow("dangling link") << "dangling" << "symbolic link";
        QTest::newRow("directory") << "directory" << "not a regular file";
        QTest::newRow("pipe") << "fifo" << "not a regular file";
        // clang-format on
    }
    void unusablePasswordFile() {
        QFETCH(QString, setup);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString path = dir.filePath(QStringLiteral("Password.dat"));
        const QByteArray hash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNo";
        // A well-formed line: name, role and hash, separated by tabs.
        const QByteArray user = "ada\tAdministrator\t" + hash + "\n";
        QByteArray content;
        if (setup == u"binary")
            content = QByteArray("\x7f\x45LF\x02\x01\x00\x00\xff\xfe\n\x00\x01", 13);
        if (setup == u"utf16")
            content = QByteArray("\xff\xfe", 2) +
                      QByteArray(reinterpret_cast<const char*>(QString::fromLatin1(user).utf16()),
                                 user.size() * 2);
        if (setup == u"role")
            content = "ada\tAdminstrator\t" + hash + "\n";
        // A valid user line followed by 1 MiB of #, so only the size can be the reason for
        // refusal.
        if (setup == u"large")
            content = user + QByteArray(1024 * 1024, '#');
        // Only the empty row and the rows that set content write a plain file; link, directory and
        // pipe rows create their own kind of entry below.
        if (setup == u"empty" || !content.isEmpty())
            writeFile(path, content);
        // Links are refused whatever they point at: /dev/null, a file holding a valid user, or
        // nothing at all.
        if (setup == u"devnull")
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        if (setup == u"link") {
            writeFile(dir.filePath(QStringLiteral("elsewhere.dat")), user);
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere.dat")), path));
        }
        if (setup == u"dangling")
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("missing.dat")), path));
        if (setup == u"directory")
            QVERIFY(QDir().mkdir(path));
        if (setup == u"fifo")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Hidden and system entries are included so a pipe or dangling link counts, and any file
        // made or removed shows in the comparison.
        const auto entries = [&] {
            return QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList before = entries();

        RecordingPrompt p;
        QStringList windows; // every modal window that opens, closed at once
        QTimer watch;
        // Every 10 ms any active modal dialog is recorded and rejected, so a dialog the log-on
        // opens cannot block the test; none is expected to open.
        connect(&watch, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                windows << d->objectName();
                d->reject();
            }
        });
        watch.start(10);
        Application run;
        QVERIFY(!run.logIn());
        QCOMPARE(windows, QStringList());
        // Exactly one message, titled Login, naming the path and the reason.
        QCOMPARE(p.messages.size(), size_t(1));
        QCOMPARE(p.messages[0].title, QStringLiteral("Login"));
        QVERIFY2(p.last().contains(path) && p.last().contains(why), qPrintable(p.last()));
        QCOMPARE(entries(), before); // nothing written
        // Whatever was written must still be there byte for byte.
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    void exitShowsThankYou() {
        TestDb db(DbKind::Sqlite);
        useWorkDir(db);
        RecordingPrompt p;
        Application run;
        QVERIFY(run.startWorkbench());
        // The QPointer becomes null once the window is deleted, which QTRY_VERIFY polls for after
        // the exit command.
        QPointer<TALLYHAWK> w = run.workbench();
        w->action(QStringLiteral("mnuFileExit"))->trigger();
        QTRY_VERIFY(w.isNull());
        QWidget* bye = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == u"frmThankYou" && t->isVisible())
                bye = t;
        QVERIFY(bye);
        QCOMPARE(bye->windowTitle(), QStringLiteral("Thank You"));
        // Closed so the window does not stay open for the tests that follow.
        bye->close();
    }

    // Started from the desktop menu the first time: in the user's work
    // directory, made with an empty database, the first administrator is
    // set up and the workbench opens without a message, on no account.
    void firstStartInTheUserWorkDirectory() {
        QTemporaryDir data;
        const QString dir = QDir(data.path()).filePath(QStringLiteral("tallyhawk"));
        // An empty string means the directory was prepared.
        QCOMPARE(prepareWorkDirectory(dir), QString());
        QVERIFY(QDir::setCurrent(dir));
        RecordingPrompt p;
        Application run;
        // When the first-administrator dialog opens modally during logIn, it is filled with
        // matching password and confirmation and OK is clicked.
        whenModalOf<frmFirstAdmin>([](frmFirstAdmin* d) {
            d->txtUserName->setText(QStringLiteral("Ada"));
            d->txtPassword->setText(QStringLiteral("first one"));
            d->txtConfirm->setText(QStringLiteral("first one"));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        // logIn must succeed before startWorkbench opens the window; no message may be shown along
        // the way.
        QVERIFY(run.logIn());
        QVERIFY(run.startWorkbench());
        QCOMPARE(p.texts(), QStringList());
        TALLYHAWK& w = *run.workbench();
        QCOMPARE(w.windowTitle(), QStringLiteral("Account - Ada"));
        QCOMPARE(w.StatusBar1[0]->text(), QStringLiteral("Administrator"));
        QCOMPARE(w.adoPrimaryRS()->recordCount(), 0);
        // Setting up the first administrator writes Password.dat into the work directory.
        QVERIFY(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("Password.dat"))));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
