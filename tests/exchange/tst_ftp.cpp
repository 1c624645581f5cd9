// The FTP transport and the exchange against a real FTP server on loopback
// (scripts/ftp-start): TALLYHAWK_FTP_HOST, _PORT, _USER, _PASSWORD, _HOME.
// Skipped without one, unless TALLYHAWK_REQUIRE_FTP=1.

#include "ClientFiles.h"
#include "ScriptedFtp.h"
#include "exchange/Download.h"
#include "platform/db/Database.h"
#include "platform/format/Clock.h"
#include "platform/net/MailTransport.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

using namespace th;
using namespace th::exchange;
using namespace th::test;

namespace {

// Tests the FTP transport, and the exchange built on it, in three groups. The parsers parseMlsd,
// parseMlsdLine and parseNameList are checked on fixed bytes and always run. Tests starting with
// TH_NEED_FTP use a real server whose home folder this process can also reach: init makes a fresh
// folder per test, site() points the connection at it, files are placed and checked through the
// local file system, and cleanup removes the folder. Tests against ScriptedFtp run on loopback
// with scripted refusals, resets, slow transfers, growing files and oversized listings; record
// builds every test record with fixed values.
QByteArray record(const QByteArray& customer, const QByteArray& airbill) {
    return clientRecord(1, customer, "900", airbill);
}

} // namespace

// Expands to an if statement whose QSKIP or QFAIL returns from the test function, so it must come
// first, before anything is set up.
#define TH_NEED_FTP()                                                                              \
    if (qEnvironmentVariableIsEmpty("TALLYHAWK_FTP_HOST")) {                                       \
        if (qEnvironmentVariable("TALLYHAWK_REQUIRE_FTP") == u"1")                                 \
            QFAIL("TALLYHAWK_FTP_HOST is not set: no FTP server to test against.");                \
        QSKIP("No FTP server (TALLYHAWK_FTP_HOST is not set).");                                   \
    }

class TestFtp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mlsdAnswer_data();
    void mlsdAnswer();
    void nameList();
    void listSizesAndTimes();
    void getIntoDayFolder();
    void putUnderPlainName();
    void wrongPassword();
    void transmitPayments();
    void downloadEndToEnd_data() { addKinds(); }
    void downloadEndToEnd();
    void failingSite();
    void growingFile();
    void listingIsBounded_data();
    void listingIsBounded();

private:
    ftp::FtpSite site() const;
    QString password() const { return qEnvironmentVariable("TALLYHAWK_FTP_PASSWORD"); }
    // this test's folder on the server, seen from the server's file system
    QString remoteDir() const {
        return QDir(qEnvironmentVariable("TALLYHAWK_FTP_HOME")).filePath(m_folder);
    }
    QString m_folder;
};

// qEnvironmentVariableIntValue yields 0 when the port variable is unset or not a number. The
// folder is this test's own, so every remote name is relative to it.
ftp::FtpSite TestFtp::site() const {
    ftp::FtpSite s;
    s.host = qEnvironmentVariable("TALLYHAWK_FTP_HOST");
    s.port = qEnvironmentVariableIntValue("TALLYHAWK_FTP_PORT");
    s.user = qEnvironmentVariable("TALLYHAWK_FTP_USER");
    s.folder = m_folder;
    return s;
}

void TestFtp::init() {
    // 't-' plus the first 12 hex digits of a new UUID (Id128 has no braces or hyphens), so each
    // test gets a folder of its own.
    m_folder = QStringLiteral("t-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // Without a home the folder is not made; the tests that need it skip first through
    // TH_NEED_FTP.
    if (!qEnvironmentVariableIsEmpty("TALLYHAWK_FTP_HOME"))
        QVERIFY(QDir().mkpath(remoteDir()));
}

void TestFtp::cleanup() {
    // Qt Test calls cleanup after every test function, failed ones included, so the folder and
    // whatever a test left in it are removed.
    if (!qEnvironmentVariableIsEmpty("TALLYHAWK_FTP_HOME"))
        QDir(remoteDir()).removeRecursively();
}

void TestFtp::mlsdAnswer_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("facts and name")
        << QByteArray("type=file;size=766;modify=20040827101502; INV0827.DAT\r\n")
        << QStringList{"INV0827.DAT"} << QStringList{};
    // A single blank separates facts from name, so '  pay batch.txt ' loses only its first blank
    // and gives ' pay batch.txt '.
    QTest::newRow("blanks around the name")
        << QByteArray("type=file;size=3;  pay batch.txt \r\ntype=file;size=1;  lead\r\n")
        << QStringList{" pay batch.txt ", " lead"} << QStringList{};
    // Only the first '; ' ends the facts, so a later '; type=dir' is part of the name and the
    // entry stays a file.
    QTest::newRow("the name holds \"; \"") << QByteArray("type=file;size=1; a; type=dir; b\r\n")
                                           << QStringList{"a; type=dir; b"} << QStringList{};
    // A line of a blank and a name has no facts; the name is taken after that blank.
    QTest::newRow("no facts") << QByteArray(" bare.txt\r\n") << QStringList{"bare.txt"}
                              << QStringList{};
    // The cdir and pdir entries are left out; 'Type=Dir' matches without regard to case, and an
    // OS.unix slink type also counts as a folder.
    QTest::newRow("folders")
        << QByteArray("type=cdir; .\r\ntype=pdir; ..\r\nType=Dir;modify=20040827101502; "
                      "archive\r\ntype=OS.unix=slink:/x; link\r\n")
        << QStringList{"archive", "link"} << QStringList{"archive", "link"};
    // A tab, a DEL byte, '..' and a slash each make a name not plain, so only 'good' remains, with
    // no error raised.
    QTest::newRow("names that are not plain left out")
        << QByteArray("type=file; bad\tname\r\ntype=file; good\r\ntype=file; \x7f\r\n"
                      "type=file; ..\r\ntype=file; a/b\r\n")
        << QStringList{"good"} << QStringList{};
    // A lone LF ends a line too, and a last line with no ending is still read.
    QTest::newRow("lines ending in LF alone")
        << QByteArray("type=file; x\ntype=file; y") << QStringList{"x", "y"} << QStringList{};
    // Facts with no '; ', a blank name and an empty line each give no entry.
    QTest::newRow("no name") << QByteArray("type=file;size=1;\r\ntype=file; \r\n\r\n")
                             << QStringList{} << QStringList{};
}

// The MLSD answer as the transport reads it: the name is everything after
// the facts' "; ", blanks included.
void TestFtp::mlsdAnswer() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, names);
    QFETCH(QStringList, folders);
    QStringList gotNames, gotFolders;
    for (const ftp::FtpEntry& e : ftp::parseMlsd(body)) {
        gotNames << e.name;
        if (e.directory)
            gotFolders << e.name;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotFolders, folders);

    // A single line: fact names match without regard to case and the trailing blank stays in the
    // name. A modify time of 10:15:02.5 gives 127380753025000000, which is 5000000 ticks (half a
    // second) above the 127380753020000000 of 10:15:02.
    ftp::FtpEntry e;
    QVERIFY(
        ftp::parseMlsdLine(QStringLiteral("Size=766;Modify=20040827101502.5;Type=file; x "), e));
    QCOMPARE(e.name, QStringLiteral("x "));
    QCOMPARE(e.size, 766);
    QCOMPARE(e.fileTime, 127380753025000000ULL);
    QVERIFY(!e.directory);
}

// A server without MLSD: the names of its list; one that is not plain is
// left out, not a failed listing.
void TestFtp::nameList() {
    // The part before the last '/' is dropped, so 'out/ pay batch.txt ' gives ' pay batch.txt '
    // with its blanks kept. A control byte, '.', '..' and an empty line are left out, and 'last'
    // counts though no line end follows it.
    QCOMPARE(ftp::parseNameList("INV.DAT\r\nout/ pay batch.txt \r\nbad\x01name\r\n.\r\n..\r\n"
                                "\r\nlast"),
             QStringList({"INV.DAT", " pay batch.txt ", "last"}));
}

void TestFtp::listSizesAndTimes() {
    TH_NEED_FTP();
    // Files are written straight into the server's folder through the local file system, which the
    // server must share.
    QVERIFY(
        writeAll(QDir(remoteDir()).filePath(QStringLiteral("INV0827.DAT")), QByteArray(766, 'x')));
    QFile f(QDir(remoteDir()).filePath(QStringLiteral("INV0827.DAT")));
    const QDateTime when(QDate(2004, 8, 27), QTime(10, 15, 2), Qt::UTC);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Sets the modification time the server reports: 2004-08-27 10:15:02 UTC, or
    // 127380753020000000 in 100-nanosecond ticks from 1601.
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    QVERIFY(writeAll(QDir(remoteDir()).filePath(QStringLiteral("pay batch.txt")), "abc"));
    QVERIFY(QDir(remoteDir()).mkdir(QStringLiteral("archive")));

    const auto ftp = ftp::connect(site(), password());
    QList<ftp::FtpEntry> list = ftp->list();
    // Sorted by name so the checks do not depend on the server's order; byte order puts
    // 'INV0827.DAT' before 'archive' before 'pay batch.txt'.
    std::sort(list.begin(), list.end(),
              [](const ftp::FtpEntry& a, const ftp::FtpEntry& b) { return a.name < b.name; });
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].name, QStringLiteral("INV0827.DAT"));
    QCOMPARE(list[0].size, 766);
    QVERIFY(!list[0].directory);
    QCOMPARE(list[0].fileTime, 127380753020000000ULL);
    QCOMPARE(list[1].name, QStringLiteral("archive"));
    QVERIFY(list[1].directory);
    QCOMPARE(list[2].name, QStringLiteral("pay batch.txt"));
    QCOMPARE(list[2].size, 3);
    // the same handle serves the next request
    QCOMPARE(ftp->list().size(), 3);
    ftp->close();
}

void TestFtp::getIntoDayFolder() {
    TH_NEED_FTP();
    QByteArray data;
    // 2000 records; the progress checks need only a last value equal to the file size and a series
    // that never decreases.
    for (int i = 0; i < 2000; ++i)
        data += record("Customer", QByteArray::number(i)) + '\n';
    QVERIFY(writeAll(QDir(remoteDir()).filePath(QStringLiteral("INV.DAT")), data));
    QVERIFY(writeAll(QDir(remoteDir()).filePath(QStringLiteral("OLD.DAT")), "old"));
    QFile old(QDir(remoteDir()).filePath(QStringLiteral("OLD.DAT")));
    QVERIFY(old.open(QIODevice::ReadWrite));
    // Three days back, so OLD.DAT is not one of today's files and daysFiles keeps only INV.DAT.
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-3),
                            QFileDevice::FileModificationTime));
    old.close();

    QTemporaryDir work;
    const auto ftp = ftp::connect(site(), password());
    const QList<ftp::FtpEntry> today = daysFiles(ftp->list(), QDate::currentDate());
    QCOMPARE(today.size(), 1);
    const QString folder = dayFolder(work.path(), QDate::currentDate());
    QList<qint64> progress;
    const QStringList got =
        fetchFiles(*ftp, today, folder, work.path(), [&](qint64 n) { progress << n; });
    QCOMPARE(got, QStringList({folder + QStringLiteral("INV.DAT")}));
    QVERIFY(readAll(got[0]) == data);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), qint64(data.size()));
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    // The day's download log records the remote name and the local path it went to.
    QVERIFY(QString::fromUtf8(readAll(downloadLogPath(work.path(), QDate::currentDate())))
                .contains(QStringLiteral("  INV.DAT  ->  ") + got[0]));

    // a missing remote file: the server's answer
    try {
        // Called without a progress callback; after the error, no local file may be left behind.
        ftp->get(QStringLiteral("NONE.DAT"), QDir(work.path()).filePath(QStringLiteral("n")));
        QFAIL("no error for a missing file");
    } catch (const ftp::FtpError& e) {
        QVERIFY2(e.message.contains(QStringLiteral("550")), qPrintable(e.message));
    }
    QVERIFY(!QFile::exists(QDir(work.path()).filePath(QStringLiteral("n"))));
}

void TestFtp::putUnderPlainName() {
    TH_NEED_FTP();
    QTemporaryDir local;
    QVERIFY(QDir(local.path()).mkdir(QStringLiteral("My Files")));
    const QString path = local.filePath(QStringLiteral("My Files/pay batch.txt"));
    // 23 bytes, the count put must return and the last progress call must report.
    QVERIFY(writeAll(path, "C 000   016SFO12345678X"));
    const auto ftp = ftp::connect(site(), password());
    QList<qint64> progress;
    // remoteName maps 'My Files/pay batch.txt' to 'pay_batch.txt'.
    QCOMPARE(ftp->put(path, remoteName(path), [&](qint64 n) { progress << n; }), qint64(23));
    QCOMPARE(readAll(QDir(remoteDir()).filePath(QStringLiteral("pay_batch.txt"))),
             QByteArray("C 000   016SFO12345678X"));
    QCOMPARE(progress.last(), qint64(23));
    // the transport refuses a name that leaves the folder
    for (const char* bad : {"../escape.txt", "a/b", "..", "x\r\nDELE y"})
        QVERIFY_THROWS_EXCEPTION(ftp::FtpError, ftp->put(path, QString::fromLatin1(bad)));
    QVERIFY(!QFile::exists(QDir(remoteDir()).filePath(QStringLiteral("../escape.txt"))));
    // remove takes the remote name, and the file is gone from the shared folder.
    ftp->remove(QStringLiteral("pay_batch.txt"));
    QVERIFY(!QFile::exists(QDir(remoteDir()).filePath(QStringLiteral("pay_batch.txt"))));
}

void TestFtp::wrongPassword() {
    TH_NEED_FTP();
    try {
        // Reaching the next line would mean the login with this password succeeded.
        ftp::connect(site(), QStringLiteral("not the password"));
        QFAIL("logged in with a wrong password");
    } catch (const ftp::FtpError& e) {
        // the server's own answer
        QVERIFY2(e.message.contains(QStringLiteral("530")), qPrintable(e.message));
    }
    // TLS required of a server that offers none
    ftp::FtpSite tls = site();
    tls.requireTls = true;
    QVERIFY_THROWS_EXCEPTION(ftp::FtpError, ftp::connect(tls, password()));
    ftp::FtpSite nowhere = site();
    nowhere.port = 1;
    QVERIFY_THROWS_EXCEPTION(ftp::FtpError, ftp::connect(nowhere, password()));
}

void TestFtp::transmitPayments() {
    TH_NEED_FTP();
    QTemporaryDir work;
    FixedClock clock(QDateTime(QDate(2004, 8, 27), QTime(10, 15, 2)));
    setClock(&clock);
    const auto restore = qScopeGuard([] { setClock(nullptr); });
    // transmitPayments sends Done.dat from the work folder, and it arrives under the same name
    // with the same bytes.
    QVERIFY(writeAll(work.filePath(QStringLiteral("Done.dat")), "B 240055000\r\n"));
    QStringList notices;
    // Each notice is kept as subject|text; the fixed clock makes the stamped time exact.
    const Notifier notify = [&](const QString& s, const QString& t) {
        notices << s + u'|' + t;
        return QString();
    };
    const TransmitResult r =
        exchange::transmitPayments(work.path(), site(), password(), notify, defaultConnector());
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(readAll(QDir(remoteDir()).filePath(QStringLiteral("Done.dat"))),
             QByteArray("B 240055000\r\n"));
    QCOMPARE(notices,
             QStringList({"Upload |Payments Uploaded Successfully!!!  8/27/2004 10:15:02 AM"}));

    // A wrong password comes back as an error holding the server's 530 and sends no further
    // notice, so notices stays at one.
    const TransmitResult denied = exchange::transmitPayments(
        work.path(), site(), QStringLiteral("wrong"), notify, defaultConnector());
    QVERIFY(denied.error.contains(QStringLiteral("530")));
    QCOMPARE(notices.size(), 1);
}

// The unattended run as cron starts it: the day's files fetched from the
// site of Ftp.dat, imported and posted, and the notices mailed through the
// real mail servers to the three recipients of Mail.dat; both passwords
// from the netrc file.
void TestFtp::downloadEndToEnd() {
    TH_NEED_FTP();
    if (qEnvironmentVariableIsEmpty("TALLYHAWK_MAIL_HOST")) {
        if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_MAIL"))
            QFAIL("TALLYHAWK_REQUIRE_MAIL is set but no test mail server is (TALLYHAWK_MAIL_*)");
        QSKIP("No mail server (TALLYHAWK_MAIL_HOST is not set).");
    }
    TH_OPEN_DB(db);
    useWorkDir(db);
    const QString cwd = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(cwd); });
    RecordingPrompt prompt;
    // Two remote files of three records each, six invoices in all.
    for (int f = 1; f <= 2; ++f) {
        QByteArray data;
        for (int i = 0; i < 3; ++i)
            data += record("File " + QByteArray::number(f), QByteArray::number(f * 10 + i)) + '\n';
        QVERIFY(writeAll(QDir(remoteDir()).filePath(QStringLiteral("INV%1.DAT").arg(f)), data));
    }
    // An empty result from writeDefaultLayout means the layout file was written.
    QVERIFY(writeDefaultLayout(db.dir()).isEmpty());

    const QString host = qEnvironmentVariable("TALLYHAWK_FTP_HOST");
    const QString mailUser = qEnvironmentVariable("TALLYHAWK_MAIL_USER");
    QVERIFY(writeAll(db.dir() + QStringLiteral("/Ftp.dat"),
                     QStringLiteral("Site=%1;Port=%2;User=%3;Folder=%4\r\n")
                         .arg(host, qEnvironmentVariable("TALLYHAWK_FTP_PORT"),
                              qEnvironmentVariable("TALLYHAWK_FTP_USER"), m_folder)
                         .toUtf8()));
    QVERIFY(writeAll(db.dir() + QStringLiteral("/Mail.dat"),
                     QStringLiteral("Host=%1;IMAP Port=%2;SMTP Port=%3;User=%4;CA=%5;"
                                    "Sender=Agency <agency@example.com>;Notice1=ops@example.com;"
                                    "Notice2=Desk <desk@example.com>;Notice3=boss@example.com\r\n")
                         .arg(qEnvironmentVariable("TALLYHAWK_MAIL_HOST"),
                              qEnvironmentVariable("TALLYHAWK_MAIL_IMAP_PORT"),
                              qEnvironmentVariable("TALLYHAWK_MAIL_SMTP_PORT"), mailUser,
                              qEnvironmentVariable("TALLYHAWK_MAIL_CA"))
                         .toUtf8()));
    const QString netrc = db.dir() + QStringLiteral("/netrc");
    QVERIFY(writeAll(netrc, QStringLiteral("machine %1 login %2 password %3\n"
                                           "machine %4 login %5 password %6\n")
                                .arg(host, qEnvironmentVariable("TALLYHAWK_FTP_USER"), password(),
                                     qEnvironmentVariable("TALLYHAWK_MAIL_HOST"), mailUser,
                                     qEnvironmentVariable("TALLYHAWK_MAIL_PASSWORD"))
                                .toUtf8()));
    // NETRC points the run at this netrc for both passwords; the guard sets the previous value
    // again when the test ends.
    const QByteArray oldNetrc = qgetenv("NETRC");
    qputenv("NETRC", netrc.toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("NETRC", oldNetrc); });

    std::optional<mail::MailServer> server = mail::readMailServer(db.dir(), nullptr);
    QVERIFY(server);
    const QString mailPassword = qEnvironmentVariable("TALLYHAWK_MAIL_PASSWORD");
    // the mailbox is shared with the other mail tests (a resource lock keeps
    // them apart): read what is there first
    auto session = mail::logOn(*server, mailPassword);
    for (const mail::MailHeader& h : session->fetchUnread())
        session->open(h.uid);

    // 0 means success; failingSite expects 1 from a run with failed fetches.
    QCOMPARE(runUnattended(db.dir(), true), 0);
    auto again = db.openAnother();
    QCOMPARE(again->scalar(QStringLiteral("SELECT COUNT(*) FROM Template")).toLongLong(), 3);
    // Six invoices, one per record of the two files.
    QCOMPARE(again->scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toLongLong(), 6);
    QVERIFY(QFile::exists(dayFolder(db.dir(), th::clock().today()) +
                          QStringLiteral(".converted/FINV2.DAT")));

    const QList<mail::MailHeader> notices = session->fetchUnread();
    // One notice per recipient in Mail.dat, each addressed to that recipient alone.
    QCOMPARE(notices.size(), 3);
    QStringList to;
    for (const mail::MailHeader& h : notices) {
        // a header's trailing blank does not survive the wire
        QCOMPARE(h.subject, DownloadSubject.trimmed());
        const MailMessage m = session->open(h.uid);
        QVERIFY2(m.body.startsWith(QStringLiteral("QX Download Done Successfully!!!  ")),
                 qPrintable(m.body));
        QCOMPARE(m.to.size(), 1);
        to << m.to[0].address;
    }
    // Sorted, because arrival order is not checked.
    to.sort();
    QCOMPARE(to,
             (QStringList{QStringLiteral("boss@example.com"), QStringLiteral("desk@example.com"),
                          QStringLiteral("ops@example.com")}));
    session->logOff();
}

namespace {

// Points at the scripted server on loopback with a fixed user. The timeout defaults to 300;
// listingIsBounded passes 2 for its trickle row.
ftp::FtpSite scriptedSite(const ScriptedFtp& server, int timeout = 300) {
    ftp::FtpSite s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.user = QStringLiteral("agency");
    s.timeout = timeout;
    return s;
}

} // namespace

// The unattended run against a site where fetches fail in every way: each
// failure is logged, every other file is fetched (a file that grew while it
// was fetched, whole), imported and posted, and the run does not call
// itself a success.
void TestFtp::failingSite() {
    TestDb db(DbKind::Sqlite);
    QVERIFY(db.ok());
    useWorkDir(db);
    const QString cwd = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(cwd); });
    RecordingPrompt prompt;
    // Noon UTC converted to local time, so the day folder and the log are named by the local date
    // of that instant.
    const QDateTime now(QDate(2004, 8, 27), QTime(12, 0), Qt::UTC);
    FixedClock clock(now.toLocalTime());
    setClock(&clock);
    const auto restore = qScopeGuard([] { setClock(nullptr); });
    QVERIFY(writeDefaultLayout(db.dir()).isEmpty());

    ScriptedFtp server;
    const auto data = [](int n) {
        QByteArray out;
        for (int i = 0; i < n; ++i)
            out += record("Line " + QByteArray::number(i), QByteArray::number(n * 100 + i)) + '\n';
        return out;
    };
    using How = ScriptedFtp::How;
    // A 304-byte name; its fetch fails and is logged.
    const QByteArray longName = QByteArray(300, 'C') + ".DAT";
    server.files["A.DAT"] = {data(1), How::Normal};
    server.files["B.DAT"] = {data(2), How::Refused};
    server.files[longName] = {data(3), How::Normal};
    server.files["D.DAT"] = {data(4), How::Reset};
    server.files["E.DAT"] = {data(5), How::Trickle};
    server.files["F.DAT"] = {data(6), How::Normal};
    // eight records on the site, three of them when the transfer began
    server.files["G.DAT"] = {data(8), How::Grows, 3 * (RecordLength + 1)};
    QVERIFY(writeAll(QDir(db.dir()).filePath(FtpSettingsFile),
                     QStringLiteral("Site=127.0.0.1;Port=%1;User=agency;Timeout=5\r\n")
                         .arg(server.port())
                         .toUtf8()));

    // 1 marks a run with failures, even though the remaining files were imported.
    QCOMPARE(runUnattended(db.dir(), true), 1);
    const QString day = dayFolder(db.dir(), now.toLocalTime().date());
    // Only A, F and G arrive; B, D, E and the long name fail.
    QCOMPARE(QDir(day).entryList(QDir::Files, QDir::Name),
             QStringList({"A.DAT", "F.DAT", "G.DAT"}));
    // G.DAT holds all eight records, not the three present when its transfer began.
    QCOMPARE(readAll(day + QStringLiteral("G.DAT")), data(8));
    auto c = db.openAnother();
    // 1 + 6 + 8 = 15 invoices, one per record of A, F and G.
    QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toLongLong(), 1 + 6 + 8);

    const QString log =
        QString::fromUtf8(readAll(downloadLogPath(db.dir(), now.toLocalTime().date())));
    for (const QString& failed :
         {QStringLiteral("Fetch B.DAT  ->  not fetched: Fetching B.DAT: 550"),
          QStringLiteral("Fetch %1  ->  not fetched: ").arg(QString::fromLatin1(longName)),
          QStringLiteral("Fetch D.DAT  ->  not fetched: Fetching D.DAT: "),
          QStringLiteral("Fetch E.DAT  ->  not fetched: Fetching E.DAT: it did not finish within 5 "
                         "seconds (Timeout in Ftp.dat).")})
        QVERIFY2(log.contains(failed), qPrintable(log));
    // no mail server: the notice is in the log, naming what was not fetched
    QVERIFY2(log.contains(QStringLiteral("(QX Download finished with errors  ")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Not fetched:\r\n  ")), qPrintable(log));
    // A run with any failure never says Successfully.
    QVERIFY(!log.contains(QStringLiteral("Successfully")));
}

// A file that grows while it is fetched is fetched to its end; one that never
// holds still is refused and not kept.
void TestFtp::growingFile() {
    ScriptedFtp server;
    QByteArray whole;
    for (int i = 0; i < 8; ++i)
        whole += record("Grown", QByteArray::number(i)) + '\n';
    // Starts with three records and grows to eight during the fetch; get must return the final
    // size and the whole content.
    server.files["NOW.DAT"] = {whole, ScriptedFtp::How::Grows, 3 * (RecordLength + 1)};
    server.files["EVER.DAT"] = {whole, ScriptedFtp::How::NeverStill};
    QTemporaryDir local;
    const auto site = ftp::connect(scriptedSite(server), QStringLiteral("pw"));
    QCOMPARE(site->get(QStringLiteral("NOW.DAT"), local.filePath(QStringLiteral("NOW.DAT"))),
             whole.size());
    QCOMPARE(readAll(local.filePath(QStringLiteral("NOW.DAT"))), whole);
    try {
        // EVER.DAT is rejected with an error and no partial file is kept.
        site->get(QStringLiteral("EVER.DAT"), local.filePath(QStringLiteral("EVER.DAT")));
        QFAIL("a file that never holds still was taken");
    } catch (const ftp::FtpError& e) {
        QVERIFY2(e.message.contains(QStringLiteral("the file changed while it was fetched")),
                 qPrintable(e.message));
    }
    QVERIFY(!QFile::exists(local.filePath(QStringLiteral("EVER.DAT"))));
}

void TestFtp::listingIsBounded_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("times");
    QTest::addColumn<bool>("trickle");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("timeout");
    // One message shared by the byte row and the count row.
    const QString refused =
        QStringLiteral("holds more than 100000 entries or 16 MB: it is refused");
    // 242 bytes a line times 1000000 lines exceeds both the 16 MB bound and the entry bound.
    QTest::newRow("bytes without end")
        << QByteArray("type=file;size=1;modify=20040827101502; " + QByteArray(200, 'x') + "\r\n")
        << qint64(1000000) << false << refused << 300;
    // 100001 lines of 21 bytes is about 2.1 MB, under 16 MB, so only the entry count, one past
    // 100000, is exceeded.
    QTest::newRow("entries beyond the count")
        << QByteArray("type=file;size=1; x\r\n") << qint64(100001) << false << refused << 300;
    // One line with trickle set and a 2-second timeout, so the time bound is the one reached.
    QTest::newRow("a trickle") << QByteArray("type=file;size=1; x\r\n") << qint64(1) << true
                               << QStringLiteral("did not finish within 2 seconds") << 2;
}

// What a listing may take is bounded, in bytes, entries and time; beyond
// them the listing is refused with a message that says so.
void TestFtp::listingIsBounded() {
    QFETCH(QByteArray, line);
    QFETCH(qint64, times);
    QFETCH(bool, trickle);
    QFETCH(QString, error);
    QFETCH(int, timeout);
    ScriptedFtp server;
    // The row's line, count and trickle flag set up the scripted server's listing.
    server.listing = line;
    server.listingTimes = times;
    server.listingTrickle = trickle;
    const auto site = ftp::connect(scriptedSite(server, timeout), QStringLiteral("pw"));
    try {
        const QList<ftp::FtpEntry> list = site->list();
        // Reaching here means the listing was accepted; the failure message gives its entry count.
        QFAIL(qPrintable(QStringLiteral("a listing of %1 entries was taken").arg(list.size())));
    } catch (const ftp::FtpError& e) {
        QVERIFY2(e.message.contains(error), qPrintable(e.message));
    }
    // the listing within the bounds
    QCOMPARE(ftp::parseMlsd(QByteArray("type=file; a\r\ntype=file; b\r\n"), 1).size(), 1);
}

QTEST_GUILESS_MAIN(TestFtp)
#include "tst_ftp.moc"
