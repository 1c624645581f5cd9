// The download window over a site that answers from memory: the listing,
// the day's files fetched, dropped files sent under their remote names,
// posting; a screenshot.

#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "exchange/frmDownload.h"
#include "payments/PaymentFiles.h"
#include "support/Modal.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"
#include "workbench/Workspace.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::exchange;
using namespace th::test;

namespace {

// Tests frmDownload against FakeSite, a remote site held in memory, and FakeConnection, which each
// window's connector lambda builds over that one shared FakeSite. The window calls list, get and
// put on the connection. The fakes record the remote names sent, the window's labels at each put,
// and whether the connection was closed inside a transfer. The tests then check the day folder,
// labels, status panels and the messages caught by RecordingPrompt. Date-dependent tests fix the
// clock at Now and restore it with a scope guard, and each test sets site.window before anything
// is sent.
const QDateTime Now(QDate(2004, 8, 27), QTime(10, 15, 2));

// Converts a time to the Windows FILETIME scale the entries carry, 100-nanosecond ticks counted
// from 1601: milliseconds since 1970 are shifted by the fixed offset, then multiplied by 10000.
// For example, 2004-08-27 10:15:02 UTC gives 127380753020000000.
quint64 fileTimeOf(const QDateTime& t) {
    return quint64(t.toMSecsSinceEpoch() + 11644473600000LL) * 10000ULL;
}

// A site of remote files in memory; it remembers what the window showed
// while each file was sent.
struct FakeSite {
    // Every entry that list hands back, in this order, including folders and names that are not
    // fetched.
    QList<ftp::FtpEntry> entries;
    // File contents by remote name; a name absent here is fetched as zero bytes, since value()
    // yields an empty array.
    QHash<QString, QByteArray> files;
    QStringList sent;      // remote names
    QStringList countdown; // lblBR while sending
    QStringList sending;   // lblGET while sending
    QString password;
    // put dereferences this, so it must point at the live window before any file is sent.
    frmDownload* window = nullptr;
    // runs inside each get and put, before the progress callback
    std::function<void()> during;
    // True only while transfer runs the during hook and the progress callback, so close can tell a
    // close inside a transfer from one after it.
    bool busy = false;
    int closedWhileBusy = 0; // the connection closed or deleted inside a transfer
    QSet<QString> refused;   // fetches the site answers with 550
};

// Each instance holds only a reference to the shared FakeSite, so every connection the window
// makes reads from and records into the same site.
class FakeConnection : public ftp::FtpConnection {
public:
    explicit FakeConnection(FakeSite& s) : m_s(s) {}
    // Closing from the destructor means a connection destroyed inside a transfer also counts in
    // closedWhileBusy.
    ~FakeConnection() override { close(); }
    QList<ftp::FtpEntry> list() override { return m_s.entries; }
    // A refused name throws before the local file is opened, so no empty file is left behind. Any
    // other name writes the stored bytes, reports their count once through transfer, and returns
    // it.
    qint64 get(const QString& remote, const QString& local, const ftp::Progress& p) override {
        if (m_s.refused.contains(remote))
            throw ftp::FtpError(QStringLiteral("Fetching %1: 550 Refused.").arg(remote));
        QFile f(local);
        if (!f.open(QIODevice::WriteOnly))
            throw ftp::FtpError(QStringLiteral("cannot write"));
        f.write(m_s.files.value(remote));
        transfer(p, m_s.files.value(remote).size());
        return m_s.files.value(remote).size();
    }
    // The remote name and both labels are recorded before transfer runs, so they show what the
    // window displayed when this file started. With three dropped files, lblBR reads 3, 2, 1. The
    // size returned is the local file's.
    qint64 put(const QString& local, const QString& remote, const ftp::Progress& p) override {
        m_s.sent << remote;
        m_s.countdown << m_s.window->lblBR->text();
        m_s.sending << m_s.window->lblGET->text();
        transfer(p, QFileInfo(local).size());
        return QFileInfo(local).size();
    }
    void remove(const QString&) override {}
    void close() override {
        if (m_s.busy)
            ++m_s.closedWhileBusy;
    }

private:
    // Sets busy around the during hook and a single progress call carrying the whole byte count,
    // so a close that the hook triggers lands while busy is true.
    void transfer(const ftp::Progress& p, qint64 bytes) {
        FakeSite& s = m_s; // this connection may be gone when the callbacks return
        s.busy = true;
        if (s.during)
            s.during();
        if (p)
            p(bytes);
        s.busy = false;
    }

    FakeSite& m_s;
};

} // namespace

class TestDownloadWindow : public QObject {
    Q_OBJECT

private slots:
    void connectListsAndFetches();
    void droppedFilesAreSent();
    void closeWaitsForTransfer_data();
    void closeWaitsForTransfer();
    void wrongPasswordShowsServerText();
    void connectSaysWhatWentWrong();
    // addKinds supplies the rows for this test and for commands_data alike.
    void postWithoutLayout_data() { addKinds(); }
    void postWithoutLayout();
    void commands_data() { addKinds(); }
    void commands();
};

// One connect covers the whole path: the connector receives the settings file's site, user and
// folder plus the typed password, the listing fills lstData, only today's plain file lands in the
// day folder, and Back ends with QUIT.
void TestDownloadWindow::connectListsAndFetches() {
    QTemporaryDir work;
    RecordingPrompt prompt;
    FixedClock clock(Now);
    setClock(&clock);
    const auto restore = qScopeGuard([] { setClock(nullptr); });
    // Written before the window is built, because the window starts with txt[0] and txt[1] already
    // holding this site and user.
    writeFile(QDir(work.path()).filePath(FtpSettingsFile),
              "Site=ftp.aerovell.example;User=agency;Folder=out;\r\n");

    FakeSite site;
    // An hour before Now, so 9:15 on the same day; toUTC keeps the instant, so the file counts as
    // today's.
    const QDateTime today = Now.addSecs(-3600).toUTC();
    // Four entries: today's file, yesterday's, a folder, and a name with parent-folder steps dated
    // today. All four are listed (count 4), but only the first is fetched.
    site.entries = {
        {QStringLiteral("INV0827.DAT"), 766, fileTimeOf(today), false},
        {QStringLiteral("INV0826.DAT"), 1149, fileTimeOf(today.addDays(-1)), false},
        {QStringLiteral("archive"), 0, 0, true},
        {QStringLiteral("../../etc/passwd"), 10, fileTimeOf(today), false},
    };
    site.files[QStringLiteral("INV0827.DAT")] = QByteArray(766, 'x');
    // The parent-step name has contents, so a fetch of it would leave a file and the folder check
    // below would fail.
    site.files[QStringLiteral("../../etc/passwd")] = "root";
    QString seenHost, seenUser, seenFolder;
    frmDownload w(work.path(), nullptr, [&](const ftp::FtpSite& s, const QString& pw) {
        seenHost = s.host;
        seenUser = s.user;
        seenFolder = s.folder;
        site.password = pw;
        return std::make_unique<FakeConnection>(site);
    });
    site.window = &w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Download New Accounts"));
    QCOMPARE(w.txt[0]->text(), QStringLiteral("ftp.aerovell.example"));
    QCOMPARE(w.txt[1]->text(), QStringLiteral("agency"));
    QCOMPARE(w.txt[2]->echoMode(), QLineEdit::Password);
    QCOMPARE(w.lblStat->text(), QStringLiteral("Bytes Received:"));
    QCOMPARE(w.lblBR->text(), QStringLiteral("0"));
    QCOMPARE(w.panels[0]->text(), QStringLiteral("Waiting: 0"));
    QCOMPARE(w.panels[1]->text(), QStringLiteral("Processed: none"));
    // The date comes from the fixed clock, written month/day/year without leading zeros.
    QCOMPARE(w.panels[2]->text(), QStringLiteral("Running: 8/27/2004"));

    w.txt[2]->setText(QStringLiteral("typed"));
    w.show();
    w.cmdConnect_Click();
    QCOMPARE(seenHost, QStringLiteral("ftp.aerovell.example"));
    QCOMPARE(seenUser, QStringLiteral("agency"));
    QCOMPARE(seenFolder, QStringLiteral("out"));
    QCOMPARE(site.password, QStringLiteral("typed"));
    // DIR after a connect and QUIT after Back, checked at the end, are the command states the
    // window moves through.
    QCOMPARE(w.transferCommand(), QStringLiteral("DIR"));
    QCOMPARE(w.lstData->count(), 4);
    QCOMPARE(w.panels[0]->text(), QStringLiteral("Waiting: 4"));
    // Row 2, not row 0, holds the first entry given; its text starts with the name, the size and
    // the date.
    QVERIFY(w.lstData->item(2)->text().startsWith(
        QStringLiteral("INV0827.DAT   766 bytes   8/27/2004")));
    // only today's plain file, into the day folder; the hostile name fetched nowhere
    const QString day = dayFolder(work.path(), Now.date());
    QCOMPARE(QDir(day).entryList(QDir::Files), QStringList({"INV0827.DAT"}));
    // 766 is the one fetched file's byte count, passed on by the progress callback.
    QCOMPARE(w.lblBR->text(), QStringLiteral("766"));
    QVERIFY(!w.lblStat->styleSheet().contains(QStringLiteral("red")));
    // the day folder's listing: each name directly followed by its size
    QCOMPARE(prompt.texts(), QStringList({"INV0827.DAT766\r\n"}));
    // Selecting row 1 makes the Processed panel read 1.
    w.lstData->setCurrentRow(1);
    QCOMPARE(w.panels[1]->text(), QStringLiteral("Processed: 1"));

    // a box that gets the focus has its text selected
    w.activateWindow();
    // Selection on focus needs an active window and may follow later events, hence the wait and
    // QTRY_COMPARE.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txt[1]->setFocus();
    QTRY_COMPARE(w.txt[1]->selectedText(), QStringLiteral("agency"));

    // Enter in the list does nothing
    QTest::keyClick(w.lstData, Qt::Key_Return);
    QVERIFY(w.isVisible());
    w.resize(w.sizeHint());
    // Sized to its hint first, so the screenshot shows the layout at its natural size.
    shot(&w, QStringLiteral("frmDownload"));
    // Back hides the window without destroying it, so w is still valid for the checks after.
    w.cmdBack->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.transferCommand(), QStringLiteral("QUIT"));
}

// Drops three local files from a folder whose name holds a blank. Each is sent under its file name
// alone, with a blank turned into an underscore and case kept: 'My Files/pay batch.txt' goes up as
// pay_batch.txt.
void TestDownloadWindow::droppedFilesAreSent() {
    QTemporaryDir work;
    RecordingPrompt prompt;
    FakeSite site;
    frmDownload w(work.path(), nullptr, [&](const ftp::FtpSite&, const QString&) {
        return std::make_unique<FakeConnection>(site);
    });
    site.window = &w;
    w.txt[0]->setText(QStringLiteral("ftp.aerovell.example"));
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("My Files")));
    QStringList paths;
    for (const char* name : {"pay batch.txt", "GO.DAT", "Done.dat"}) {
        paths
            << QDir(work.path()).filePath(QStringLiteral("My Files/") + QString::fromLatin1(name));
        writeFile(paths.last(), "data");
    }
    w.DropFiles(paths);
    QCOMPARE(site.sent, QStringList({"pay_batch.txt", "GO.DAT", "Done.dat"}));
    QCOMPARE(site.countdown, QStringList({"3", "2", "1"}));
    // lblGET shows the full local path, not the remote name.
    QCOMPARE(site.sending[0], QStringLiteral("Sending:\n") + paths[0]);
    // afterwards the command as "&Connect" leaves it; the caption stays, none left to send
    QCOMPARE(w.transferCommand(), QStringLiteral("DIR"));
    QCOMPARE(w.lblStat->text(), QStringLiteral("Sending File(s)"));
    QCOMPARE(w.lblBR->text(), QStringLiteral("0"));
    QVERIFY(!w.lblStat->styleSheet().contains(QStringLiteral("red")));
    // A send with no failure raises no message.
    QVERIFY(prompt.messages.empty());
}

// Six rows: fetch or send, each closed through the close box, Escape or Back.
void TestDownloadWindow::closeWaitsForTransfer_data() {
    QTest::addColumn<bool>("fetch");
    QTest::addColumn<QString>("how");
    for (const bool fetch : {true, false})
        for (const char* how : {"close box", "Escape", "Back"})
            QTest::addRow("%s %s", fetch ? "fetch" : "send", how)
                << fetch << QString::fromLatin1(how);
}

// A close asked for while a file moves (the window lets events through) waits
// for the transfer and closes right after it.
void TestDownloadWindow::closeWaitsForTransfer() {
    QFETCH(bool, fetch);
    QFETCH(QString, how);
    QTemporaryDir work;
    RecordingPrompt prompt;
    FixedClock clock(Now);
    setClock(&clock);
    const auto restore = qScopeGuard([] { setClock(nullptr); });
    FakeSite site;
    const QDateTime today = Now.addSecs(-3600).toUTC();
    site.entries = {{QStringLiteral("A.DAT"), 4, fileTimeOf(today), false},
                    {QStringLiteral("B.DAT"), 4, fileTimeOf(today), false}};
    site.files[QStringLiteral("A.DAT")] = "aaaa";
    site.files[QStringLiteral("B.DAT")] = "bbbb";
    frmDownload w(work.path(), nullptr, [&](const ftp::FtpSite&, const QString&) {
        return std::make_unique<FakeConnection>(site);
    });
    site.window = &w;
    w.txt[0]->setText(QStringLiteral("ftp.aerovell.example"));
    w.show();
    // asked makes the hook act on the first transfer only, so the close is asked for once, during
    // the first of two files.
    bool asked = false;
    site.during = [&] {
        if (asked)
            return;
        asked = true;
        // A posted close event waits in the queue until the window processes events during the
        // transfer, whereas keyClick and click are delivered at once, inside the hook while busy
        // is true.
        if (how == u"close box")
            QCoreApplication::postEvent(&w, new QCloseEvent); // comes with the next events
        else if (how == u"Escape")
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.cmdBack->click();
    };
    QStringList paths;
    for (const char* name : {"pay1.txt", "pay2.txt"}) {
        paths << QDir(work.path()).filePath(QString::fromLatin1(name));
        writeFile(paths.last(), "data");
    }
    if (fetch)
        w.cmdConnect_Click();
    else
        w.DropFiles(paths);
    QVERIFY(asked);
    // Zero means the connection was neither closed nor destroyed while a transfer was inside its
    // callbacks.
    QCOMPARE(site.closedWhileBusy, 0);
    // Both files arrive although the close came during the first, so the close waits for the whole
    // batch, not just the current file.
    if (fetch)
        QCOMPARE(QDir(dayFolder(work.path(), Now.date())).entryList(QDir::Files),
                 QStringList({"A.DAT", "B.DAT"}));
    else
        QCOMPARE(site.sent, QStringList({"pay1.txt", "pay2.txt"}));
    QVERIFY(!w.isVisible());
    // Each of the three ways of closing leaves the dialog Rejected.
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(w.transferCommand(), QStringLiteral("QUIT"));
    // a fetch ends with the day folder's listing
    QCOMPARE(prompt.texts(), fetch ? QStringList({"A.DAT4\r\nB.DAT4\r\n"}) : QStringList());
}

// The connector throws instead of returning a connection; the window shows the error text
// unchanged under its own title and leaves the list empty.
void TestDownloadWindow::wrongPasswordShowsServerText() {
    QTemporaryDir work;
    RecordingPrompt prompt;
    frmDownload w(work.path(), nullptr,
                  [](const ftp::FtpSite&, const QString&) -> std::unique_ptr<ftp::FtpConnection> {
                      throw ftp::FtpError(
                          QStringLiteral("Connecting to x: 530 Authentication failed."));
                  });
    w.txt[0]->setText(QStringLiteral("x"));
    w.cmdConnect_Click();
    QCOMPARE(prompt.last(), QStringLiteral("Connecting to x: 530 Authentication failed."));
    QCOMPARE(prompt.messages.back().title, QStringLiteral("Download New Accounts"));
    QCOMPARE(w.lstData->count(), 0);
}

// A file the site refuses does not stop the fetch: the others come and the
// window names the one that did not; a remote time that cannot be converted
// is shown with its error number.
void TestDownloadWindow::connectSaysWhatWentWrong() {
    QTemporaryDir work;
    RecordingPrompt prompt;
    FixedClock clock(Now);
    setClock(&clock);
    const auto restore = qScopeGuard([] { setClock(nullptr); });
    FakeSite site;
    const QDateTime today = Now.addSecs(-3600).toUTC();
    site.entries = {{QStringLiteral("A.DAT"), 4, fileTimeOf(today), false},
                    {QStringLiteral("B.DAT"), 4, fileTimeOf(today), false},
                    {QStringLiteral("C.DAT"), 4, fileTimeOf(today), false},
                    {QStringLiteral("FUTURE.DAT"), 4, 0x8000000000000000ULL, false}};
    site.files[QStringLiteral("A.DAT")] = "aaaa";
    site.files[QStringLiteral("C.DAT")] = "cccc";
    // get throws a 550 for B.DAT, yet A.DAT and C.DAT on either side of it must still arrive.
    site.refused = {QStringLiteral("B.DAT")};
    frmDownload w(work.path(), nullptr, [&](const ftp::FtpSite&, const QString&) {
        return std::make_unique<FakeConnection>(site);
    });
    site.window = &w;
    w.txt[0]->setText(QStringLiteral("ftp.aerovell.example"));
    // Goes through the button's click signal rather than calling the slot directly.
    w.cmdConnect->click();
    QCOMPARE(QDir(dayFolder(work.path(), Now.date())).entryList(QDir::Files),
             QStringList({"A.DAT", "C.DAT"}));
    // Three messages, in order: the time warning from the listing, the fetch failure for B.DAT,
    // then the day folder's listing of A and C.
    QCOMPARE(prompt.messages.size(), std::size_t(3));
    QCOMPARE(prompt.messages[0].text,
             QStringLiteral("The time of FUTURE.DAT on the site cannot be converted (error 87): "
                            "it is shown as no date."));
    QVERIFY2(
        prompt.messages[1].text.contains(QStringLiteral("B.DAT: Fetching B.DAT: 550 Refused.")),
        qPrintable(prompt.messages[1].text));
    QCOMPARE(prompt.messages[2].text, QStringLiteral("A.DAT4\r\nC.DAT4\r\n"));
    // 8 is the 4 bytes each of A.DAT and C.DAT; the refused file adds nothing.
    QCOMPARE(w.lblBR->text(), QStringLiteral("8"));
}

// "Post to invoices" without the layout file says how to make one.
void TestDownloadWindow::postWithoutLayout() {
    TH_OPEN_DB(db);
    RecordingPrompt prompt;
    // The connector returns no connection; this test never connects, it only posts.
    frmDownload w(db.dir(), &db.conn(), [](const ftp::FtpSite&, const QString&) {
        return std::unique_ptr<ftp::FtpConnection>();
    });
    QVERIFY(w.cmdPost->isEnabled());
    w.cmdPost->click();
    QVERIFY2(prompt.last().contains(QStringLiteral("Make it with \"tallyhawk-db layout --work ")),
             qPrintable(prompt.last()));
}

// Checks that both menu commands are registered with their menu, caption and role, that running
// the download command opens the window modally, and how transmitting answers a missing site and
// then a site given with a password.
void TestDownloadWindow::commands() {
    TH_OPEN_DB(db);
    useWorkDir(db);
    Bench b(roles::Administrator);
    QVERIFY(b.load());
    const Command* download = b.app.commands().find(QStringLiteral("mnuFTPDownload"));
    QVERIFY(download && download->handler);
    QCOMPARE(download->place, menus::Administrator.name());
    QCOMPARE(download->caption, QStringLiteral("&FTP Download "));
    QCOMPARE(download->role, roles::Administrator);
    const Command* transmit = b.app.commands().find(QStringLiteral("mnuTransmitPayments"));
    QVERIFY(transmit && transmit->handler);
    QCOMPARE(transmit->place, menus::BookKeeper.name());
    QCOMPARE(transmit->role, roles::BookKeeper);

    bool opened = false;
    // Registered before run, so the handler's modal frmDownload is caught, checked and closed by
    // Back, letting run return.
    whenModalOf<frmDownload>([&](frmDownload* w) {
        opened = w->windowTitle() == u"Download New Accounts" && w->cmdPost->isEnabled();
        w->cmdBack->click();
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mnuFTPDownload")));
    QVERIFY(opened);

    // the batch files current (an empty batch), so that the site is what is asked about
    payments::PrintReport(db.conn(), b.app.session().workDir, QDate(2004, 8, 27));
    // no site of the client yet
    QVERIFY(b.app.commands().run(QStringLiteral("mnuTransmitPayments")));
    QCOMPARE(b.prompt.last(), QStringLiteral("Ftp.dat names no FTP site of the client."));
    // A site is now named, along with a Password field; the answer says a password is never
    // stored.
    writeFile(QStringLiteral("Ftp.dat"), "Site=127.0.0.1;Password=x;\r\n");
    QVERIFY(b.app.commands().run(QStringLiteral("mnuTransmitPayments")));
    QVERIFY(b.prompt.last().contains(QStringLiteral("a password is never stored")));
}

QTEST_MAIN(TestDownloadWindow)
#include "tst_downloadwindow.moc"
