// The mail windows as the workbench opens them, over a mailbox in memory:
// the mail window after log-on and fetch, the read window and its reply, the
// compose window of "&Send Invoice" and of the collection letter, and the
// log-on dialog. With TALLYHAWK_SHOTS set to a directory, each window is
// saved there as a PNG.

#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "messaging/MessagingCommands.h"
#include "messaging/frmAddressBook.h"
#include "messaging/frmCompose.h"
#include "messaging/frmMailLogOn.h"
#include "messaging/frmReadEmail.h"
#include "messaging/frmSendEmail.h"
#include "support/Accounts.h"
#include "support/FakeMail.h"
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// The mailbox every mail window of a test is loaded over.
struct UseMailbox {
    FakeMailbox box;
    UseMailbox() {
        box.netrc = QStringLiteral("secret");
        setMailHooksFactory([this](const QString&) { return fakeHooks(box); });
    }
    ~UseMailbox() { setMailHooksFactory(nullptr); }
};

const QDateTime Feb4(QDate(2005, 2, 4), QTime(16, 5));

} // namespace

class tst_messagingwindows : public QObject {
    Q_OBJECT
private slots:
    void mailWindow_data() { addKinds(); }
    void mailWindow();
    void sendInvoice_data() { addKinds(); }
    void sendInvoice();
    void collectionLetter_data() { addKinds(); }
    void collectionLetter();
    void contactActions_data() { addKinds(); }
    void contactActions();
    void logOnCancelled_data() { addKinds(); }
    void logOnCancelled();
    void composeAsksBeforeDiscarding_data() { addKinds(); }
    void composeAsksBeforeDiscarding();
    void addressBookChoice_data() { addKinds(); }
    void addressBookChoice();
    void waitingForTheServer_data() { addKinds(); }
    void waitingForTheServer();
};

void tst_messagingwindows::mailWindow() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    UseMailbox mail;
    mail.box.add(QStringLiteral("Ann Lee"), QStringLiteral("Invoice 10 paid by wire transfer"),
                 Feb4, QStringLiteral("We paid it.\nAnn\n"));
    mail.box.add(QStringLiteral("Bo Porter"), QStringLiteral("Re: Statement"), Feb4.addDays(1));
    mail.box.add(QStringLiteral("Carrier Ops"), QStringLiteral("Question about AWB 123-4567"),
                 Feb4.addDays(1));
    Bench b(roles::Collector);
    QVERIFY(b.load());

    // "Read EMail" of the contact actions shows the mail window
    QAction* read = b.w.action(QStringLiteral("mniContactAction_1"));
    QVERIFY(read);
    QCOMPARE(read->text(), QStringLiteral("Read EMail"));
    read->trigger();
    auto* w = b.w.findChild<frmSendEmail*>();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    const QStringList sessionKeys{"logOff",    "fetch",     "compose",  "address",   "global",
                                  "recepient", "mnuLogOff", "mnuCheck", "mnuAddress"};
    QVERIFY(w->action(QStringLiteral("LogOn"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("mnuLogOn"))->isEnabled());
    for (const QString& k : sessionKeys)
        QVERIFY2(!w->action(k)->isEnabled(), qPrintable(k));
    QVERIFY(!w->menu(QStringLiteral("mnuTools"))->isEnabled());
    QCOMPARE(w->action(QStringLiteral("fetch"))->toolTip(),
             QStringLiteral("Fetch unread messages"));
    QCOMPARE(w->action(QStringLiteral("mnuCheck"))->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(w->action(QStringLiteral("mnuAddress"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_F1));

    w->action(QStringLiteral("LogOn"))->trigger();
    QCOMPARE(mail.box.logOns, 1);
    QVERIFY(!w->action(QStringLiteral("LogOn"))->isEnabled());
    for (const QString& k : sessionKeys)
        QVERIFY2(w->action(k)->isEnabled(), qPrintable(k));
    QVERIFY(w->menu(QStringLiteral("mnuTools"))->isEnabled());
    QCOMPARE(w->sessionPanel->text(), QStringLiteral("ID = S1"));
    QCOMPARE(w->countPanel->text(), QStringLiteral("3 Messages"));
    QTableWidget* g = w->grdMess;
    QCOMPARE(titles(g), QStringList({"ID", "Read", "Date Received", "From", "Subject"}));
    QVERIFY(g->isColumnHidden(0));
    const double perTwip = g->logicalDpiX() / 1440.0;
    // the widths in twips, widened where a title or a cell needs more
    QCOMPARE(g->columnWidth(3), qRound(2000 * perTwip));
    QVERIFY(g->columnWidth(1) >= qRound(500 * perTwip));
    QVERIFY(g->columnWidth(2) >= qRound(900 * perTwip));
    QVERIFY(g->columnWidth(2) >= g->horizontalHeader()->sectionSizeHint(2));
    QVERIFY(g->columnWidth(2) >= g->fontMetrics().horizontalAdvance(g->item(0, 2)->text()));
    QCOMPARE(g->rowCount(), 3);
    QCOMPARE(g->item(0, 2)->text(), QStringLiteral("2/4/2005"));
    QCOMPARE(g->item(2, 3)->text(), QStringLiteral("Carrier Ops"));
    shot(w, QStringLiteral("frmSendEmail"));

    // fetching again shows each message once
    w->action(QStringLiteral("mnuCheck"))->trigger();
    QCOMPARE(g->rowCount(), 3);

    // Enter on a row opens it in the read window; reply opens the compose window
    g->setFocus();
    g->setCurrentCell(0, 1);
    QCOMPARE(g->item(0, 1)->text(), QStringLiteral("X"));
    // "Recepient" and Ctrl+F1 show the current message's recipient, not its sender
    b.prompt.clear();
    w->action(QStringLiteral("recepient"))->trigger();
    w->action(QStringLiteral("mnuAddress"))->trigger();
    QCOMPARE(b.prompt.texts(),
             QStringList({"Agency <agency@mail.test>", "Agency <agency@mail.test>"}));
    QCOMPARE(b.prompt.messages.back().title, QStringLiteral("Recepient"));
    bool replied = false;
    whenModalOf<frmReadEmail>([&](frmReadEmail* r) {
        QCOMPARE(r->windowTitle(), QStringLiteral("Read"));
        QCOMPARE(r->lblFrom->text(), QStringLiteral("Ann Lee <annlee@x.test>"));
        QCOMPARE(r->lblTo->text(), QStringLiteral("Agency"));
        QCOMPARE(r->lblCC->text(), QStringLiteral("Lee; kim@x.test"));
        QCOMPARE(r->lblSubject->text(), QStringLiteral("Invoice 10 paid by wire transfer"));
        QCOMPARE(r->txtRead->toPlainText(), QStringLiteral("We paid it.\nAnn\n"));
        for (const char* label : {"From:", "To", "CC", "Subject"}) {
            bool found = false;
            for (QLabel* l : r->findChildren<QLabel*>())
                found = found || l->text() == QLatin1String(label);
            QVERIFY2(found, label);
        }
        shot(r, QStringLiteral("frmReadEmail"));
        whenModalOf<frmCompose>([&](frmCompose* c) {
            QCOMPARE(c->txtTo->text(), QStringLiteral("Ann Lee <annlee@x.test>"));
            QVERIFY(c->txtSubject->text().startsWith(QStringLiteral("Re: ")));
            replied = true;
            c->findChild<QPushButton*>(QStringLiteral("cmdSend"))->click();
        });
        r->action(QStringLiteral("reply"))->trigger();
        r->reject();
    });
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(replied);
    QCOMPARE(mail.box.opened, QList<qint64>({1}));
    // the reply is threaded under the message it answers
    QCOMPARE(mail.box.sent.size(), 1);
    QCOMPARE(mail.box.sent[0].inReplyTo, QStringLiteral("m1@x.test"));
    QCOMPARE(mail.box.sent[0].references, QStringList({"m1@x.test"}));

    // the close box hides it, the session stays; "E&xit" logs off and closes it
    w->close();
    QVERIFY(!w->isVisible());
    QCOMPARE(b.w.findChild<frmSendEmail*>(), w);
    QVERIFY(w->desk().sessionOpen());
    QPointer<frmSendEmail> gone(w);
    w->action(QStringLiteral("mnuExit"))->trigger();
    QCOMPARE(mail.box.logOffs, 1);
    QTRY_VERIFY(gone.isNull());
}

void tst_messagingwindows::sendInvoice() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    UseMailbox mail;
    mail.box.add(QStringLiteral("Ann Lee"), QStringLiteral("one"), Feb4);
    Bench b(roles::Collector);
    QVERIFY(b.load());
    QAction* send = b.w.action(QStringLiteral("mnuSendInvoice"));
    QVERIFY(send && send->isEnabled());

    bool composed = false;
    whenModalOf<frmCompose>([&](frmCompose* c) {
        QCOMPARE(c->windowTitle(), QStringLiteral("Compose"));
        QCOMPARE(c->txtTo->text(), QStringLiteral("ap@acme.test"));
        QCOMPARE(c->txtSubject->text(), QStringLiteral("Invoice 10"));
        c->txtBody->setPlainText(QStringLiteral("Please find the invoice."));
        shot(c, QStringLiteral("frmCompose"));
        // the address book lists the accounts' addresses and adds the chosen to Cc
        bool looked = false;
        whenModalOf<frmAddressBook>([&](frmAddressBook* a) {
            QCOMPARE(a->lstAddresses->count(), 3);
            QTest::keyClicks(a->txtFind, QStringLiteral("o'brien"));
            QTest::keyClick(a->txtFind, Qt::Key_Return);
            QCOMPARE(a->lstAddresses->count(), 1);
            QCOMPARE(a->lstAddresses->item(0)->text(),
                     QStringLiteral("O'Brien Cargo <pay@obrien.test>"));
            shot(a, QStringLiteral("frmAddressBook"));
            looked = true;
            a->findChild<QPushButton*>(QStringLiteral("cmdCc"))->click();
        });
        c->findChild<QPushButton*>(QStringLiteral("cmdAddressBook"))->click();
        QVERIFY(looked);
        QCOMPARE(c->txtCc->text(), QStringLiteral("O'Brien Cargo <pay@obrien.test>"));
        composed = true;
        c->findChild<QPushButton*>(QStringLiteral("cmdSend"))->click();
    });
    send->trigger();
    QVERIFY(composed);
    QCOMPARE(mail.box.sent.size(), 1);
    QCOMPARE(mail.box.sent[0].to, QList<MailAddress>({{"ap@acme.test", "ap@acme.test"}}));
    QCOMPARE(mail.box.sent[0].body, QStringLiteral("Please find the invoice.\n"));
    QCOMPARE(mail.box.sent[0].cc, QList<MailAddress>({{"O'Brien Cargo", "pay@obrien.test"}}));
    auto* w = b.w.findChild<frmSendEmail*>();
    QVERIFY(w);
    QVERIFY(!w->isVisible()); // used without being shown

    // again: no new log-on or fetch; Escape discards
    composed = false;
    whenModalOf<frmCompose>([&](frmCompose* c) {
        composed = true;
        QTest::keyClick(c, Qt::Key_Escape);
    });
    send->trigger();
    QVERIFY(composed);
    QCOMPARE(mail.box.logOns, 1);
    QCOMPARE(mail.box.fetches, 1);
    QCOMPARE(mail.box.sent.size(), 1);

    // a failed send keeps the message to send again
    mail.box.sendError = QStringLiteral("451 try again later");
    whenModalOf<frmCompose>([&](frmCompose* c) {
        c->findChild<QPushButton*>(QStringLiteral("cmdSend"))->click();
        QVERIFY(c->isVisible());
        mail.box.sendError.clear();
        c->findChild<QPushButton*>(QStringLiteral("cmdSend"))->click();
    });
    send->trigger();
    QCOMPARE(b.prompt.last(), QStringLiteral("451 try again later"));
    QCOMPARE(mail.box.sent.size(), 2);
}

void tst_messagingwindows::collectionLetter() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    writeFile(QStringLiteral("Dummy.txt"), "Dear Acme Air,\r\nPlease pay.\r\n");
    UseMailbox mail;
    Bench b(roles::Collector);
    QVERIFY(b.load());
    // run by name only: no menu item, no button
    QVERIFY(!b.w.findChild<QAction*>(QStringLiteral("ComposeDummyInvoice")));
    QVERIFY(!b.w.findChild<QPushButton*>(QStringLiteral("ComposeDummyInvoice")));
    bool composed = false;
    whenModalOf<frmCompose>([&](frmCompose* c) {
        QCOMPARE(c->txtTo->text(), QStringLiteral("ap@acme.test"));
        QCOMPARE(c->txtBody->toPlainText(), QStringLiteral("Dear Acme Air,\nPlease pay.\n"));
        composed = true;
        QTest::keyClick(c, Qt::Key_Escape); // nothing typed: no question
    });
    QVERIFY(b.app.commands().run(QStringLiteral("ComposeDummyInvoice")));
    QVERIFY(composed);
    QVERIFY(b.prompt.questions.empty());
    QCOMPARE(mail.box.logOns, 1);
    QVERIFY(mail.box.sent.isEmpty());
    QTRY_VERIFY(!b.w.findChild<frmSendEmail*>()); // loaded for the letter: closed afterwards
    QCOMPARE(mail.box.logOffs, 1);

    // the mail window the user has open stays, and its session, whether the
    // letter is discarded or sent
    b.w.action(QStringLiteral("mniContactAction_1"))->trigger();
    auto* w = b.w.findChild<frmSendEmail*>();
    QVERIFY(w && w->isVisible());
    w->action(QStringLiteral("LogOn"))->trigger();
    for (const bool send : {false, true}) {
        whenModalOf<frmCompose>([&](frmCompose* c) {
            if (send)
                c->findChild<QPushButton*>(QStringLiteral("cmdSend"))->click();
            else
                QTest::keyClick(c, Qt::Key_Escape);
        });
        QVERIFY(b.app.commands().run(QStringLiteral("ComposeDummyInvoice")));
        QTest::qWait(20);
        QCOMPARE(b.w.findChild<frmSendEmail*>(), w);
        QVERIFY(w->isVisible() && !w->closing());
        QVERIFY(w->desk().sessionOpen());
    }
    QCOMPARE(mail.box.sent.size(), 1);
    QCOMPARE(mail.box.logOns, 2);
    QCOMPARE(mail.box.logOffs, 1);
}

// The contact actions of the "&Collector" menu, each through SendAMailLetter.
void tst_messagingwindows::contactActions() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    UseMailbox mail;
    Bench b(roles::Collector);
    QVERIFY(b.load());
    QMenu* actions = b.w.menu(QStringLiteral("mnuContactActions"));
    QVERIFY(actions);
    QStringList captions;
    for (QAction* a : actions->actions())
        captions << a->text();
    QCOMPARE(captions,
             QStringList({"Send Email", "Read EMail", "Send Fax", "Send Letter", "&Set Recall"}));
    const auto run = [&](int i) {
        b.w.action(QStringLiteral("mniContactAction_%1").arg(i))->trigger();
    };

    // "Send Email": logs on and opens the compose window to the account, untrimmed
    bool composed = false;
    whenModalOf<frmCompose>([&](frmCompose* c) {
        QCOMPARE(c->txtTo->text(), QStringLiteral("ap@acme.test"));
        composed = true;
        c->reject();
    });
    run(0);
    QVERIFY(composed);
    QCOMPARE(mail.box.logOns, 1);
    QVERIFY(!b.w.findChild<frmSendEmail*>()->isVisible());

    // "Send Fax": there is no fax service
    run(2);
    QCOMPARE(b.prompt.messages.back().title, QStringLiteral("Send Fax"));
    // "Send Letter": the editor without a document, in the editor directory
    run(3);
    QCOMPARE(b.editor.started, QStringList({b.app.session().EditorDir}));
    QVERIFY(b.editor.opened.isEmpty());

    // "Send Email" on an account without an address says so
    b.w.cmdLast_Click(); // account 50 has no address
    b.prompt.clear();
    run(0);
    QCOMPARE(b.prompt.texts(), QStringList({"No email address for the contact!"}));
}

void tst_messagingwindows::logOnCancelled() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    UseMailbox mail;
    mail.box.netrc.reset(); // the dialog asks
    Bench b(roles::Collector);
    QVERIFY(b.load());
    b.w.action(QStringLiteral("mniContactAction_1"))->trigger();
    auto* w = b.w.findChild<frmSendEmail*>();
    QVERIFY(w);
    QHash<QString, QString> kept; // this test's, not the run's
    w->desk().setPasswordMemory(&kept);
    bool asked = false;
    whenModalOf<frmMailLogOn>([&](frmMailLogOn* d) {
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lblUser"))->text(), QStringLiteral("pat"));
        shot(d, QStringLiteral("frmMailLogOn"));
        asked = true;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    w->action(QStringLiteral("LogOn"))->trigger();
    QVERIFY(asked);
    QCOMPARE(b.prompt.last(), QStringLiteral("Canceled Login"));
    QVERIFY(!w->desk().sessionOpen());
    QVERIFY(w->action(QStringLiteral("LogOn"))->isEnabled());

    // a typed password logs on and is not asked again after log-off
    whenModalOf<frmMailLogOn>([&](frmMailLogOn* d) {
        d->txtPassword->setText(QStringLiteral("typed"));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    w->action(QStringLiteral("LogOn"))->trigger();
    QVERIFY(w->desk().sessionOpen());
    QCOMPARE(mail.box.passwords, QStringList({"typed"}));
    w->action(QStringLiteral("logOff"))->trigger();
    QVERIFY(!w->desk().sessionOpen());
    QVERIFY(w->action(QStringLiteral("LogOn"))->isEnabled());
    w->action(QStringLiteral("LogOn"))->trigger();
    QCOMPARE(mail.box.passwords, QStringList({"typed", "typed"}));
}

// Text typed into a message is never thrown away without a question:
// Escape, the close box and "&Discard" ask, and No keeps the message open.
void tst_messagingwindows::composeAsksBeforeDiscarding() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    UseMailbox mail;
    Bench b(roles::Collector);
    QVERIFY(b.load());
    bool asked = false;
    whenModalOf<frmCompose>([&](frmCompose* c) {
        QTest::keyClicks(c->txtBody, QStringLiteral("Dear Acme, please pay by Friday."));
        const auto leave = [&](const std::function<void()>& how) {
            b.prompt.answers.push_back(false); // No: keep it
            how();
            QVERIFY(c->isVisible());
            QCOMPARE(c->txtBody->toPlainText(), QStringLiteral("Dear Acme, please pay by Friday."));
        };
        leave([&] { QTest::keyClick(c, Qt::Key_Escape); });
        leave([&] { c->close(); });
        leave([&] { c->findChild<QPushButton*>(QStringLiteral("cmdDiscard"))->click(); });
        QCOMPARE(b.prompt.questions.size(), size_t(3));
        QCOMPARE(b.prompt.questions.back().text,
                 QStringLiteral("Discard this message? What you typed is lost."));
        QCOMPARE(b.prompt.questions.back().title, QStringLiteral("Compose"));
        b.prompt.answers.push_back(true); // Yes: discard
        c->findChild<QPushButton*>(QStringLiteral("cmdDiscard"))->click();
        asked = true;
    });
    b.w.action(QStringLiteral("mnuSendInvoice"))->trigger();
    QVERIFY(asked);
    QCOMPARE(b.prompt.questions.size(), size_t(4));
    QVERIFY(mail.box.sent.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

// Enter in the address book's find box never takes an address itself: with
// several matches the user chooses in the list, and Enter there takes the
// one chosen. Escape takes nothing, whatever is selected.
void tst_messagingwindows::addressBookChoice() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    UseMailbox mail;
    Bench b(roles::Collector);
    QVERIFY(b.load());
    bool chose = false, open = false, inList = false;
    int listed = 0;
    whenModalOf<frmCompose>([&](frmCompose* c) {
        whenModalOf<frmAddressBook>([](frmAddressBook* a) {
            QVERIFY(!a->lstAddresses->selectedItems().isEmpty());
            QTest::keyClick(a, Qt::Key_Escape);
        });
        c->findChild<QPushButton*>(QStringLiteral("cmdAddressBook"))->click();
        QCOMPARE(c->txtTo->text(), QStringLiteral("ap@acme.test"));
        QCOMPARE(c->txtCc->text(), QString());
        whenModalOf<frmAddressBook>([&](frmAddressBook* a) {
            QTest::keyClicks(a->txtFind, QStringLiteral(".test"));
            QTest::keyClick(a->txtFind, Qt::Key_Return);
            open = a->isVisible(); // three match: nothing taken
            listed = a->lstAddresses->count();
            inList = a->focusWidget() == a->lstAddresses;
            QTest::keyClick(a->lstAddresses, Qt::Key_Down);
            QTest::keyClick(a->lstAddresses, Qt::Key_Return);
            chose = true;
            if (a->isVisible())
                a->reject();
        });
        c->findChild<QPushButton*>(QStringLiteral("cmdAddressBook"))->click();
        QVERIFY(chose);
        QVERIFY(open);
        QCOMPARE(listed, 3);
        QVERIFY(inList);
        QCOMPARE(c->txtTo->text(), QStringLiteral("ap@acme.test; Zeta Freight <ops@zeta.test>"));
    });
    // the compose window closes whatever the checks found
    OnModal discard([&](QWidget* m) {
        if (auto* c = qobject_cast<frmCompose*>(m); c && chose) {
            b.prompt.answers.push_back(true);
            c->reject();
        }
    });
    b.w.action(QStringLiteral("mnuSendInvoice"))->trigger();
    QVERIFY(chose);
}

// A fetch that keeps the window waiting: the window says so, stays drawn
// and can be cancelled; the first log-on shows the hourglass.
void tst_messagingwindows::waitingForTheServer() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    UseMailbox mail;
    mail.box.add(QStringLiteral("Ann Lee"), QStringLiteral("one"), Feb4);
    Bench b(roles::Collector);
    QVERIFY(b.load());
    int busyAtLogOn = -1;
    mail.box.loggingOn = [&] { busyAtLogOn = b.prompt.busyDepth; };
    mail.box.stall = 3000; // thirty seconds, unless cancelled
    b.w.action(QStringLiteral("mniContactAction_1"))->trigger();
    auto* w = b.w.findChild<frmSendEmail*>();
    QVERIFY(w);
    bool cancelled = false;
    whenModalOf<QProgressDialog>([&](QProgressDialog* wait) {
        QCOMPARE(wait->labelText(), QStringLiteral("Waiting for the mail server..."));
        QTest::keyClick(wait, Qt::Key_Escape);
        cancelled = true;
    });
    w->action(QStringLiteral("LogOn"))->trigger();
    QVERIFY(cancelled);
    QCOMPARE(busyAtLogOn, 1);
    QCOMPARE(b.prompt.busyDepth, 0);
    QCOMPARE(b.prompt.last(), QStringLiteral("Canceled."));
    QVERIFY(w->desk().sessionOpen());
    QVERIFY(!w->findChild<QProgressDialog*>());
    QCOMPARE(w->grdMess->rowCount(), 0);
    // the session goes on: a fetch without waiting lists the mail
    mail.box.stall = 0;
    w->action(QStringLiteral("fetch"))->trigger();
    QCOMPARE(w->grdMess->rowCount(), 1);
}

QTEST_MAIN(tst_messagingwindows)
#include "tst_messagingwindows.moc"
