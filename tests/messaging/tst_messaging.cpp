// The mail desk over a mailbox in memory: log-on, fetch, the table and its
// flags, the compose operations of the workbench; and the address book's
// search on both database kinds.

#include "messaging/AddressBook.h"
#include "messaging/MailDesk.h"
#include "platform/ui/TextEditor.h"
#include "support/FakeMail.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::messaging;
using namespace th::test;

namespace {

// A desk over a mailbox, remembering the drafts handed to the compose window.
struct Desk {
    // The mailbox in memory that the desk's hooks act on; its counters (logOns, fetches, asks,
    // logOffs, opened, sent) and recorded passwords are what the tests check.
    FakeMailbox box;
    QHash<QString, QString> memory; // this test's kept passwords
    // Every message the desk handed to its compose hook, in order, so the tests read address,
    // subject and body from here instead of from a window.
    QList<MailMessage> composed;
    std::unique_ptr<MailDesk> desk;
    // With a netrc password the log-on never asks; passing std::nullopt makes the mailbox's
    // password dialog ask, which box.asks counts.
    explicit Desk(std::optional<QString> netrc = QStringLiteral("secret")) {
        box.netrc = netrc;
        MailHooks h = fakeHooks(box);
        // Only the compose hook is replaced, so every other hook still goes to the mailbox; the
        // lambda captures this, so drafts land in this Desk's composed list.
        h.compose = [this](const MailMessage& m) { composed << m; };
        desk = std::make_unique<MailDesk>(h);
        // Gives the desk this Desk's own table for passwords it keeps after a log-on the server
        // accepted, so one test's typed password cannot be found by another.
        desk->setPasswordMemory(&memory);
    }
    // "&Send Invoice" as the workbench runs it.
    void sendInvoice(const AccountMail& a) {
        // The second call in sendInvoice leaves logOns and fetches at 1, so with a session open
        // this neither logs on nor fetches again.
        desk->LoginToEmail();
        desk->ComposeMessage(a);
    }
};

// A fixed receive time, so rows' received values can be compared exactly.
const QDateTime Feb5(QDate(2005, 2, 5), QTime(9, 30));

} // namespace

class tst_messaging : public QObject {
    Q_OBJECT
private slots:
    void sendInvoice_data();
    void sendInvoice();
    void composeTrimsOpenOutLookDoesNot();
    void sendEMail_data();
    void sendEMail();
    void fetchTwiceShowsEachOnce();
    void noUnreadMail();
    void logOnFailures();
    void passwordKeptForTheRun();
    void enabledFlip();
    void selectingRows();
    void openingMarksRead();
    void sessionClosedWhileRebuilding_data();
    void sessionClosedWhileRebuilding();
    void busyIgnoresCommands();
    void waitingForTheServer();
    void unreadLeftOut();
    void sendThroughSession();
    void dummyInvoice();
    void dummyInvoiceWithoutAddress();
    void addressLines();
    void contactActions();
    void letterEditor();
    // Runs addressBook once for each database kind that addKinds adds as a data row.
    void addressBook_data() { addKinds(); }
    void addressBook();
};

void tst_messaging::sendInvoice_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("to");
    QTest::newRow("no address: the fallback") << QString() << QStringLiteral("desk@mail.test");
    QTest::newRow("blanks: the fallback")
        << QStringLiteral("   ") << QStringLiteral("desk@mail.test");
    QTest::newRow("the account's")
        << QStringLiteral(" ap@acme.test ") << QStringLiteral("ap@acme.test");
}

void tst_messaging::sendInvoice() {
    QFETCH(QString, email);
    QFETCH(QString, to);
    // The prompt records every message box the desk shows; an empty list at the end means sending
    // an invoice raised none.
    RecordingPrompt p;
    Desk d;
    d.box.add(QStringLiteral("Ann"), QStringLiteral("one"), Feb5);
    // One message is in the box, so the first call's log-on and fetch have something to list.
    d.sendInvoice({QStringLiteral("1042"), email});
    QCOMPARE(d.box.logOns, 1);
    QCOMPARE(d.box.fetches, 1);
    QCOMPARE(d.composed.size(), 1);
    const MailMessage m = d.composed.first();
    QCOMPARE(m.to, QList<MailAddress>({{to, to}}));
    QCOMPARE(m.subject, QStringLiteral("Invoice 1042"));
    // The sender comes from the mail server settings, not from the account.
    QCOMPARE(m.from, d.box.server.sender);
    QVERIFY(p.messages.empty());

    // again with the session open: no new log-on, no new fetch, the table stays
    d.sendInvoice({QStringLiteral("1042"), email});
    QCOMPARE(d.box.logOns, 1);
    QCOMPARE(d.box.fetches, 1);
    // Still one row: the second call did not fetch, so the table the first built is kept.
    QCOMPARE(d.desk->rows().size(), size_t(1));
    QCOMPARE(d.composed.size(), 2);
    QVERIFY(p.messages.empty());
}

// ComposeMessage trims the address while OpenOutLook hands it over as stored, blanks included;
// both reach the same compose hook.
void tst_messaging::composeTrimsOpenOutLookDoesNot() {
    RecordingPrompt p;
    Desk d;
    const AccountMail a{QStringLiteral("7"), QStringLiteral(" a@b.c ")};
    d.desk->ComposeMessage(a);
    d.desk->OpenOutLook(a);
    QCOMPARE(d.composed.size(), 2);
    QCOMPARE(d.composed[0].to, QList<MailAddress>({{"a@b.c", "a@b.c"}}));
    QCOMPARE(d.composed[1].to, QList<MailAddress>({{" a@b.c ", " a@b.c "}}));
    QCOMPARE(d.composed[1].subject, QString()); // OpenOutLook only addresses it
}

// Only an empty address is refused: two blanks pass SendEMail's check and compose, with the
// address kept as given.
void tst_messaging::sendEMail_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("composes");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("only blanks pass") << QStringLiteral("  ") << true;
    QTest::newRow("an address") << QStringLiteral("x@y.z") << true;
}

void tst_messaging::sendEMail() {
    QFETCH(QString, email);
    QFETCH(bool, composes);
    RecordingPrompt p;
    Desk d;
    d.desk->SendEMail({QStringLiteral("5"), email});
    // On refusal a critical box is shown and the desk returns before any log-on.
    if (!composes) {
        QCOMPARE(p.messages.size(), size_t(1));
        QCOMPARE(p.messages[0].text, QStringLiteral("No email address for the contact!"));
        QCOMPARE(p.messages[0].title, QStringLiteral("Email not found!"));
        QCOMPARE(p.messages[0].icon, Prompt::Icon::Critical);
        QCOMPARE(d.box.logOns, 0);
        QVERIFY(d.composed.isEmpty());
        return;
    }
    QVERIFY(p.messages.empty());
    QCOMPARE(d.box.logOns, 1);
    QCOMPARE(d.box.fetches, 1);
    QCOMPARE(d.composed.size(), 1);
    // The address goes through untrimmed: the "  " row composes to {"  ", "  "}.
    QCOMPARE(d.composed[0].to, QList<MailAddress>({{email, email}}));
    // with the session open it composes without logging on again
    d.desk->SendEMail({QStringLiteral("5"), email});
    QCOMPARE(d.box.logOns, 1);
    QCOMPARE(d.composed.size(), 2);
}

// LoginToEmail fetches once itself, so the extra fetch makes two; the rows stay two because each
// fetch rebuilds the table rather than appending to it.
void tst_messaging::fetchTwiceShowsEachOnce() {
    RecordingPrompt p;
    Desk d;
    d.box.add(QStringLiteral("Ann Lee"), QStringLiteral("Invoice 10"), Feb5);
    d.box.add(QStringLiteral("Bo"), QStringLiteral("Re: payment"), Feb5.addDays(1));
    QVERIFY(d.desk->LoginToEmail());
    d.desk->fetch();
    QCOMPARE(d.box.fetches, 2);
    const std::vector<MailRow>& rows = d.desk->rows();
    QCOMPARE(rows.size(), size_t(2));
    // Row ids count from 0 in the order fetched.
    QCOMPARE(rows[0].id, 0);
    QCOMPARE(rows[1].id, 1);
    QCOMPARE(rows[0].from, QStringLiteral("Ann Lee"));
    QCOMPARE(rows[1].subject, QStringLiteral("Re: payment"));
    QCOMPARE(rows[1].received, Feb5.addDays(1));
    // The panel gives the row count followed by "Messages".
    QCOMPARE(d.desk->countPanel(), QStringLiteral("2 Messages"));
    // After a complete fetch the table is both filled and bound, and the desk is no longer busy.
    QVERIFY(d.desk->filled());
    QVERIFY(d.desk->bound());
    QVERIFY(!d.desk->busy());
}

// An empty mailbox still logs on; the table is empty and the panel reads "0 Messages" rather than
// staying blank.
void tst_messaging::noUnreadMail() {
    RecordingPrompt p;
    Desk d;
    QVERIFY(d.desk->LoginToEmail());
    QVERIFY(d.desk->rows().empty());
    QCOMPARE(d.desk->countPanel(), QStringLiteral("0 Messages"));
}

void tst_messaging::logOnFailures() {
    // One prompt serves three failure cases; it is cleared between the blocks so each checks only
    // its own messages.
    RecordingPrompt p;
    {
        Desk d(std::nullopt); // no netrc password: the dialog asks
        // The dialog is asked once and, with no password given, the log-on ends with "Canceled
        // Login" and no fetch runs.
        QVERIFY(!d.desk->LoginToEmail());
        QCOMPARE(d.box.asks, 1);
        QCOMPARE(p.texts(), QStringList({"Canceled Login"}));
        QVERIFY(!d.desk->sessionOpen());
        QVERIFY(!d.desk->sessionCommandsOn());
        QCOMPARE(d.box.fetches, 0);
    }
    p.clear();
    {
        Desk d;
        // refuse makes the server reject the log-on with this text, which the desk shows as it is.
        d.box.refuse = QStringLiteral("Login failed.");
        QVERIFY(!d.desk->logOn());
        QCOMPARE(p.texts(), QStringList({"Login failed."}));
        QVERIFY(!d.desk->sessionOpen());
        QVERIFY(!d.desk->sessionCommandsOn());
        // With no session the session panel stays empty.
        QCOMPARE(d.desk->sessionPanel(), QString());
    }
    p.clear();
    {
        Desk d;
        // A second desk over the same mailbox whose settings hook fails; the text the hook writes
        // into error is what the user sees.
        MailHooks h = fakeHooks(d.box);
        h.settings = [](QString* error) -> std::optional<mail::MailServer> {
            *error = QStringLiteral("Mail.dat is missing.");
            return std::nullopt;
        };
        MailDesk desk(h);
        QVERIFY(!desk.logOn());
        QCOMPARE(p.texts(), QStringList({"Mail.dat is missing."}));
        // No password reached the server: the log-on stops at the settings.
        QCOMPARE(d.box.passwords.size(), 0);
    }
}

void tst_messaging::passwordKeptForTheRun() {
    RecordingPrompt p;
    Desk d(std::nullopt);
    // The one answer the password dialog gives.
    d.box.asked = {QStringLiteral("typed")};
    QVERIFY(d.desk->logOn());
    d.desk->logOff();
    QVERIFY(d.desk->logOn()); // not asked again
    QCOMPARE(d.box.asks, 1);
    // The server saw the typed password on both log-ons, the second time taken from the kept
    // memory.
    QCOMPARE(d.box.passwords, QStringList({"typed", "typed"}));

    // a password the server refuses is not kept
    Desk e(std::nullopt);
    // The first log-on sends "wrong" and is refused, so it is not kept; the second asks again,
    // gets "right" and keeps it.
    e.box.refuse = QStringLiteral("Login failed.");
    e.box.asked = {QStringLiteral("wrong"), QStringLiteral("right")};
    QVERIFY(!e.desk->logOn());
    e.box.refuse.clear();
    QVERIFY(e.desk->logOn());
    QCOMPARE(e.box.passwords, QStringList({"wrong", "right"}));
    // The key is the desk's choice; only the value at begin() is checked.
    QVERIFY(!e.memory.isEmpty());
    QCOMPARE(e.memory.begin().value(), QStringLiteral("right"));
}

void tst_messaging::enabledFlip() {
    RecordingPrompt p;
    Desk d;
    // Counts the changed signals the desk emits while sessions open and close.
    QSignalSpy changed(d.desk.get(), &MailDesk::changed);
    QVERIFY(!d.desk->sessionCommandsOn());
    QVERIFY(d.desk->logOn());
    QVERIFY(d.desk->sessionCommandsOn());
    // The panel shows the session ID after "ID = ".
    QCOMPARE(d.desk->sessionPanel(), QStringLiteral("ID = S1"));
    QVERIFY(!d.desk->logOn()); // already open: fails without a word, nothing flips
    QVERIFY(d.desk->sessionCommandsOn());
    QVERIFY(p.messages.empty());
    d.desk->fetch();
    // Log-off also clears the fetched table, so filled() goes false and rows() empties.
    d.desk->logOff();
    QVERIFY(!d.desk->sessionCommandsOn());
    QVERIFY(!d.desk->sessionOpen());
    QVERIFY(!d.desk->filled());
    QVERIFY(d.desk->rows().empty());
    QCOMPARE(d.box.logOffs, 1);
    // Only a lower bound is checked, so additional emissions do not fail the test.
    QVERIFY(changed.count() >= 3);

    // "E&xit" logs off an open session and asks the window to close
    QSignalSpy closing(d.desk.get(), &MailDesk::closeRequested);
    QVERIFY(d.desk->logOn());
    // exit logs off (logOffs goes from 1 to 2) and emits closeRequested once.
    d.desk->exit();
    QCOMPARE(d.box.logOffs, 2);
    QCOMPARE(closing.count(), 1);
    QVERIFY(!d.desk->sessionOpen());
}

void tst_messaging::selectingRows() {
    RecordingPrompt p;
    Desk d;
    d.box.add(QStringLiteral("Ann"), QStringLiteral("one"), Feb5);
    d.box.add(QStringLiteral("Bo"), QStringLiteral("two"), Feb5);
    d.desk->selectRow(0); // no session: ignored
    QCOMPARE(d.desk->current(), -1);
    QVERIFY(d.desk->logOn());
    d.desk->selectRow(0); // not fetched: ignored
    QCOMPARE(d.desk->current(), -1);
    d.desk->fetch();
    // Selecting row 1 marks it read with "X" and makes it current; row 0 keeps an empty mark.
    d.desk->selectRow(1);
    QCOMPARE(d.desk->current(), 1);
    QCOMPARE(d.desk->rows()[1].read, QStringLiteral("X"));
    QCOMPARE(d.desk->rows()[0].read, QString());
    // For mail from the fake mailbox, the current message's recipient is the settings' sender.
    QCOMPARE(d.desk->currentRecipients(), QList<MailAddress>{d.box.server.sender});
    d.desk->selectRow(7); // no such row
    QCOMPARE(d.desk->current(), 1);
    // a new fetch starts unread again
    d.desk->fetch();
    QCOMPARE(d.desk->rows()[1].read, QString());
    QCOMPARE(d.desk->current(), -1);
}

void tst_messaging::openingMarksRead() {
    RecordingPrompt p;
    Desk d;
    // The fourth argument is the message body.
    d.box.add(QStringLiteral("Ann"), QStringLiteral("one"), Feb5, QStringLiteral("Pay now\n"));
    QVERIFY(d.desk->LoginToEmail());
    // openRow has the server open the message (box.opened records number 1 for row 0) and returns
    // it with its body.
    const std::optional<MailMessage> m = d.desk->openRow(0);
    QVERIFY(m);
    QCOMPARE(m->body, QStringLiteral("Pay now\n"));
    QCOMPARE(d.box.opened, QList<qint64>({1}));
    QCOMPARE(d.desk->rows()[0].read, QStringLiteral("X"));
    d.desk->fetch(); // read on the server now: no longer unread
    QVERIFY(d.desk->rows().empty());
}

// The table is rebuilt with pending events let through between rows; a
// log-off or exit among them ends the rebuilding with no table.
void tst_messaging::sessionClosedWhileRebuilding_data() {
    QTest::addColumn<bool>("exit");
    QTest::newRow("log off") << false;
    QTest::newRow("exit") << true;
}

void tst_messaging::sessionClosedWhileRebuilding() {
    QFETCH(bool, exit);
    RecordingPrompt p;
    FakeMailbox box;
    box.netrc = QStringLiteral("secret");
    box.add(QStringLiteral("Ann"), QStringLiteral("one"), Feb5);
    box.add(QStringLiteral("Bo"), QStringLiteral("two"), Feb5);
    box.add(QStringLiteral("Cy"), QStringLiteral("three"), Feb5);
    QHash<QString, QString> memory;
    // Filled in after construction, because the hook is built before the desk exists.
    MailDesk* desk = nullptr;
    int between = 0;
    MailHooks h = fakeHooks(box);
    // On its first call the hook closes the session, so the rebuild must notice it and stop
    // without adding the remaining rows.
    h.between = [&] {
        if (++between == 1)
            exit ? desk->exit() : desk->logOff();
    };
    MailDesk d(h);
    desk = &d;
    d.setPasswordMemory(&memory);
    QVERIFY(d.LoginToEmail());
    // The rebuild inside LoginToEmail completes with all three rows, so between is first reached
    // in the explicit fetch below.
    QCOMPARE(d.rows().size(), size_t(3));
    d.fetch();
    QCOMPARE(between, 1);
    // Closing mid-rebuild leaves no partial table and clears busy; either way the mailbox counts
    // exactly one log-off.
    QVERIFY(!d.sessionOpen());
    QVERIFY(d.rows().empty());
    QVERIFY(!d.filled());
    QVERIFY(!d.busy());
    QCOMPARE(box.logOffs, 1);
}

// While the table is rebuilt, fetching again or opening a row does nothing.
void tst_messaging::busyIgnoresCommands() {
    RecordingPrompt p;
    FakeMailbox box;
    box.netrc = QStringLiteral("secret");
    box.add(QStringLiteral("Ann"), QStringLiteral("one"), Feb5);
    box.add(QStringLiteral("Bo"), QStringLiteral("two"), Feb5);
    QHash<QString, QString> memory;
    MailDesk* desk = nullptr;
    QList<bool> opened;
    MailHooks h = fakeHooks(box);
    // During the rebuild the desk reports busy and refuses both openRow and a nested fetch; opened
    // shows two calls for this two-row fetch.
    h.between = [&] {
        QVERIFY(desk->busy());
        opened << desk->openRow(0).has_value();
        desk->fetch();
    };
    MailDesk d(h);
    desk = &d;
    d.setPasswordMemory(&memory);
    QVERIFY(d.LoginToEmail());
    d.fetch();
    QCOMPARE(opened, QList<bool>({false, false}));
    QVERIFY(box.opened.isEmpty());
    // Two fetches: the one inside LoginToEmail and the explicit one; the nested ones were ignored.
    QCOMPARE(box.fetches, 2);
    QCOMPARE(d.rows().size(), size_t(2));
    // Row 0 stays unread because the openRow attempts were ignored.
    QVERIFY(d.rows()[0].read.isEmpty());
    QVERIFY(!d.busy());
}

// Each step that waits for the server shows the hourglass and asks the
// window to go on; a cancel ends the step with its message, and every
// command given meanwhile is ignored.
void tst_messaging::waitingForTheServer() {
    RecordingPrompt p;
    FakeMailbox box;
    box.netrc = QStringLiteral("secret");
    box.add(QStringLiteral("Ann"), QStringLiteral("one"), Feb5);
    int busyAtLogOn = -1;
    // Records the busy depth when the mailbox sees the log-on, showing the hourglass is up before
    // the server is reached.
    box.loggingOn = [&] { busyAtLogOn = p.busyDepth; };
    QHash<QString, QString> memory;
    MailDesk* desk = nullptr;
    int asked = 0, waited = 0;
    MailHooks h = fakeHooks(box);
    bool meanwhile = true; // waiting, busy, and every command ignored
    // Called while the desk waits; returning true keeps waiting, so the call that brings asked to
    // 5 returns false and cancels the step.
    h.waiting = [&] {
        // Every call must see the desk waiting with exactly one busy level.
        meanwhile = meanwhile && desk->waiting() && p.busyDepth == 1;
        desk->fetch();
        desk->logOff();
        desk->exit();
        // While waiting, openRow gives nothing and send returns a non-empty error.
        meanwhile = meanwhile && !desk->openRow(0) && !desk->send(MailMessage()).isEmpty();
        return ++asked < 5;
    };
    // Counted once for each step that waited, whether it finished (the log-on) or was cancelled
    // (the stalled fetch).
    h.waited = [&] { ++waited; };
    MailDesk d(h);
    desk = &d;
    d.setPasswordMemory(&memory);
    QSignalSpy closing(&d, &MailDesk::closeRequested);
    QVERIFY(d.logOn());
    QCOMPARE(busyAtLogOn, 1); // the first log-on shows the hourglass
    QCOMPARE(p.busyDepth, 0);
    QCOMPARE(waited, 1);

    // A stall keeps the fetch from finishing until waiting returns false.
    box.stall = 100;
    d.fetch();
    QCOMPARE(asked, 5);
    QVERIFY(meanwhile);
    QCOMPARE(waited, 2);
    QCOMPARE(p.last(), QStringLiteral("Canceled."));
    QCOMPARE(box.fetches, 1); // the fetches asked for meanwhile were ignored
    // A cancel ends only the step: the session stays open, nothing logs off or closes, and the
    // busy depth is back to 0.
    QVERIFY(d.sessionOpen());
    QCOMPARE(box.logOffs, 0);
    QCOMPARE(closing.count(), 0);
    QVERIFY(!d.waiting());
    QCOMPARE(p.busyDepth, 0);

    // Without a stall the same session fetches normally.
    box.stall = 0;
    d.fetch();
    QCOMPARE(d.rows().size(), size_t(1));
}

// More unread mail than a fetch lists: the oldest are listed, and the user
// is told how many there are.
void tst_messaging::unreadLeftOut() {
    RecordingPrompt p;
    Desk d;
    d.box.add(QStringLiteral("Ann"), QStringLiteral("one"), Feb5);
    // leftOut adds 7000 unread messages the fetch does not list, so the box holds 7001 while one
    // row is shown.
    d.box.leftOut = 7000;
    QVERIFY(d.desk->LoginToEmail());
    QCOMPARE(d.desk->rows().size(), size_t(1));
    QCOMPARE(p.texts(), QStringList({"Only the oldest 1 of the 7001 unread messages are listed; "
                                     "read some of them and fetch again for the rest."}));
}

void tst_messaging::sendThroughSession() {
    RecordingPrompt p;
    Desk d;
    MailMessage m;
    m.to = {{QStringLiteral("x@y.z"), QStringLiteral("x@y.z")}};
    m.subject = QStringLiteral("Invoice 1");
    m.body = QStringLiteral("Text\n");
    QVERIFY(!d.desk->send(m).isEmpty()); // no session
    QVERIFY(d.desk->logOn());
    // An empty string means sent; any other text is the error.
    QCOMPARE(d.desk->send(m), QString());
    QCOMPARE(d.box.sent.size(), 1);
    QCOMPARE(d.box.sent[0].from, d.box.server.sender); // the settings' sender
    d.box.sendError = QStringLiteral("550 mailbox unavailable");
    // The server's error text comes back unchanged, and the message is not recorded as sent.
    QCOMPARE(d.desk->send(m), QStringLiteral("550 mailbox unavailable"));
    m.to = {{QStringLiteral("Nobody"), QStringLiteral("Nobody")}}; // not an address
    // "Nobody" is refused before it reaches the server: box.sent still holds only the first
    // message.
    QVERIFY(!d.desk->send(m).isEmpty());
    QCOMPARE(d.box.sent.size(), 1);
}

void tst_messaging::dummyInvoice() {
    RecordingPrompt p;
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Dummy.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Written with CRLF line ends, which reach the draft's body unchanged.
    f.write("Dear Customer,\r\n\r\nPlease pay invoice 1042.\r\nRegards\r\n");
    f.close();
    Desk d;
    // letterDone is emitted once the letter has been composed.
    QSignalSpy closing(d.desk.get(), &MailDesk::letterDone);
    d.desk->ComposeDummyInvoice({QStringLiteral("1042"), QStringLiteral(" ap@acme.test ")},
                                dir.path());
    QCOMPARE(d.composed.size(), 1);
    const MailMessage m = d.composed.first();
    QCOMPARE(m.to, QList<MailAddress>({{"ap@acme.test", "ap@acme.test"}}));
    QCOMPARE(m.subject, QStringLiteral("Invoice 1042"));
    QCOMPARE(m.body,
             QStringLiteral("Dear Customer,\r\n\r\nPlease pay invoice 1042.\r\nRegards\r\n"));
    QCOMPARE(closing.count(), 1);
    QVERIFY(p.messages.empty());

    // without the file the body stays empty: the step is skipped
    QVERIFY(QFile::remove(f.fileName()));
    d.desk->ComposeDummyInvoice({QStringLiteral("1042"), QStringLiteral("ap@acme.test")},
                                dir.path());
    QCOMPARE(d.composed.size(), 2);
    // Still composed, only with an empty body.
    QCOMPARE(d.composed[1].body, QString());
}

void tst_messaging::dummyInvoiceWithoutAddress() {
    RecordingPrompt p;
    QTemporaryDir dir;
    Desk d;
    QSignalSpy closing(d.desk.get(), &MailDesk::letterDone);
    d.desk->ComposeDummyInvoice({QStringLiteral("9"), QStringLiteral("  ")}, dir.path());
    QCOMPARE(p.texts(), QStringList({"Please give this account an email address."}));
    QCOMPARE(d.composed.size(), 1);
    QCOMPARE(d.composed[0].to, QList<MailAddress>({{"desk@mail.test", "desk@mail.test"}}));
    QCOMPARE(d.composed[0].subject, QStringLiteral("Invoice 9"));
    QCOMPARE(closing.count(), 0); // it stops after ComposeMessage
}

void tst_messaging::addressLines() {
    const QList<MailAddress> list{{QStringLiteral("Ann Lee"), QStringLiteral("ann@x.test")},
                                  {QStringLiteral("bo@x.test"), QStringLiteral("bo@x.test")},
                                  {QString(), QStringLiteral("kim@x.test")}};
    // Entries are joined with "; "; "Name <address>" is written only when the name differs from
    // the address, the bare address when it equals it or is empty.
    QCOMPARE(addressLine(list), QStringLiteral("Ann Lee <ann@x.test>; bo@x.test; kim@x.test"));
    // Both "," and ";" separate entries, empty entries such as ";;" are skipped, quotes around a
    // name are dropped, and an entry without a name takes its address as name.
    QCOMPARE(
        parseAddressLine(QStringLiteral(" \"Ann Lee\" <ann@x.test> , bo@x.test;; kim@x.test ")),
        QList<MailAddress>(
            {{"Ann Lee", "ann@x.test"}, {"bo@x.test", "bo@x.test"}, {"kim@x.test", "kim@x.test"}}));
    // Only separators and blanks give an empty list.
    QVERIFY(parseAddressLine(QStringLiteral(" ; ")).isEmpty());
}

// Captions must match exactly, "&" included: "Read EMail" maps, "Read Email" does not, and an
// empty caption gives None.
void tst_messaging::contactActions() {
    QCOMPARE(contactActionOf(QStringLiteral("Send Email")), ContactAction::SendEmail);
    QCOMPARE(contactActionOf(QStringLiteral("Read EMail")), ContactAction::ReadEmail);
    QCOMPARE(contactActionOf(QStringLiteral("Send Fax")), ContactAction::SendFax);
    QCOMPARE(contactActionOf(QStringLiteral("Send Letter")), ContactAction::SendLetter);
    QCOMPARE(contactActionOf(QStringLiteral("&Set Recall")), ContactAction::SetRecall);
    QCOMPARE(contactActionOf(QStringLiteral("Read Email")), ContactAction::None);
    QCOMPARE(contactActionOf(QString()), ContactAction::None);
}

// "Send Letter" starts the editor of Editor.dat without a document; the
// desktop's opener cannot start without one.
void tst_messaging::letterEditor() {
    QTemporaryDir dir;
    // Editor.dat is written relative to the current directory, which is set to the temporary one
    // and restored at the end.
    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    SystemTextEditor editor;
    QString error;
    // With no Editor.dat the start fails with an error telling the user to set one up.
    QVERIFY(!editor.start(dir.path(), &error));
    QCOMPARE(error, QStringLiteral("No text editor is set up: name one in Editor.dat."));
    QFile f(QStringLiteral("Editor.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("true --letter\n");
    f.close();
    // commandFor splits the first line of Editor.dat into program and arguments and appends the
    // document, here an empty string for none.
    QCOMPARE(SystemTextEditor::commandFor(QString()), QStringList({"true", "--letter", QString()}));
    error.clear();
    // "true" exits at once, so the start succeeds wherever that program exists; on failure the
    // error text is printed.
    QVERIFY2(editor.start(dir.path(), &error), qPrintable(error));
    QVERIFY(QDir::setCurrent(was));
}

void tst_messaging::addressBook() {
    // Opens a database of the kind named by the current data row.
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    // A quote, "%" and "_" check that typed text is matched literally, not as wildcards; account 5
    // has an empty and 6 a null address, and 7 shares its address with a contact apart from case.
    const std::pair<int, const char*> accounts[] = {{1, "o'brien@cargo.test"},
                                                    {2, "100%paid@x.test"},
                                                    {3, "a_b@x.test"},
                                                    {4, "axb@x.test"},
                                                    {5, ""},
                                                    {6, nullptr},
                                                    {7, "Shared@X.test"}};
    for (const auto& [n, email] : accounts)
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company, Email) VALUES (?, ?, ?)"),
               {n, QStringLiteral("Company %1").arg(n),
                email ? QVariant(QString::fromUtf8(email)) : QVariant()});
    c.exec(QStringLiteral("INSERT INTO Contacts (Account, ContactName, Email) VALUES (?, ?, ?)"),
           {4, QStringLiteral("Zoe Quinn"), QStringLiteral("zoe@x.test")});
    c.exec(QStringLiteral("INSERT INTO Contacts (Account, ContactName, Email) VALUES (?, ?, ?)"),
           {7, QStringLiteral("Same"), QStringLiteral("shared@x.test")});

    // Runs the search and keeps only the addresses, with a default limit of 200.
    const auto addresses = [&](const QString& typed, int limit = 200) {
        QStringList out;
        for (const MailAddress& a : searchAddresses(c, typed, limit))
            out << a.address;
        return out;
    };
    QCOMPARE(addresses(QString()),
             QStringList({"100%paid@x.test", "a_b@x.test", "axb@x.test", "o'brien@cargo.test",
                          "Shared@X.test", "zoe@x.test"}));
    QCOMPARE(addresses(QStringLiteral("'")), QStringList({"o'brien@cargo.test"}));
    // "%" finds only the address that contains a percent sign, and "_" finds a_b but not axb.
    QCOMPARE(addresses(QStringLiteral("%")), QStringList({"100%paid@x.test"}));
    QCOMPARE(addresses(QStringLiteral("_")), QStringList({"a_b@x.test"}));
    // Case does not matter.
    QCOMPARE(addresses(QStringLiteral("O'BRIEN")), QStringList({"o'brien@cargo.test"}));
    // The text also matches a contact's name and an account's company: "company 3" finds the
    // address of Company 3.
    QCOMPARE(addresses(QStringLiteral("quinn")), QStringList({"zoe@x.test"})); // by name
    QCOMPARE(addresses(QStringLiteral("company 3")), QStringList({"a_b@x.test"}));
    QCOMPARE(addresses(QString(), 2).size(), 2); // the limit holds for both lists together
    QVERIFY(addresses(QStringLiteral("nobody")).isEmpty());
    const QList<MailAddress> zoe = searchAddresses(c, QStringLiteral("zoe"));
    // Found through the contact, the address carries the contact's name.
    QCOMPARE(zoe.first().name, QStringLiteral("Zoe Quinn"));
}

QTEST_GUILESS_MAIN(tst_messaging)
#include "tst_messaging.moc"
