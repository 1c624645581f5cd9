// Start-up: the load sequence, the settings files and every way it can fail.

#include "app/Application.h"
#include "core/frmOptions.h"
#include "core/frmSetDatabase.h"
#include "core/frmSetRunMode.h"
#include "core/Session.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/TALLYHAWK.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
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
    c.exec(QStringLiteral("INSERT INTO Notes VALUES (1, ?, 'Active Account', 'Guest - first')"),
           {QDateTime(QDate(2004, 8, 27), QTime(15, 5))});
    c.exec(QStringLiteral("INSERT INTO RiskTenThous VALUES (1, 12000, 1, 2, 3, 4, 5, 33.5)"));
}

// Runs the load sequence in the current directory; returns its result.
bool load(TALLYHAWK& w) { return w.Form_Load(); }
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    void cleanup() { QDir::setCurrent(m_home); }

    void opensTheAccountList_data() { addKinds(); }
    void opensTheAccountList() {
        TH_OPEN_DB(db);
        addAccounts(db.conn());
        useWorkDir(db);
        writeFile(QStringLiteral("Settings.ini"), "Pat Lee\r\nsecond line\n");
        RecordingPrompt p;
        TALLYHAWK w;
        QVERIFY(load(w));
        QCOMPARE(p.texts(), QStringList());
        QCOMPARE(w.windowTitle(), QStringLiteral("Account - Pat Lee"));
        QCOMPARE(w.session().UseMicrosoftAccess, kind == DbKind::Sqlite);
        QCOMPARE(w.StatusBar1[0]->text(), QStringLiteral("Collector"));
        QCOMPARE(w.StatusBar1[1]->text(), QStringLiteral("ALL"));
        QCOMPARE(w.adoPrimaryRS()->recordCount(), 3);
        QCOMPARE(w.txtFields[0]->text(), QStringLiteral("1"));
        QCOMPARE(w.txtFields[1]->text(), QStringLiteral("Company 1"));
        QVERIFY(!w.txtFields[1]->isEnabled());
        QCOMPARE(w.notesModel->rowCount(), 1);
        QCOMPARE(w.notesModel->text(0, 0), QStringLiteral("08/27/2004 3:05 p"));
        QCOMPARE(w.riskModel->text(2, 0).toDouble(), 12000.0);
        QCOMPARE(w.riskModel->text(0, 0), QString());
        QVERIFY(w.Timer1->isActive());
    }

    void userName_data() {
        QTest::addColumn<QByteArray>("settings"); // empty: no file
        QTest::addColumn<QString>("caption");
        QTest::newRow("no file") << QByteArray() << "Account - Guest";
        QTest::newRow("empty first line") << QByteArray("\nNext\n") << "Account - ";
        QTest::newRow("no line break") << QByteArray("Kim") << "Account - Kim";
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFZo\xC3\xAB\n") << "Account - Zo\u00EB";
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
        TALLYHAWK w;
        QVERIFY(load(w));
        QCOMPARE(w.windowTitle(), caption);
    }

    void failures_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no database file") << "nodb" << QStringList{"The database is not found!"};
        QTest::newRow("not a database") << "garbage" << QStringList{"file is not a database: *"};
        QTest::newRow("settings unreadable")
            << "settingsdir"
            << QStringList{"There was a problem loading the settings.", "*is a directory*"};
        QTest::newRow("unknown kind") << "kind" << QStringList{"DBType.dat names an unknown database kind: ORACLE"};
        QTest::newRow("server not named") << "noserver" << QStringList{"Server.dat, which names the database server, is missing."};
        QTest::newRow("password in settings") << "password" << QStringList{"Server.dat: A connection text must not hold a password."};
    }
    void failures() {
        QFETCH(QString, setup);
        QFETCH(QStringList, messages);
        TestDb db(DbKind::Sqlite, false);
        useWorkDir(db);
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
        RecordingPrompt p;
        TALLYHAWK w;
        QVERIFY(!load(w));
        const QStringList shown = p.texts();
        QCOMPARE(shown.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) {
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
                messages[i], QRegularExpression::UnanchoredWildcardConversion));
            QVERIFY2(re.match(shown[i]).hasMatch(), qPrintable(shown[i]));
        }
        QVERIFY(!w.isVisible());
    }

    void malformedSettingsFiles() {
        // whatever the files hold, start-up neither crashes nor stalls
        TestDb db(DbKind::Sqlite);
        useWorkDir(db);
        QByteArray huge(1 << 20, 'a');
        writeFile(QStringLiteral("Settings.ini"), huge);
        writeFile(QStringLiteral("database.ini"), QByteArray("\0\1\2", 3));
        writeFile(QStringLiteral("DBType.dat"), "access\r\n");
        writeFile(QStringLiteral("Options.Dat"), QByteArray("\xFF\xFE\0\0", 4));
        RecordingPrompt p;
        TALLYHAWK w;
        QVERIFY(load(w));
        QCOMPARE(w.windowTitle().size(), QStringLiteral("Account - ").size() + 64 * 1024 - 1);
        Session& s = w.session();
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
            QCOMPARE(dlg.txtWordDir->text(), QStringLiteral("Microsoft Word"));
            dlg.txtWordDir->setText(QStringLiteral("/usr/bin"));
            dlg.findChild<QPushButton*>(QStringLiteral("cmdApply"))->click();
            QCOMPARE(p.last(), QStringLiteral("Saved!"));
            QCOMPARE(dlg.txtWordDir->text(), QStringLiteral("/usr/bin/"));
            QCOMPARE(readFirstLine(s.path(QStringLiteral("Options.Dat"))).line, QStringLiteral("/usr/bin/"));
            dlg.txtWordDir->setText(QStringLiteral("/opt/editor/"));
            QVERIFY(dlg.save());
            QCOMPARE(readFirstLine(s.path(QStringLiteral("Options.Dat"))).line, QStringLiteral("/opt/editor/"));
        }
        {
            frmOptions dlg(s); // shows what was stored
            QCOMPARE(dlg.txtWordDir->text(), QStringLiteral("/opt/editor/"));
        }
        // a file that cannot be written: its error, and the dialog stays open
        QFile::remove(s.path(QStringLiteral("Options.Dat")));
        QVERIFY(QDir().mkdir(s.path(QStringLiteral("Options.Dat"))));
        frmOptions dlg(s);
        dlg.show();
        p.clear();
        dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(p.messages.size(), size_t(1));
        QVERIFY(dlg.isVisible());
    }

    void runModeWindow() {
        frmSetRunMode w;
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
        QCOMPARE(w.lblDBDirectory->text(), QStringLiteral("/srv/tallyhawk/"));
        QCOMPARE(w.txtSearchSpec->text(), QStringLiteral("*.SQL"));
        w.setDirectory(dir.filePath(QStringLiteral("data")));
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
        if (setup == u"large")
            content = user + QByteArray(1024 * 1024, '#');
        if (setup == u"empty" || !content.isEmpty())
            writeFile(path, content);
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
        const auto entries = [&] {
            return QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList before = entries();

        RecordingPrompt p;
        QStringList windows; // every modal window that opens, closed at once
        QTimer watch;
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
        QCOMPARE(p.messages.size(), size_t(1));
        QCOMPARE(p.messages[0].title, QStringLiteral("Login"));
        QVERIFY2(p.last().contains(path) && p.last().contains(why), qPrintable(p.last()));
        QCOMPARE(entries(), before); // nothing written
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
        QPointer<TALLYHAWK> w = run.workbench();
        w->action(QStringLiteral("mnuFileExit"))->trigger();
        QTRY_VERIFY(w.isNull());
        QWidget* bye = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == u"frmThankYou" && t->isVisible())
                bye = t;
        QVERIFY(bye);
        QCOMPARE(bye->windowTitle(), QStringLiteral("Thank You"));
        bye->close();
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
