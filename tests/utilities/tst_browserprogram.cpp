// How the workbench starts the browser program, without starting Qt
// WebEngine: the command line both ways, where the program is looked for,
// and what the user is told when it cannot be started.

#include "support/WorkDir.h"
#include "utilities/BrowserProgram.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::browser;
using namespace th::test;

namespace {

// An executable file named as the browser program in dir; its script (none
// for a file that cannot run).
QString putProgram(const QString& dir, const QByteArray& script = "#!/bin/sh\n") {
    const QString path = dir + u'/' + ProgramName;
    writeFile(path, script);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

// Sets PATH for the life of the object.
struct PathIs {
    explicit PathIs(const QString& path) { qputenv("PATH", path.toLocal8Bit()); }
    ~PathIs() { qputenv("PATH", saved); }
    QByteArray saved = qgetenv("PATH");
};

Request request(const QString& page, bool help, bool search, const QString& windows = {},
                const QString& user = {}) {
    Request r;
    r.page = page;
    r.helpPage = help;
    r.search = search;
    r.windowsFile = windows;
    r.user = user;
    return r;
}

} // namespace

class tst_browserprogram : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void refused_data();
    void refused();
    void findsProgram();
    void start();
};

void tst_browserprogram::commandLine_data() {
    QTest::addColumn<Request>("asked");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("empty") << request({}, false, false) << QStringList{};
    QTest::newRow("page") << request("https://example.com/a b", false, false)
                          << QStringList{"https://example.com/a b"};
    QTest::newRow("help") << request({}, true, false) << QStringList{"--help-page"};
    QTest::newRow("search") << request({}, true, true) << QStringList{"--help-page", "--search"};
    QTest::newRow("placed") << request({}, true, true, "/w/Windows.ini", "ANNA")
                            << QStringList{"--windows", "/w/Windows.ini", "--user",
                                           "ANNA",      "--help-page",    "--search"};
    // a page that looks like an option is not read as one
    QTest::newRow("page with dash")
        << request("-x.html", false, false, "/w/W.ini", "B")
        << QStringList{"--windows", "/w/W.ini", "--user", "B", "--", "-x.html"};
}

void tst_browserprogram::commandLine() {
    QFETCH(Request, asked);
    QFETCH(QStringList, args);
    QCOMPARE(arguments(asked), args);
    QString error = QStringLiteral("unset");
    const Request read = readArguments(args, &error);
    QCOMPARE(error, QString());
    QCOMPARE(read.page, asked.page);
    QCOMPARE(read.helpPage, asked.helpPage);
    QCOMPARE(read.search, asked.search);
    QCOMPARE(read.windowsFile, asked.windowsFile);
    QCOMPARE(read.user, asked.user);
}

void tst_browserprogram::refused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("search alone") << QStringList{"--search"} << "--search goes with --help-page";
    QTest::newRow("help and page")
        << QStringList{"--help-page", "a.html"} << "a page or --help-page, not both";
    QTest::newRow("two pages") << QStringList{"a.html", "b.html"}
                               << "one page only, not a.html and b.html";
    QTest::newRow("unknown") << QStringList{"--print"} << "unknown option --print";
    QTest::newRow("dash page") << QStringList{"-x.html"} << "unknown option -x.html";
    QTest::newRow("options after --") << QStringList{"--", "--help-page", "--search"}
                                      << "one page only, not --help-page and --search";
    QTest::newRow("no file") << QStringList{"--windows"} << "--windows needs a value";
    QTest::newRow("no user") << QStringList{"--windows", "W.ini"}
                             << "--windows and --user go together";
    QTest::newRow("user only") << QStringList{"--user", "ANNA"}
                               << "--windows and --user go together";
}

void tst_browserprogram::refused() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QString got;
    const Request r = readArguments(args, &got);
    QCOMPARE(got, error);
    QVERIFY(r.page.isEmpty() && !r.helpPage && !r.search && r.windowsFile.isEmpty());
}

void tst_browserprogram::findsProgram() {
    QTemporaryDir beside, onPath, empty;
    PathIs path(onPath.path());
    QCOMPARE(findProgram(empty.path()), QString());
    const QString fromPath = putProgram(onPath.path());
    QCOMPARE(findProgram(empty.path()), fromPath);
    // beside the running program wins over the PATH
    const QString own = putProgram(beside.path());
    QCOMPARE(findProgram(beside.path()), own);
    // a file that may not be run is not the program
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(findProgram(beside.path()), fromPath);
}

void tst_browserprogram::start() {
    QTemporaryDir onPath;
    PathIs path(onPath.path());
    const Request help = request({}, true, true, "/w/Windows.ini", "ANNA");
    const QString here = QCoreApplication::applicationDirPath();
    QVERIFY(findProgram(here).isEmpty()); // the test runs without a browser beside it

    // nowhere to be found: said, nothing started
    int launched = 0;
    setLauncher([&](const QString&, const QStringList&) {
        ++launched;
        return QString();
    });
    QCOMPARE(browser::start(help),
             QStringLiteral("The web browser cannot be started: tallyhawk-browser is neither in "
                            "%1 nor on the PATH.")
                 .arg(here));
    QCOMPARE(launched, 0);

    // found: started with the request's arguments
    const QString program = putProgram(onPath.path());
    QString startedProgram;
    QStringList startedArgs;
    setLauncher([&](const QString& p, const QStringList& a) {
        startedProgram = p;
        startedArgs = a;
        return QString();
    });
    QCOMPARE(browser::start(help), QString());
    QCOMPARE(startedProgram, program);
    QCOMPARE(startedArgs, arguments(help));

    // a launch that fails: said, with the reason
    setLauncher([](const QString&, const QStringList&) { return QStringLiteral("denied"); });
    QCOMPARE(browser::start(help),
             QStringLiteral("The web browser cannot be started: %1 did not start (denied).")
                 .arg(program));

    // the real start: the program runs detached with the arguments
    setLauncher({});
    const QString out = onPath.filePath(QStringLiteral("args.txt"));
    putProgram(onPath.path(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + QFile::encodeName(out) +
                                  ".part && /bin/mv " + QFile::encodeName(out) + ".part " +
                                  QFile::encodeName(out) + "\n");
    QCOMPARE(browser::start(help), QString());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(f.readAll()), arguments(help).join(u'\n') + u'\n');
    // and one that the system cannot run
    putProgram(onPath.path(), QByteArray("\x7f"
                                         "ELF broken",
                                         11));
    const QString refused = browser::start(help);
    QVERIFY2(refused.startsWith(QStringLiteral("The web browser cannot be started: %1 did not "
                                               "start (")
                                    .arg(program)),
             qPrintable(refused));
}

QTEST_GUILESS_MAIN(tst_browserprogram)
#include "tst_browserprogram.moc"
