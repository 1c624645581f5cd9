// The download run without windows: settings, names, file times, the log,
// MakeTransfer and its notices, posting to Invoice; the SQL on both kinds.

#include "ClientFiles.h"
#include "core/Session.h"
#include "exchange/Download.h"
#include "platform/db/Database.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/format/SettingsText.h"
#include "platform/net/MailTransport.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace th;
using namespace th::exchange;
using namespace th::test;

namespace {

// The one instant every run sees through the fixed clock; the day folder name 082704 and the log
// name 082704.FTP both come from its date, 27 August 2004.
const QDateTime Now(QDate(2004, 8, 27), QTime(10, 15, 2));
// Now as the log and notices print it: month and day without leading zeros, then a 12-hour time
// with AM or PM.
const QString Stamp = QStringLiteral("8/27/2004 10:15:02 AM");

// The charge is a twelve-digit count of cents, so the default 000000012550 is 125.50.
// postToInvoices reads 000000099999 back as 99999 cents.
QByteArray record(int account, const QByteArray& customer, const QByteArray& invoice,
                  const QByteArray& airbill, const QByteArray& charge = "000000012550") {
    return clientRecord(account, customer, invoice, airbill, charge);
}

QByteArray file(const QList<QByteArray>& records) {
    return clientFile(records);
}

// The subject and text of one call to the notifier, kept so that tests can check what a run would
// have sent.
struct Notice {
    QString subject, text;
};

// A fixed clock, a recording prompt and notifier, the default layout in the
// work directory.
struct Run {
    // Run's constructor installs this clock for the whole process and the destructor removes it,
    // so only one Run should be alive at a time.
    FixedClock clock{Now};
    RecordingPrompt prompt;
    QList<Notice> notices;
    // The notifier returns this string, so a test that sets it makes every notice fail with that
    // message.
    QString noticeError; // what the notifier answers
    // The lambda captures this, so a Run must stay where it was built. A copy would keep a
    // notifier that writes into the original's list.
    Notifier notify = [this](const QString& s, const QString& t) {
        notices << Notice{s, t};
        return noticeError;
    };
    QString workDir;
    // The default layout is written into the work directory so that DownloadRun and postToInvoices
    // can read a layout from there.
    explicit Run(const QString& dir) : workDir(dir) {
        setClock(&clock);
        writeDefaultLayout(dir);
    }
    // Clears the global clock so that no later code keeps a pointer to this member after the Run
    // is gone.
    ~Run() { setClock(nullptr); }
    // dayFolder returns a path ending in "/", as dayFolderAndLog checks, so callers append a file
    // name directly.
    QString day() const { return dayFolder(workDir, Now.date()); }
    // The folder is created on each call so that a test can put files without preparing the day
    // folder first. A failed write fails the test and returns from put.
    void put(const QString& name, const QByteArray& data) {
        QDir().mkpath(day());
        QVERIFY(writeAll(day() + name, data));
    }
    // The download log for Now's date sits in the work directory next to the day folder, not
    // inside it.
    QString log() const { return QString::fromUtf8(readAll(downloadLogPath(workDir, Now.date()))); }
};

// The names are sorted by the query, so the comparisons do not depend on the order the import
// inserted rows.
QStringList customers(Connection& c) {
    QStringList out;
    for (const QVariantList& r :
         c.query(QStringLiteral("SELECT CustomerName FROM Template ORDER BY CustomerName")).rows)
        out << r[0].toString();
    return out;
}

// A site of remote files in memory.
class MemorySite : public ftp::FtpConnection {
public:
    // QHash order is unspecified, so list() can return the files in any order. A test that needs a
    // fixed fetch order sorts the entries itself.
    QHash<QString, QByteArray> files;
    QList<ftp::FtpEntry> list() override {
        QList<ftp::FtpEntry> out;
        for (auto i = files.cbegin(); i != files.cend(); ++i)
            out << ftp::FtpEntry{i.key(), i.value().size(), 0, false};
        return out;
    }
    // Writes the stored bytes to the local path and returns their count. An unknown remote name
    // writes an empty file, and only a failed local write throws.
    qint64 get(const QString& remote, const QString& local, const ftp::Progress&) override {
        if (!writeAll(local, files.value(remote)))
            throw ftp::FtpError(QStringLiteral("cannot write ") + local);
        return files.value(remote).size();
    }
    // Uploads, removals and closing do nothing here. put reports 0 bytes sent.
    qint64 put(const QString&, const QString&, const ftp::Progress&) override { return 0; }
    void remove(const QString&) override {}
    void close() override {}
};

// A site that refuses one file as a server does.
class FailingSite : public MemorySite {
public:
    // The one remote name whose fetch fails. Every other name is served from files as in
    // MemorySite.
    QString refused;
    // The message has the shape of a server's 550 reply, and fetchGoesOnAfterAFailure expects this
    // exact text in the failed list and the log.
    qint64 get(const QString& remote, const QString& local, const ftp::Progress& p) override {
        if (remote == refused)
            throw ftp::FtpError(QStringLiteral("Fetching %1: 550 No such file.").arg(remote));
        return MemorySite::get(remote, local, p);
    }
};

} // namespace

class TestDownload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void ftpSettings_data();
    void ftpSettings();
    void dayFolderAndLog();
    void plainNames_data();
    void plainNames();
    void fileTime_data();
    void fileTime();
    void listings();
    void fetchSkipsHiddenNames();
    void fetchGoesOnAfterAFailure();
    void emptyDayStillNotifies_data();
    void emptyDayStillNotifies();
    void threeFiles_data() { addKinds(); }
    void threeFiles();
    void eleventhFile_data() { addKinds(); }
    void eleventhFile();
    void changedFileIsImportedAgain_data() { addKinds(); }
    void changedFileIsImportedAgain();
    void namesLikeConvertedCopies_data() { addKinds(); }
    void namesLikeConvertedCopies();
    void failedFileDoesNotStopTheRun_data() { addKinds(); }
    void failedFileDoesNotStopTheRun();
    void settingsThatAreNoFiles_data();
    void settingsThatAreNoFiles();
    void settingGivenTwice_data();
    void settingGivenTwice();
    void failedNoticeIsLogged_data() { addKinds(); }
    void failedNoticeIsLogged();
    void postToInvoices_data() { addKinds(); }
    void postToInvoices();
    void failedPostLeavesInvoice_data() { addKinds(); }
    void failedPostLeavesInvoice();
    void unattendedRun_data() { addKinds(); }
    void unattendedRun();
    void transmitWithoutDoneFile();
};

// Runs once before all tests, so every file time below is shown in UTC.
void TestDownload::initTestCase() {
    // file times are shown in local time: the tests' local time is universal time
    qputenv("TZ", "UTC");
    // tzset makes the C library reread TZ after the environment change. Without it, local-time
    // conversion could keep the zone the process started with.
    tzset();
}

void TestDownload::ftpSettings_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");

    // Every key given. Port 2121 replaces the default and TLS=Required sets requireTls. The CA key
    // is accepted without the test checking its value.
    QTest::newRow("all keys") << "Site=ftp.aerovell.example;Port=2121;User=agency;Folder=out;"
                                 "TLS=Required;CA=/etc/ca.pem;"
                              << true << "ftp.aerovell.example" << 2121 << true;
    // Only Site: the port falls back to 21 and TLS is not required.
    QTest::newRow("defaults") << "Site=ftp.example" << true << "ftp.example" << 21 << false;
    // A password in either spelling refuses the whole line. ftpSettings also checks that the
    // refusal never echoes the value.
    QTest::newRow("password refused") << "Site=x;Password=secret;" << false << "" << 0 << false;
    QTest::newRow("pwd refused") << "Site=x;pwd=secret;" << false << "" << 0 << false;
    QTest::newRow("unknown key") << "Site=x;Mode=active;" << false << "" << 0 << false;
    // 99999 lies above the largest TCP port, 65535, so the line is refused.
    QTest::newRow("bad port") << "Site=x;Port=99999;" << false << "" << 0 << false;
    QTest::newRow("bad TLS") << "Site=x;TLS=maybe;" << false << "" << 0 << false;
}

void TestDownload::ftpSettings() {
    QFETCH(QString, line);
    QFETCH(bool, ok);
    // The line is parsed from a string first. Rows expected to fail return after the error checks,
    // so only good lines reach the file round trip below.
    const FtpSettings s = parseFtpSettings(line);
    QCOMPARE(s.status == FtpSettings::Ok, ok);
    if (!ok) {
        // Every refusal names the settings file first, so a message shown to the user says which
        // file to correct.
        QVERIFY(s.error.startsWith(QStringLiteral("Ftp.dat: ")));
        QVERIFY(!s.error.contains(QStringLiteral("secret")));
        return;
    }
    QTEST(s.site.host, "host");
    QTEST(s.site.port, "port");
    QTEST(s.site.requireTls, "tls");

    // A directory without the file reports Missing, not an error. The same line written with a
    // CRLF ending must read back to the same host.
    QTemporaryDir dir;
    QCOMPARE(readFtpSettings(dir.path()).status, FtpSettings::Missing);
    QVERIFY(writeAll(dir.filePath(FtpSettingsFile), line.toUtf8() + "\r\n"));
    QCOMPARE(readFtpSettings(dir.path()).site.host, s.site.host);
}

void TestDownload::dayFolderAndLog() {
    QTemporaryDir dir;
    // The day folder is named MMDDYY under the work directory: 27 August 2004 gives "082704/".
    QCOMPARE(dayFolder(dir.path(), Now.date()), dir.path() + QStringLiteral("/082704/"));
    QCOMPARE(downloadLogPath(dir.path(), Now.date()), dir.filePath(QStringLiteral("082704.FTP")));
    // An entry is the stamp, two spaces, the name, then "  ->  " and the target, with no line
    // ending.
    QCOMPARE(logEntry(Now, QStringLiteral("INV0827.DAT"), QStringLiteral("/w/082704/INV0827.DAT")),
             Stamp + QStringLiteral("  INV0827.DAT  ->  /w/082704/INV0827.DAT"));
    // Hour 0 prints as 12 AM and the month is not zero-padded: 1 December 2004 00:05:09 becomes
    // "12/1/2004 12:05:09 AM".
    QCOMPARE(logEntry(QDateTime(QDate(2004, 12, 1), QTime(0, 5, 9)), QStringLiteral("a"),
                      QStringLiteral("b")),
             QStringLiteral("12/1/2004 12:05:09 AM  a  ->  b"));

    FixedClock clock(Now);
    setClock(&clock);
    // The guard clears the clock even when a QCOMPARE below returns early, so no dangling clock
    // reaches later tests.
    const auto restore = qScopeGuard([] { setClock(nullptr); });
    // Existing content must survive, which shows appendDownloadLog adds to the file instead of
    // rewriting it.
    QVERIFY(writeAll(dir.filePath(QStringLiteral("082704.FTP")), "earlier\r\n"));
    // An empty string means the entry was written.
    QVERIFY(appendDownloadLog(dir.path(), QStringLiteral("one"), QStringLiteral("two")).isEmpty());
    // Sixty seconds later the stamp reads 10:16:02, which shows each entry takes the clock's time
    // at the moment it is appended.
    clock.advance(60);
    QVERIFY(
        appendDownloadLog(dir.path(), QStringLiteral("three"), QStringLiteral("four")).isEmpty());
    QCOMPARE(readAll(dir.filePath(QStringLiteral("082704.FTP"))),
             QByteArray("earlier\r\n8/27/2004 10:15:02 AM  one  ->  two\r\n"
                        "8/27/2004 10:16:02 AM  three  ->  four\r\n"));
}

void TestDownload::plainNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("remote");

    // Only the last component of a path survives, whether the separators are backslashes or
    // slashes. remoteName also turns spaces into underscores: "pay batch.txt" becomes
    // "pay_batch.txt".
    QTest::newRow("dropped path") << "C:\\My Files\\pay batch.txt"
                                  << "pay batch.txt"
                                  << "pay_batch.txt";
    QTest::newRow("unix path") << "/tmp/a b/INV 1.DAT"
                               << "INV 1.DAT"
                               << "INV_1.DAT";
    // A drive prefix without a separator is dropped as well, leaving pay.txt.
    QTest::newRow("drive only") << "C:pay.txt"
                                << "pay.txt"
                                << "pay.txt";
    QTest::newRow("parent") << "../x"
                            << "x"
                            << "x";
    QTest::newRow("sub-folder") << "a/b"
                                << "b"
                                << "b";
    QTest::newRow("backslash") << "a\\..\\b"
                               << "b"
                               << "b";
    // Names made only of dots become empty, which the callers take as no usable name.
    QTest::newRow("dot dot") << ".."
                             << ""
                             << "";
    QTest::newRow("dots") << "..."
                          << ""
                          << "";
    // A run of dots inside a name collapses to one: "a..b" becomes "a.b".
    QTest::newRow("dots inside") << "a..b"
                                 << "a.b"
                                 << "a.b";
    // Line breaks and other control characters are removed, not replaced.
    QTest::newRow("line break") << "\r\nx"
                                << "x"
                                << "x";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // A path ending in a separator has no last component and yields an empty name.
    QTest::newRow("trailing separator") << "folder/"
                                        << ""
                                        << "";
    QTest::newRow("control character") << "con\x01"
                                       << "con"
                                       << "con";
    QTest::newRow("only controls") << "\x01\x02"
                                   << ""
                                   << "";
}

void TestDownload::plainNames() {
    QFETCH(QString, name);
    QTEST(plainFileName(name), "plain");
    QTEST(remoteName(name), "remote");
    // whatever comes out names a file of the folder it is put in
    const QString plain = plainFileName(name);
    // An empty result is the refusal itself and names nothing, so only non-empty results get the
    // folder check.
    if (!plain.isEmpty()) {
        QTemporaryDir dir;
        // Joining the result to a folder must give a path whose parent is that folder. This is the
        // rule that stops "..", "/" and "\" from leading elsewhere.
        QCOMPARE(QFileInfo(QDir(dir.path()).filePath(plain)).absolutePath(),
                 QFileInfo(dir.path()).absoluteFilePath());
    }
}

void TestDownload::fileTime_data() {
    QTest::addColumn<quint64>("fileTime");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");

    // File times count 100-nanosecond ticks from 1/1/1601, 864000000000 to a day.
    // 127380384000000000 is 147431 days, and 147431 minus 109205 gives the date value 38226.
    QTest::newRow("midnight") << quint64(127380384000000000ULL) << 38226.0 << 0
                              << "8/27/2004 12:00:00 AM";
    // Adding 369020000000 ticks, which is 36902 seconds (10×3600 + 15×60 + 2), gives 10:15:02 and
    // a day fraction of 36902/86400.
    QTest::newRow("morning") << quint64(127380753020000000ULL) << 38226.0 + 36902.0 / 86400 << 0
                             << "8/27/2004 10:15:02 AM";
    // Exactly 109205 days of ticks is date value 0.0, which is 12/30/1899 at midnight.
    QTest::newRow("epoch of date values")
        << quint64(109205ULL * 864000000000ULL) << 0.0 << 0 << "12/30/1899 12:00:00 AM";
    QTest::newRow("1601") << quint64(0) << -109205.0 << 0 << "1/1/1601 12:00:00 AM";
    // A time with the top bit set is refused with error 87. Its value stays 0.0, so its text is
    // the 12/30/1899 of value zero.
    QTest::newRow("refused") << quint64(0x8000000000000000ULL) << 0.0 << 87
                             << "12/30/1899 12:00:00 AM";
    QTest::newRow("largest") << quint64(0xFFFFFFFFFFFFFFFFULL) << 0.0 << 87
                             << "12/30/1899 12:00:00 AM";
}

void TestDownload::fileTime() {
    QFETCH(quint64, fileTime);
    QFETCH(double, value);
    const FileDate d = fileTimeToDate(fileTime);
    // Compared within 1e-9 and not for equality, because fractions such as 36902/86400 have no
    // exact binary value. The message prints the value to nine places.
    QVERIFY2(qAbs(d.value - value) < 1e-9, qPrintable(QString::number(d.value, 'f', 9)));
    QTEST(d.error, "error");
    QTEST(fileDateText(d), "text");
}

void TestDownload::listings() {
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath(QStringLiteral("B.DAT")), "12345"));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("A.DAT")), ""));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // Only regular files are listed, sorted by name. Each name is followed directly by its size in
    // bytes and a CRLF, so the empty A.DAT gives "A.DAT0". A missing folder gives an empty string,
    // not an error.
    QCOMPARE(folderListing(dir.path()), QStringLiteral("A.DAT0\r\nB.DAT5\r\n"));
    QCOMPARE(folderListing(dir.filePath(QStringLiteral("none"))), QString());

    // Only lines holding the marker text survive, matched with case: the lowercase line, the other
    // line and the empty line are dropped. Each kept line ends with a CRLF.
    QCOMPARE(markerLines(QStringLiteral("x AF499R 1\r\nother\r\nAF499R\r\n\r\naf499r")),
             QStringLiteral("x AF499R 1\r\nAF499R\r\n"));
    QCOMPARE(markerLines(QString()), QString());

    ftp::FtpEntry e{QStringLiteral("INV.DAT"), 766, 127380753020000000ULL, false};
    // The line holds the name, the size with "bytes" and the time as fileDateText prints it,
    // separated by three spaces.
    QCOMPARE(listingLine(e), QStringLiteral("INV.DAT   766 bytes   8/27/2004 10:15:02 AM"));
    // daysFiles keeps an entry only when its file time falls on the given date, so the next day
    // finds nothing.
    QCOMPARE(daysFiles({e}, Now.date()).size(), 1);
    QCOMPARE(daysFiles({e}, Now.date().addDays(1)).size(), 0);
    // A directory is dropped even when its date matches.
    e.directory = true;
    QCOMPARE(daysFiles({e}, Now.date()).size(), 0);
}

// Nothing fetched lands on the day folder's import record or its converted
// copies; a client's name beginning with "F" is a file like any other.
void TestDownload::fetchSkipsHiddenNames() {
    QTemporaryDir dir;
    Run run(dir.path());
    // The import record already names OLD.DAT. It must come out byte for byte unchanged, so a
    // fetched ".imported" cannot overwrite it.
    run.put(QString::fromLatin1(ImportedRecord), "OLD.DAT\t3\tab\n");
    run.put(QStringLiteral("OLD.DAT"), "old");
    MemorySite site;
    for (const char* name :
         {".imported", ".profile", ".converted", "A.DAT", "FA.DAT", "FOLD.DAT", "B.DAT"})
        site.files[QString::fromLatin1(name)] = QByteArray("remote ") + name;
    // Of the seven remote names, the three beginning with a dot are refused. A.DAT, FA.DAT,
    // FOLD.DAT and B.DAT are fetched even though two of them begin with F like a converted copy's
    // name.
    const QStringList got = fetchFiles(site, site.list(), run.day(), dir.path());
    QCOMPARE(got.size(), 4);
    // The hidden listing shows only the earlier .imported in the day folder, so no .profile and no
    // .converted entry was created by the fetch.
    QCOMPARE(QDir(run.day()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({".imported", "A.DAT", "B.DAT", "FA.DAT", "FOLD.DAT", "OLD.DAT"}));
    QCOMPARE(readAll(run.day() + QString::fromLatin1(ImportedRecord)),
             QByteArray("OLD.DAT\t3\tab\n"));
    const QString log = run.log();
    // Each refused name gets its own log entry quoting the name.
    for (const char* name : {".imported", ".profile", ".converted"})
        QVERIFY2(log.contains(QStringLiteral("Fetch  ->  \"%1\" is not a plain file name: not "
                                             "fetched")
                                  .arg(QString::fromLatin1(name))),
                 qPrintable(log));
}

// A file the site refuses is logged and the next ones are fetched; the run
// then says which files were not fetched, in its notice and its exit code.
void TestDownload::fetchGoesOnAfterAFailure() {
    TestDb db(DbKind::Sqlite);
    QVERIFY(db.ok());
    Run run(db.dir());
    FailingSite site;
    site.files[QStringLiteral("A.DAT")] = file({record(1, "Alpha", "1", "1")});
    site.files[QStringLiteral("B.DAT")] = "refused";
    site.files[QStringLiteral("C.DAT")] = file({record(3, "Charlie", "3", "3")});
    site.refused = QStringLiteral("B.DAT");
    // Sorted so the fetch order is A, B, C. Without this, QHash order could put B.DAT first or
    // last, and the test would not show that files after a failure are still fetched.
    QList<ftp::FtpEntry> entries = site.list();
    std::sort(entries.begin(), entries.end(),
              [](const ftp::FtpEntry& a, const ftp::FtpEntry& b) { return a.name < b.name; });
    QStringList failed;
    // The failed list collects "name: server message" for each file that could not be fetched. The
    // files that were fetched are returned with their full paths.
    const QStringList got = fetchFiles(site, entries, run.day(), db.dir(), {}, &failed);
    QCOMPARE(got, QStringList({run.day() + "A.DAT", run.day() + "C.DAT"}));
    QCOMPARE(failed, QStringList({"B.DAT: Fetching B.DAT: 550 No such file."}));
    QVERIFY(run.log().contains(
        QStringLiteral("Fetch B.DAT  ->  not fetched: Fetching B.DAT: 550 No such file.")));

    // The failed list passed in makes the run end with 1 instead of 0. The single notice lists the
    // unfetched file and both imported files and leaves out the success wording.
    QCOMPARE(runDownload(db.conn(), db.dir(), run.notify, false, failed), 1);
    QCOMPARE(run.notices.size(), 1);
    const QString text = run.notices[0].text;
    QVERIFY2(!text.contains(QStringLiteral("Successfully")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Not fetched:\r\n  B.DAT: Fetching B.DAT: 550")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Imported:\r\n  A.DAT\r\n  C.DAT\r\n")),
             qPrintable(text));
}

void TestDownload::emptyDayStillNotifies_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("missing folder") << false;
    QTest::newRow("empty folder") << true;
}

void TestDownload::emptyDayStillNotifies() {
    QFETCH(bool, folder);
    TestDb db(DbKind::Sqlite);
    QVERIFY(db.ok());
    Run run(db.dir());
    // Both rows must behave alike: a missing day folder is not an error, and neither is an empty
    // one.
    if (folder)
        QVERIFY(QDir().mkpath(run.day()));
    // With no files the run still ends with 0 and sends the success notice. No Template table is
    // created and the prompt shows nothing.
    QCOMPARE(runDownload(db.conn(), db.dir(), run.notify, false), 0);
    QCOMPARE(run.notices.size(), 1);
    // The subject carries a trailing space, and the test compares it exactly.
    QCOMPARE(run.notices[0].subject, QStringLiteral("QX Download "));
    QCOMPARE(run.notices[0].text, QStringLiteral("QX Download Done Successfully!!!  ") + Stamp);
    QVERIFY(!db.conn().tableExists(QStringLiteral("Template")));
    QVERIFY(run.prompt.messages.empty());
}

void TestDownload::threeFiles() {
    TH_OPEN_DB(db);
    Run run(db.dir());
    Connection& c = db.conn();
    // One file holds a single record, with a one-record file being 383 bytes according to the log
    // line checked in changedFileIsImportedAgain.
    run.put(QStringLiteral("INV1.DAT"), file({record(1, "Alpha", "100", "11111111")}));
    run.put(QStringLiteral("INV2.DAT"), file({record(2, "Bravo", "200", "22222222")}));
    // two records of 382 characters and a short third
    run.put(QStringLiteral("INV3.DAT"),
            file({record(3, "Charlie", "300", "33333333"), record(3, "Delta", "300", "33333334")}) +
                record(3, "Echo", "300", "33333335").left(100));
    // A sub-folder in the day folder is ignored, so exactly the three files are imported.
    QVERIFY(QDir(run.day()).mkdir(QStringLiteral("sub")));

    // MakeTransfer imports the files in name order and returns the names it imported. On success
    // it sends no notice, as the check further down shows.
    const TransferResult r = DownloadRun(c, db.dir(), run.notify).MakeTransfer();
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.imported, QStringList({"INV1.DAT", "INV2.DAT", "INV3.DAT"}));
    // the converted copies apart from the client's files
    const QString copies = run.day() + QStringLiteral(".converted/");
    for (const char* f : {"INV1.DAT", "INV2.DAT", "INV3.DAT"})
        QVERIFY(QFile::exists(copies + u'F' + QString::fromLatin1(f)));
    QCOMPARE(QDir(run.day()).entryList(QDir::Files),
             QStringList({"INV1.DAT", "INV2.DAT", "INV3.DAT"}));
    // each converted to its copy before it was imported: the message box shows it
    QCOMPARE(run.prompt.texts(),
             QStringList({copies + "FINV1.DAT", copies + "FINV2.DAT", copies + "FINV3.DAT"}));
    const QByteArray converted = readAll(copies + QStringLiteral("FINV3.DAT"));
    // Every record, the short last one included, ends with CRLF: three line breaks, the first
    // exactly RecordLength characters in.
    QCOMPARE(converted.count("\r\n"), 3);
    QCOMPARE(converted.indexOf("\r\n"), qsizetype(RecordLength));
    // Template holds the third file
    QCOMPARE(customers(c), QStringList({"Charlie", "Delta", "Echo"}));
    QVERIFY(run.log().contains(QStringLiteral(
        "frmDownload ConvertData  ->  INV3.DAT: the last record has 100 characters")));
    QVERIFY(run.log().contains(QStringLiteral("INV1.DAT  ->  Template: 1 rows")));
    QVERIFY(run.notices.isEmpty()); // MakeTransfer alone sends nothing when all went well

    // again on the same day: nothing twice, never a converted copy
    run.prompt.clear();
    // Template is emptied so that a second import would show up as rows. None appear, because the
    // files imported earlier are remembered in the day folder.
    c.exec(QStringLiteral("DELETE FROM Template"));
    const TransferResult again = DownloadRun(c, db.dir(), run.notify).MakeTransfer();
    QVERIFY(again.ok());
    QVERIFY(again.imported.isEmpty());
    QVERIFY(run.prompt.messages.empty());
    QCOMPARE(customers(c), QStringList());
    // A second run makes no copy of a copy: FFINV1.DAT never appears.
    QVERIFY(!QFile::exists(copies + QStringLiteral("FFINV1.DAT")));

    // a file that comes later the same day is imported alone
    run.put(QStringLiteral("INV4.DAT"), file({record(4, "Foxtrot", "400", "44444444")}));
    // Only the new file counts as pending, so Template ends with Foxtrot alone.
    const TransferResult later = DownloadRun(c, db.dir(), run.notify).MakeTransfer();
    QCOMPARE(later.imported, QStringList({"INV4.DAT"}));
    QCOMPARE(customers(c), QStringList({"Foxtrot"}));
}

void TestDownload::eleventhFile() {
    TH_OPEN_DB(db);
    Run run(db.dir());
    for (int i = 0; i < 11; ++i)
        run.put(QStringLiteral("INV%1.DAT").arg(i, 2, 10, QLatin1Char('0')),
                file({record(i, "Customer " + QByteArray::number(i), "1", "1")}));
    // Eleven files with a limit of ten: INV10.DAT is left out and the run ends with 1.
    QCOMPARE(runDownload(db.conn(), db.dir(), run.notify, false), 1);
    const QString error =
        QStringLiteral("The day folder holds more than 10 files: INV10.DAT and those after it "
                       "are not imported.");
    // Two notices: the error reported by MakeTransfer, then the summary listing what was and was
    // not imported.
    QCOMPARE(run.notices.size(), 2);
    QCOMPARE(run.notices[0].subject, QStringLiteral("QX Download "));
    // "MakeTransfer", the description, the number and directly the date and time
    QCOMPARE(run.notices[0].text, QStringLiteral("MakeTransfer ") + error + " 9" + Stamp);
    // the notice says what was not imported, never "successfully"
    QVERIFY2(run.notices[1].text.startsWith(QStringLiteral("QX Download finished with errors  ") +
                                            Stamp),
             qPrintable(run.notices[1].text));
    QVERIFY2(run.notices[1].text.contains(
                 QStringLiteral("Not imported:\r\n  INV10.DAT: more than 10 files in the day "
                                "folder\r\n")),
             qPrintable(run.notices[1].text));
    QVERIFY(run.notices[1].text.contains(QStringLiteral("  INV09.DAT\r\n")));
    QVERIFY(run.log().contains(Stamp + QStringLiteral("  frmDownload MakeTransfer  ->  Error 9: ") +
                               error + QStringLiteral("\r\n")));
    // Template holds INV09.DAT's single customer, the last file imported before the limit.
    QCOMPARE(customers(db.conn()), QStringList({"Customer 9"}));
    QVERIFY(!QFile::exists(run.day() + QStringLiteral(".converted/FINV10.DAT")));
}

// A corrected file sent again under the same name is imported again, and
// the log says it replaced the earlier import; its lines are posted once.
void TestDownload::changedFileIsImportedAgain() {
    TH_OPEN_DB(db);
    Run run(db.dir());
    Connection& c = db.conn();
    run.put(QStringLiteral("INV.DAT"), file({record(1, "Alpha", "100", "11111111")}));
    // The true argument also posts Template to Invoice, as the Invoice count below shows. The
    // first run imports and posts one line.
    QCOMPARE(runDownload(c, db.dir(), run.notify, true), 0);
    // the same content again: nothing to do
    QVERIFY(DownloadRun(c, db.dir(), run.notify).pendingFiles().isEmpty());

    // the corrected file: the first line again and one more
    run.put(QStringLiteral("INV.DAT"),
            file({record(1, "Alpha", "100", "11111111"), record(1, "Alpha", "100", "11111112")}));
    // Same name, new content: pendingFiles offers INV.DAT again because what it recorded at the
    // earlier import no longer matches.
    QCOMPARE(DownloadRun(c, db.dir(), run.notify).pendingFiles(), QStringList({"INV.DAT"}));
    run.notices.clear();
    QCOMPARE(runDownload(c, db.dir(), run.notify, true), 0);
    // Template now holds both lines of the new file, but Invoice holds two rows for invoice 100 in
    // total. The repeated first line is skipped and only the new one is added.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Template")).toLongLong(), 2);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE InvoiceNumber = '100'"))
                 .toLongLong(),
             2);
    const QString log = run.log();
    // Two records make 766 bytes against the earlier 383, and the log gives both sizes.
    QVERIFY2(log.contains(QStringLiteral("INV.DAT  ->  changed since its import (383 bytes "
                                         "then, 766 now): imported again, replacing the earlier "
                                         "import")),
             qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("Post to invoices  ->  1 added, 1 skipped")));
    QCOMPARE(run.notices.size(), 1);
    QCOMPARE(run.notices[0].text, QStringLiteral("QX Download Done Successfully!!!  ") + Stamp);
    QVERIFY(DownloadRun(c, db.dir(), run.notify).pendingFiles().isEmpty());
}

// A client file named "F" and another file's name is the client's file.
void TestDownload::namesLikeConvertedCopies() {
    TH_OPEN_DB(db);
    Run run(db.dir());
    run.put(QStringLiteral("EB01.DAT"), file({record(1, "Echo", "1", "1")}));
    run.put(QStringLiteral("FEB01.DAT"), file({record(2, "Foxtrot", "2", "2")}));
    const TransferResult r = DownloadRun(db.conn(), db.dir(), run.notify).MakeTransfer();
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.imported, QStringList({"EB01.DAT", "FEB01.DAT"}));
    // Each import replaces Template, so the later file FEB01.DAT leaves Foxtrot alone in it.
    QCOMPARE(customers(db.conn()), QStringList({"Foxtrot"}));
    // FEB01.DAT keeps its own content. Converting EB01.DAT writes its copy under .converted and
    // does not overwrite the client's file named the same way.
    QCOMPARE(readAll(run.day() + QStringLiteral("FEB01.DAT")),
             file({record(2, "Foxtrot", "2", "2")}));
    QVERIFY(DownloadRun(db.conn(), db.dir(), run.notify).pendingFiles().isEmpty());
}

// A file whose lines cannot be posted is reported, and the files after it
// are still imported and posted; the run does not call itself a success.
void TestDownload::failedFileDoesNotStopTheRun() {
    TH_OPEN_DB(db);
    Run run(db.dir());
    Connection& c = db.conn();
    // Invoice is rebuilt with a CHECK that refuses charges of 1000 or more. INV2's charge
    // 000000500000 is 500000 cents, or 5000.00, and is refused.
    c.exec(QStringLiteral("DROP TABLE Invoice"));
    c.exec(QStringLiteral("CREATE TABLE Invoice (AccountNumber BIGINT, Account VARCHAR(10), "
                          "CustomerName VARCHAR(35), Name VARCHAR(35), InvoiceNumber VARCHAR(10), "
                          "Invoice VARCHAR(10), ItemNumber VARCHAR(3), OriginCity VARCHAR(3), "
                          "ShipmentDestination VARCHAR(3), ItemSerialNumber VARCHAR(8), "
                          "TotalCharge NUMERIC(12,2) CHECK (TotalCharge < 1000), InvoiceDate "
                          "DATE, AirWayBillReferenceNumber VARCHAR(20), AirbillDate DATE, "
                          "ChargeCodeType VARCHAR(2), AdjustmentCode VARCHAR(2))"));
    run.put(QStringLiteral("INV1.DAT"), file({record(1, "Alpha", "1", "1")}));
    run.put(QStringLiteral("INV2.DAT"), file({record(2, "Bravo", "2", "2", "000000500000")}));
    run.put(QStringLiteral("INV3.DAT"), file({record(3, "Charlie", "3", "3")}));
    // The run goes on past INV2 and ends with 1. Invoice gains INV1's and INV3's lines only.
    QCOMPARE(runDownload(c, db.dir(), run.notify, true), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toLongLong(), 2);
    // The error notice comes before the summary, the same order as in eleventhFile.
    QCOMPARE(run.notices.size(), 2); // the error, then the summary
    QVERIFY(run.notices[0].text.startsWith(QStringLiteral("MakeTransfer ")));
    const QString text = run.notices[1].text;
    QVERIFY2(text.contains(QStringLiteral("Not imported:\r\n  INV2.DAT: ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Imported:\r\n  INV1.DAT\r\n  INV3.DAT\r\n")),
             qPrintable(text));
    // the file not imported waits for the next run
    QCOMPARE(DownloadRun(c, db.dir(), run.notify).pendingFiles(), QStringList({"INV2.DAT"}));
}

void TestDownload::failedNoticeIsLogged() {
    TH_OPEN_DB(db);
    Run run(db.dir());
    // The notifier now fails with this text. The import still happens, but the run ends with 3.
    run.noticeError = QStringLiteral("Mail.dat, which names the mail server, is missing.");
    run.put(QStringLiteral("INV.DAT"), file({record(1, "Alpha", "1", "1")}));
    QCOMPARE(runDownload(db.conn(), db.dir(), run.notify, false), 3);
    // The log entry quotes the failure and, in parentheses, the notice text that was not sent.
    QVERIFY(run.log().contains(
        QStringLiteral("Notice QX Download  ->  not sent: Mail.dat, which names the mail server, "
                       "is missing. (QX Download Done Successfully!!!  ") +
        Stamp + QStringLiteral(")\r\n")));
    QCOMPARE(customers(db.conn()), QStringList({"Alpha"}));
}

void TestDownload::postToInvoices() {
    TH_OPEN_DB(db);
    Run run(db.dir());
    Connection& c = db.conn();
    // one line Invoice holds already, one twice in the file, two new
    c.exec(QStringLiteral("INSERT INTO Invoice (InvoiceNumber, ItemSerialNumber, CustomerName) "
                          "VALUES ('100', '11111111', 'Old')"));
    // Four lines: one already posted, one new, and one new line given twice. That gives 2 added
    // and 2 skipped, and Invoice holds 3 rows.
    run.put(QStringLiteral("INV.DAT"),
            file({record(1, "Alpha", "100", "11111111"), record(1, "Alpha", "100", "11111112"),
                  record(2, "Bravo", "200", "22222222", "000000099999"),
                  record(2, "Bravo", "200", "22222222", "000000099999")}));
    QCOMPARE(runDownload(c, db.dir(), run.notify, true), 0);
    QVERIFY(run.log().contains(QStringLiteral("Post to invoices  ->  2 added, 2 skipped")));
    const ResultSet rows = c.query(QStringLiteral(
        "SELECT InvoiceNumber, Invoice, ItemSerialNumber, AccountNumber, Account, CustomerName, "
        "Name, TotalCharge, OriginCity, InvoiceDate FROM Invoice ORDER BY ItemSerialNumber"));
    // Sorted by ItemSerialNumber: 11111111 ('Old'), 11111112, 22222222. Row 2 is Bravo's line.
    QCOMPARE(rows.rows.size(), std::size_t(3));
    QCOMPARE(rows.rows[0][5].toString(), QStringLiteral("Old"));
    // The file's values fill several Invoice columns: the invoice number goes into both
    // InvoiceNumber and Invoice, and the account into both AccountNumber and Account.
    const QVariantList& b = rows.rows[2];
    QCOMPARE(b[0].toString(), QStringLiteral("200"));
    QCOMPARE(b[1].toString(), QStringLiteral("200"));
    QCOMPARE(b[2].toString(), QStringLiteral("22222222"));
    QCOMPARE(b[3].toLongLong(), 2);
    // Account is compared trimmed because a fixed-width text column may come back padded with
    // spaces.
    QCOMPARE(b[4].toString().trimmed(), QStringLiteral("2"));
    QCOMPARE(b[5].toString(), QStringLiteral("Bravo"));
    QCOMPARE(b[6].toString(), QStringLiteral("Bravo"));
    QCOMPARE(Money::fromValue(b[7])->cents(), 99999);
    // The origin city and the invoice date are not parameters of record(), so these values come
    // from clientRecord itself.
    QCOMPARE(b[8].toString(), QStringLiteral("SFO"));
    QCOMPARE(b[9].toDate(), QDate(2004, 8, 1));

    // posting the same lines again adds nothing
    const PostResult again = exchange::postToInvoices(
        c, readLayout(QDir(db.dir()).filePath(QString::fromLatin1(LayoutFileName))));
    QVERIFY2(again.ok(), qPrintable(again.error));
    QCOMPARE(again.added, 0);
    QCOMPARE(again.skipped, 4);

    // a layout without the key columns posts nothing
    const PostResult unmapped =
        exchange::postToInvoices(c, parseLayout(QStringLiteral("Name 10 text -> CustomerName")));
    QVERIFY(unmapped.error.contains(QStringLiteral("InvoiceNumber")));
}

void TestDownload::failedPostLeavesInvoice() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    // an Invoice that refuses the second line of three
    c.exec(QStringLiteral("DROP TABLE Invoice"));
    c.exec(QStringLiteral("CREATE TABLE Invoice (InvoiceNumber VARCHAR(10), ItemSerialNumber "
                          "VARCHAR(8), TotalCharge NUMERIC(12,2) CHECK (TotalCharge < 1000))"));
    // Invoice starts with one row so the test can show the failed post leaves it untouched.
    c.exec(QStringLiteral("INSERT INTO Invoice VALUES ('1', '1', 5)"));
    c.exec(QStringLiteral("CREATE TABLE Template (Inv VARCHAR(10), Bill VARCHAR(8), Amount "
                          "NUMERIC(12,2))"));
    // The second line's 5000 breaks the CHECK, which allows only charges below 1000.
    c.exec(QStringLiteral("INSERT INTO Template VALUES ('2', '2', 10), ('3', '3', 5000), "
                          "('4', '4', 20)"));
    const Layout layout = parseLayout(QStringLiteral("Inv 10 text -> InvoiceNumber\n"
                                                     "Bill 8 text -> ItemSerialNumber\n"
                                                     "Amount 12 number 2 -> TotalCharge\n"));
    // The post is all or nothing. The line before the bad one is not kept: added is 0, Invoice
    // still has 1 row and no transaction is left open.
    const PostResult r = exchange::postToInvoices(c, layout);
    QVERIFY(!r.ok());
    QCOMPARE(r.added, 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toLongLong(), 1);
    QCOMPARE(c.transactionDepth(), 0);
}

void TestDownload::unattendedRun() {
    TH_OPEN_DB(db);
    // The working directory is changed for this test and set back at the end. runUnattended finds
    // its settings through the directory it is given.
    useWorkDir(db);
    const QString cwd = QDir::currentPath();
    Run run(db.dir());
    run.put(QStringLiteral("INV.DAT"), file({record(7, "Golf", "700", "77777777")}));
    // without Mail.dat the notice cannot go: logged, and the run says so
    QCOMPARE(runUnattended(db.dir(), true), 3);
    // A separate connection sees the posted line, so the unattended run committed its work.
    auto again = db.openAnother();
    QCOMPARE(again
                 ->scalar(QStringLiteral("SELECT CustomerName FROM Invoice WHERE "
                                         "ItemSerialNumber = '77777777'"))
                 .toString(),
             QStringLiteral("Golf"));
    QVERIFY(run.log().contains(QStringLiteral("INV.DAT  ->  Template: 1 rows")));
    QVERIFY(run.log().contains(QStringLiteral("Post to invoices  ->  1 added, 0 skipped")));
    QVERIFY(run.log().contains(QStringLiteral("Notice QX Download  ->  not sent: ")));
    QVERIFY(QDir::setCurrent(cwd));
}

void TestDownload::transmitWithoutDoneFile() {
    QTemporaryDir dir;
    FixedClock clock(Now);
    setClock(&clock);
    const auto restore = qScopeGuard([] { setClock(nullptr); });
    int connects = 0;
    // The connector counts its calls and would return no connection. The first transmit must fail
    // before it reaches the connector.
    const FtpConnector never = [&](const ftp::FtpSite&, const QString&) {
        ++connects;
        return std::unique_ptr<ftp::FtpConnection>();
    };
    QList<Notice> notices;
    const Notifier notify = [&](const QString& s, const QString& t) {
        notices << Notice{s, t};
        return QString();
    };
    ftp::FtpSite site;
    site.host = QStringLiteral("127.0.0.1");
    // With no Done.dat there is nothing to send: the error names Done.dat, no connection is
    // attempted and no notice is sent.
    const TransmitResult r = transmitPayments(dir.path(), site, QString(), notify, never);
    QVERIFY(r.error.contains(QStringLiteral("Done.dat")));
    QCOMPARE(connects, 0);
    QVERIFY(notices.isEmpty());

    // QXDATA.INI naming a folder that holds a Done.dat of its own: the one
    // "&Print Report" wrote in the work directory is sent, and the log says so
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("batch")));
    // QXDATA.INI points to a batch folder that has a Done.dat of its own, yet doneFilePath picks
    // the work directory's file.
    QVERIFY(writeAll(dir.filePath(QStringLiteral("QXDATA.INI")), "batch\r\n"));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("batch/Done.dat")), "B 001 other\r\n"));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Done.dat")), "B 036\r\n"));
    const QString printed = dir.filePath(QStringLiteral("Done.dat"));
    QCOMPARE(doneFilePath(dir.path()), printed);
    // Each upload is recorded as "local as remote". Every other operation behaves as in
    // MemorySite.
    class Sent : public MemorySite {
    public:
        QStringList* sent = nullptr;
        qint64 put(const QString& local, const QString& remote, const ftp::Progress&) override {
            *sent << local + QStringLiteral(" as ") + remote;
            return 0;
        }
    };
    QStringList sent;
    // A new Sent is built for each connection, and all of them write into the test's list. The
    // list is captured by reference, so it must outlive the transmit call.
    const FtpConnector recording = [&sent](const ftp::FtpSite&, const QString&) {
        auto site = std::make_unique<Sent>();
        site->sent = &sent;
        return std::unique_ptr<ftp::FtpConnection>(std::move(site));
    };
    const TransmitResult ok = transmitPayments(dir.path(), site, QString(), notify, recording);
    QVERIFY2(ok.error.isEmpty(), qPrintable(ok.error));
    // Exactly one upload: the work directory's Done.dat under its own name.
    QCOMPARE(sent, QStringList{printed + QStringLiteral(" as Done.dat")});
    QCOMPARE(ok.sent, printed);
    // The transmit is recorded in the day's download log together with the host it went to.
    const QString log = QString::fromUtf8(readAll(downloadLogPath(dir.path(), Now.date())));
    QVERIFY2(log.contains(QStringLiteral("sent %1 as Done.dat to 127.0.0.1").arg(printed)),
             qPrintable(log));
}

namespace {

// What each reader of a settings file says of the work directory's file;
// empty when it took the file as settings.
QString readSetting(const QString& file, const QString& dir) {
    // Each settings file goes to its own reader, and the error text it returns comes back. An
    // empty string means the file was accepted as settings.
    Session s(dir);
    QString error;
    if (file == u"Server.dat") {
        s.ServerConnectionString(&error);
        return error;
    }
    if (file == u"DBType.dat")
        return s.SelectKind();
    if (file == u"Settings.ini")
        return s.LoadSettings().error;
    if (file == u"Ftp.dat")
        return readFtpSettings(dir).error;
    if (file == u"Mail.dat")
        return mail::readMailServer(dir, &error) ? QString() : error;
    // The layout reader reports by throwing LayoutError, not by returning an error, so the message
    // is taken from the exception.
    if (file == u"QxInvoice.layout") {
        try {
            readLayout(QDir(dir).filePath(file));
        } catch (const LayoutError& e) {
            return e.message();
        }
        return {};
    }
    // A file name with no reader returns text that matches no expected message, so such a row
    // fails its test.
    return QStringLiteral("no reader");
}

} // namespace

void TestDownload::settingsThatAreNoFiles_data() {
    QTest::addColumn<QString>("file");
    for (const char* f :
         {"Server.dat", "DBType.dat", "Settings.ini", "Ftp.dat", "Mail.dat", "QxInvoice.layout"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// A FIFO (or anything but a regular file) in place of a settings file is
// refused at once, never waited on or read without end.
void TestDownload::settingsThatAreNoFiles() {
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    // Opening a FIFO for reading waits until a writer appears. A reader that tried to open it
    // would block here.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // a reader stuck in the FIFO is let go after a while, so a fault fails
    // the test instead of hanging it
    std::atomic<bool> done = false;
    // Waits up to 50 × 100 ms, five seconds, then opens the FIFO for writing without blocking,
    // which releases a reader stuck in its open call. With no reader present the open fails and
    // nothing is closed.
    std::thread release([&] {
        for (int i = 0; i < 50 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    const QString error = readSetting(file, dir.path());
    // done lets the thread skip the rest of its wait. The join comes before the check so the
    // thread never outlives the directory.
    done = true;
    release.join();
    QVERIFY2(error.contains(path + QStringLiteral(" is not a regular file.")), qPrintable(error));

    // a device that never ends
    QVERIFY(QFile::remove(path));
    // A link to /dev/zero: the path names a character device that never reaches end of file. Each
    // reader must look at what the link points to and refuse it.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    const QString device = readSetting(file, dir.path());
    QVERIFY2(device.contains(path + QStringLiteral(" is not a regular file.")), qPrintable(device));
}

void TestDownload::settingGivenTwice_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key"); // named in the refusal
    QTest::newRow("Server.dat SSLMode")
        << "Server.dat" << QByteArray("Host=db;SSLMode=verify-full;SSLMode=disable;") << "SSLMode";
    // Keys are compared without case, so PORT repeats Port. The refusal names the later spelling.
    QTest::newRow("Server.dat other case")
        << "Server.dat" << QByteArray("Host=db;Port=5432;PORT=5433") << "PORT";
    QTest::newRow("Mail.dat TLS") << "Mail.dat"
                                  << QByteArray("Host=mail;User=a;TLS=Required;TLS=Try;") << "TLS";
    QTest::newRow("Ftp.dat TLS") << "Ftp.dat" << QByteArray("Site=ftp;TLS=Required;tls=Try;")
                                 << "tls";
    // In Ftp.dat, Site and Host name the same setting, so giving both counts as a key given twice.
    QTest::newRow("Ftp.dat Site and Host")
        << "Ftp.dat" << QByteArray("Site=ftp;Host=other;") << "Host";
}

// A key given twice is refused by its name, never decided by its last value.
void TestDownload::settingGivenTwice() {
    QFETCH(QString, file);
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath(file), line + "\r\n"));
    const QString error = readSetting(file, dir.path());
    // Readers word the refusal in one of two ways, and either is accepted as long as it names the
    // key.
    QVERIFY2(error.contains(QStringLiteral("key %1 twice").arg(key)) ||
                 error.contains(QStringLiteral("key %1 is given twice").arg(key)),
             qPrintable(error));
}

// Builds main without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDownload)
#include "tst_download.moc"
