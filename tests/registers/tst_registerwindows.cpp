// The registers' windows on the whole program: the recipient list, the
// placement register browser and its new account, the download logs; the
// commands that open them. With TALLYHAWK_SHOTS set to a directory, each
// window is saved there as a PNG.

#include "admin/frmAddAccount.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "platform/ui/DataGrid.h"
#include "registers/AfrmPlacedAccounts.h"
#include "registers/Registers.h"
#include "registers/frmDaily.h"
#include "registers/frmDownloadLogs.h"
#include "support/Accounts.h"
#include "support/Modal.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// Like the register helper but with " Way" and "Dock 4" and the amount always text, so the filled
// account form can be checked against these exact strings.
void addPlacement(Connection& c, const QDate& placed, const QString& client,
                  const QString& amount) {
    c.exec(QStringLiteral("INSERT INTO PlacedAccounts (PlacedDate, ClientName, Address1, "
                          "Address2, City, State, ZipCode, ClientEmail, AmountDue) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {placed, client, client + QStringLiteral(" Way"), QStringLiteral("Dock 4"),
            QStringLiteral("Reno"), QStringLiteral("NV"), QStringLiteral("89501"),
            QStringLiteral("ap@client.test"), amount});
}

// Three placements stored out of date order.
void fillRegister(const QString& path) {
    // The connection closes at the end of this function, before any window opens the file; in date
    // order the rows are Harbor Freight (2 August), Beacon Cargo (20 August), Cobalt Air (1
    // September).
    std::unique_ptr<Connection> c = registers::openRegister(path);
    addPlacement(*c, QDate(2004, 9, 1), QStringLiteral("Cobalt Air"), QStringLiteral("300"));
    addPlacement(*c, QDate(2004, 8, 2), QStringLiteral("Harbor Freight"),
                 QStringLiteral("1250.50"));
    addPlacement(*c, QDate(2004, 8, 20), QStringLiteral("Beacon Cargo"), QStringLiteral("75"));
}

// Reads the grid's column 1 for every row; the browse checks expect the client names there.
QStringList clients(const AfrmPlacedAccounts& w) {
    QStringList out;
    const QAbstractItemModel* m = w.grdDataGrid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 1).data().toString();
    return out;
}

// "browse" and "edit" need every listed button in its state and any mix gives "?", so a
// half-switched window fails the compare; the two sets check different navigation buttons,
// cmdFirst and cmdLast enabled in one, cmdFirst and cmdNext disabled in the other.
QString buttonSet(const AfrmPlacedAccounts& w) {
    const bool browse =
        w.cmdAdd->isVisible() && w.cmdEdit->isVisible() && w.cmdDelete->isVisible() &&
        w.cmdRefresh->isVisible() && w.cmdClose->isVisible() && !w.cmdUpdate->isVisible() &&
        !w.cmdCancel->isVisible() && w.cmdFirst->isEnabled() && w.cmdLast->isEnabled();
    const bool edit =
        !w.cmdAdd->isVisible() && !w.cmdEdit->isVisible() && !w.cmdDelete->isVisible() &&
        !w.cmdRefresh->isVisible() && !w.cmdClose->isVisible() && w.cmdUpdate->isVisible() &&
        w.cmdCancel->isVisible() && !w.cmdFirst->isEnabled() && !w.cmdNext->isEnabled();
    return browse ? QStringLiteral("browse") : edit ? QStringLiteral("edit") : QStringLiteral("?");
}

QString field(const AfrmPlacedAccounts& w, const char* column) {
    // The text box is found by the column's position in placementColumns, so the boxes follow the
    // column order.
    return w.txtFields[registers::placementColumns().indexOf(QString::fromLatin1(column))]->text();
}

void type(AfrmPlacedAccounts& w, const char* column, const QString& text) {
    QLineEdit* e = w.txtFields[registers::placementColumns().indexOf(QString::fromLatin1(column))];
    // Focus and select all first so the typed text replaces the box's content; Tab then moves
    // focus on, as a user would.
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

} // namespace

// Slots with an addKinds data function run once per database kind.
class tst_registerwindows : public QObject {
    Q_OBJECT
private slots:
    void recipients_data() { addKinds(); }
    void recipients();
    void missingRecipients();
    void browse();
    void addEditCancelDelete();
    void typedValuesChecked();
    void mistypedRegister_data() { addKinds(); }
    void mistypedRegister();
    void newAccountFromFirstPlacement_data() { addKinds(); }
    void newAccountFromFirstPlacement();
    void newAccountRefusedToCollector_data() { addKinds(); }
    void newAccountRefusedToCollector();
    void downloadLogs_data() { addKinds(); }
    void downloadLogs();
};

void tst_registerwindows::recipients() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    // The recipient file goes into the work directory with CRLF breaks.
    writeFile(QStringLiteral("MAILDATA.DAT"), "ann@agency.test\r\nbob@agency.test\r\n");
    Bench b(roles::Collector);
    QVERIFY(b.load());
    // The command is found by its menu name and must carry a handler, the Reports menu as its
    // place and "c" as its accelerator.
    const Command* c = b.app.commands().find(QStringLiteral("mniDailyRecipients"));
    QVERIFY(c && c->handler);
    QCOMPARE(c->place, menus::Reports.name());
    QCOMPARE(c->caption, QStringLiteral("Daily Report Re&cipients"));

    QString shown;
    // The handler shows the dialog modally; this callback acts in it, and the run call returns
    // once Exit closes it.
    whenModalOf<frmDaily>([&](frmDaily* w) {
        QCOMPARE(w->lblSendTo->text(), QStringLiteral("Send Reports Every day to:"));
        QCOMPARE(w->Savex->text(), QStringLiteral("&Save"));
        QCOMPARE(w->Exitx->text(), QStringLiteral("&Exit"));
        QCOMPARE(w->txtEmailData->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        shown = w->txtEmailData->toPlainText();
        shot(w, QStringLiteral("frmDaily"));
        // saved twice unchanged
        w->Savex->trigger();
        w->Savex->trigger();
        w->Exitx->trigger();
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mniDailyRecipients")));
    // CRLF lines are shown with LF, and two saves of the unchanged text give two "Saved!"
    // messages.
    QCOMPARE(shown, QStringLiteral("ann@agency.test\nbob@agency.test\n"));
    QCOMPARE(b.prompt.messages.size(), size_t(2));
    QCOMPARE(b.prompt.last(), QStringLiteral("Saved!"));

    // opened again: the same recipients, each on its own line
    whenModalOf<frmDaily>([&](frmDaily* w) {
        shown = w->txtEmailData->toPlainText();
        w->Savex->trigger();
        w->Exitx->trigger();
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mniDailyRecipients")));
    // Reopened after those saves, the box holds the same two lines: neither save added an empty
    // line, though the file ends in one extra CRLF.
    QCOMPARE(shown, QStringLiteral("ann@agency.test\nbob@agency.test\n"));
    QFile f(QStringLiteral("MAILDATA.DAT"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("ann@agency.test\r\nbob@agency.test\r\n\r\n"));
}

void tst_registerwindows::missingRecipients() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("MAILDATA.DAT"));
    RecordingPrompt prompt;
    // Built directly on a folder with no MAILDATA.DAT; showing it reads the file and reports the
    // failure as a Critical message with the full path.
    frmDaily w(dir.path());
    w.show();
    // the message names the file it could not read
    QCOMPARE(prompt.texts(),
             QStringList{file + QStringLiteral(" cannot be read: No such file or directory")});
    QCOMPARE(prompt.messages[0].icon, Prompt::Icon::Critical);
    QCOMPARE(w.txtEmailData->toPlainText(), QString());
    // Focus starts in the box, ready for the list to be typed.
    QCOMPARE(w.focusWidget(), w.txtEmailData);
    QVERIFY(prompt.questions.empty());

    // typed, then "&Exit": asked, with Cancel; Cancel stays with the text
    prompt.clear();
    QTest::keyClicks(w.txtEmailData, QStringLiteral("carl@agency.test"));
    w.Exitx->trigger();
    // Exit on changed text asks once, with Yes, No and Cancel; the window stays open with the
    // text.
    QCOMPARE(prompt.questions.size(), size_t(1));
    QCOMPARE(prompt.questions[0].text,
             QStringLiteral("The list of recipients has changed. Save it?"));
    QCOMPARE(prompt.questions[0].buttons, Prompt::Buttons::YesNoCancel);
    QVERIFY(w.isVisible());
    QCOMPARE(w.txtEmailData->toPlainText(), QStringLiteral("carl@agency.test"));
    // Yes saves, then closes
    prompt.choices = {Prompt::Answer::Yes};
    // With Yes queued, Escape in the box goes through the same question: the text is saved,
    // "Saved!" shown and the window closed; the single line is written with a CRLF ending.
    QTest::keyClick(w.txtEmailData, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(prompt.last(), QStringLiteral("Saved!"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("carl@agency.test\r\n"));
    f.close();

    // No drops what was typed; an unchanged list closes without a question
    frmDaily again(dir.path());
    again.show();
    prompt.clear();
    again.Exitx->trigger();
    QVERIFY(!again.isVisible());
    QVERIFY(prompt.questions.empty());
    again.show();
    QTest::keyClicks(again.txtEmailData, QStringLiteral("dora@agency.test"));
    // No closes without saving: the file still holds only carl's line.
    prompt.choices = {Prompt::Answer::No};
    again.close();
    QVERIFY(!again.isVisible());
    QCOMPARE(prompt.questions.size(), size_t(1));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("carl@agency.test\r\n"));
}

void tst_registerwindows::browse() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Register.db"));
    fillRegister(path);
    RecordingPrompt prompt;
    // Rows come in PlacedDate order, not insert order, with one grid column per register column
    // and the first row current.
    AfrmPlacedAccounts w({path}, {});
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("PlacedAccounts"));
    QCOMPARE(clients(w), (QStringList{"Harbor Freight", "Beacon Cargo", "Cobalt Air"}));
    QCOMPARE(w.grdDataGrid->model()->columnCount(), registers::placementColumns().size());
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 1"));
    QCOMPARE(buttonSet(w), QStringLiteral("browse"));
    // Command1 keeps that caption.
    QCOMPARE(w.Command1->text(), QStringLiteral("Command1"));

    w.cmdNext->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 2"));
    QCOMPARE(field(w, "ClientName"), QStringLiteral("Beacon Cargo"));
    w.cmdLast->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 3"));
    w.cmdNext->click(); // the end: a beep, and the row stays
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 3"));
    w.cmdFirst->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 1"));
    // keys reach the window once it is active
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtFields[1]->setFocus();
    // With the window active, End in a field box moves to the last record.
    QTest::keyClick(w.txtFields[1], Qt::Key_End);
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 3"));
    QVERIFY(prompt.messages.empty());

    // another workstation adds one; "&Refresh" reads it
    {
        // A second connection inserts a row dated 1 July, earlier than all others, and closes
        // before Refresh.
        std::unique_ptr<Connection> other = registers::openRegister(path);
        addPlacement(*other, QDate(2004, 7, 1), QStringLiteral("Anchor Lines"),
                     QStringLiteral("5"));
    }
    // Refresh re-reads in date order, puts Anchor Lines first and makes record 1 current.
    w.cmdRefresh->click();
    QCOMPARE(clients(w).first(), QStringLiteral("Anchor Lines"));
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 1"));

    w.txtFields[1]->setFocus();
    // Escape in a field box closes the window.
    QTest::keyClick(w.txtFields[1], Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void tst_registerwindows::addEditCancelDelete() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Register.db"));
    fillRegister(path);
    RecordingPrompt prompt;
    AfrmPlacedAccounts w({path}, {});
    w.show();
    // The window's own connection, so counts see exactly what it wrote.
    Connection& c = *w.connection();
    const auto count = [&c] {
        return c.scalar(QStringLiteral("SELECT count(*) FROM PlacedAccounts")).toInt();
    };

    // edit, then cancel: nothing changes and the row stays
    w.cmdNext->click();
    // Edit on record 2, Beacon Cargo, switches to the edit buttons and the status "Edit record".
    w.cmdEdit->click();
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Edit record"));
    QCOMPARE(buttonSet(w), QStringLiteral("edit"));
    type(w, "ClientName", QStringLiteral("Renamed"));
    // Cancel restores the row's values and writes nothing: no row is named "Renamed".
    w.cmdCancel->click();
    QCOMPARE(buttonSet(w), QStringLiteral("browse"));
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 2"));
    QCOMPARE(field(w, "ClientName"), QStringLiteral("Beacon Cargo"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM PlacedAccounts WHERE ClientName = ?"),
                      {QStringLiteral("Renamed")})
                 .toInt(),
             0);

    // edit, then update: stored
    w.cmdEdit->click();
    type(w, "City", QStringLiteral("Elko"));
    // Update writes the changed City to Beacon Cargo and stays on record 2.
    w.cmdUpdate->click();
    QCOMPARE(buttonSet(w), QStringLiteral("browse"));
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 2"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT City FROM PlacedAccounts WHERE ClientName = ?"),
                      {QStringLiteral("Beacon Cargo")})
                 .toString(),
             QStringLiteral("Elko"));

    // add, then cancel: back on the row before
    w.cmdAdd->click();
    QCOMPARE(buttonSet(w), QStringLiteral("edit"));
    type(w, "ClientName", QStringLiteral("Dropped"));
    // A cancelled add leaves three rows and returns to the row that was current before Add.
    w.cmdCancel->click();
    QCOMPARE(count(), 3);
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 2"));

    // add, then update: stored, and the list on its last row
    w.cmdAdd->click();
    // "10/05/04" is read month first with a two-digit year and stored as 5 October 2004, the
    // latest date, so the new row becomes record 4 of 4.
    type(w, "PlacedDate", QStringLiteral("10/05/04"));
    type(w, "ClientName", QStringLiteral("Delta Haul"));
    type(w, "AmountDue", QStringLiteral("42.10"));
    w.cmdUpdate->click();
    // No message means every typed value was accepted.
    QVERIFY2(prompt.messages.empty(), qPrintable(prompt.last()));
    QCOMPARE(count(), 4);
    QCOMPARE(c.scalar(QStringLiteral("SELECT PlacedDate FROM PlacedAccounts WHERE ClientName = ?"),
                      {QStringLiteral("Delta Haul")})
                 .toDate(),
             QDate(2004, 10, 5));
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 4"));
    QCOMPARE(field(w, "ClientName"), QStringLiteral("Delta Haul"));

    // delete in the middle moves on to the next row; the last row to the new last
    w.cmdFirst->click();
    w.cmdNext->click();
    // Record 2 is Beacon Cargo; after deleting it Cobalt Air moves up to record 2.
    w.cmdDelete->click();
    QCOMPARE(count(), 3);
    QCOMPARE(field(w, "ClientName"), QStringLiteral("Cobalt Air"));
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 2"));
    w.cmdLast->click();
    // The last row is now Delta Haul at record 3; deleting it leaves Cobalt Air as the last row,
    // record 2.
    w.cmdDelete->click();
    QCOMPARE(field(w, "ClientName"), QStringLiteral("Cobalt Air"));
    QCOMPARE(w.lblStatus->text(), QStringLiteral("Record: 2"));

    // the database's refusal is shown: the register file made read-only
    // behind the window's back is not needed; a bad date is refused by the
    // field instead
    shot(&w, QStringLiteral("AfrmPlacedAccounts"));
    // Close hides the window.
    w.cmdClose->click();
    QVERIFY(!w.isVisible());
}

// A date or amount that is none is refused before it is written: the
// register's file would keep any text.
void tst_registerwindows::typedValuesChecked() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Register.db"));
    fillRegister(path);
    RecordingPrompt prompt;
    AfrmPlacedAccounts w({path}, {});
    w.show();
    Connection& c = *w.connection();
    // typeof shows the stored kind of each value, since the register's file would take any text in
    // a date or amount column.
    const auto stored = [&c] {
        QStringList rows;
        for (const QVariantList& r :
             c.query(QStringLiteral("SELECT ClientName, typeof(PlacedDate), PlacedDate, "
                                    "typeof(AmountDue), AmountDue FROM PlacedAccounts ORDER BY "
                                    "ClientName"))
                 .rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            rows << cells.join(u'|');
        }
        return rows;
    };
    const QStringList before = stored();

    w.cmdAdd->click();
    type(w, "ClientName", QStringLiteral("Delta Haul"));
    type(w, "PlacedDate", QStringLiteral("31/31/2026"));
    type(w, "AmountDue", QStringLiteral("lots"));
    // Each Update shows one refusal: the first names the date, and only after the date is
    // corrected does the second name the amount.
    w.cmdUpdate->click();
    type(w, "PlacedDate", QStringLiteral("3/31/2026"));
    w.cmdUpdate->click();
    QCOMPARE(prompt.texts(), (QStringList{"The PlacedDate \"31/31/2026\" is not a date.",
                                          "The AmountDue \"lots\" is not an amount."}));
    QCOMPARE(buttonSet(w), QStringLiteral("edit")); // still adding, for the correction
    // Neither refused update wrote anything.
    QCOMPARE(stored(), before);
    type(w, "AmountDue", QStringLiteral("1200.75"));
    // With both values valid, Update stores them and shows no new message: the date as the text
    // "2026-03-31" and the amount as a real.
    w.cmdUpdate->click();
    QCOMPARE(prompt.messages.size(), size_t(2));
    QCOMPARE(buttonSet(w), QStringLiteral("browse"));
    QVERIFY(stored().contains(QStringLiteral("Delta Haul|text|2026-03-31|real|1200.75")));

    // an edit alike
    prompt.clear();
    // The same check on an edit: a bad EarliestInvDate is refused, and Cancel leaves no row with
    // one.
    w.cmdFirst->click();
    w.cmdEdit->click();
    type(w, "EarliestInvDate", QStringLiteral("soon"));
    w.cmdUpdate->click();
    QCOMPARE(prompt.texts(), QStringList{"The EarliestInvDate \"soon\" is not a date."});
    w.cmdCancel->click();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM PlacedAccounts WHERE EarliestInvDate "
                                     "IS NOT NULL"))
                 .toInt(),
             0);
}

// A Register.dat naming a file that is not there: the command says which,
// shows no empty register, and makes no file.
void tst_registerwindows::mistypedRegister() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    // the register is Register.db beside it; the name is mistyped
    fillRegister(QDir::current().filePath(QStringLiteral("Register.db")));
    // Register.dat names "Registr.db", though the file filled is Register.db.
    writeFile(QStringLiteral("Register.dat"), "Registr.db\r\n");
    Bench b(roles::Supervisor);
    QVERIFY(b.load());
    bool shown = false;
    {
        // Should the register window appear, this closes it so the command can return, and shown
        // records that it did.
        OnModal script([&](QWidget* w) {
            if (auto* r = qobject_cast<AfrmPlacedAccounts*>(w)) {
                shown = true;
                r->cmdClose->click();
            }
        });
        QVERIFY(b.app.commands().run(QStringLiteral("mniPlacementRegister")));
        // Gives queued events time to run before the script goes out of scope.
        QTest::qWait(50);
    }
    QVERIFY(!shown);
    // The only message names the missing path resolved against the work directory.
    QCOMPARE(b.prompt.texts(),
             QStringList{QStringLiteral("The placement register \"%1\" named in Register.dat "
                                        "does not exist. Correct the path in Register.dat; no "
                                        "register was made.")
                             .arg(QDir::current().filePath(QStringLiteral("Registr.db")))});
    // No file of the mistyped name was made.
    QVERIFY(!QFile::exists(QStringLiteral("Registr.db")));
}

void tst_registerwindows::newAccountFromFirstPlacement() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    fillRegister(QDir::current().filePath(QStringLiteral("Register.db")));
    Bench b(roles::Supervisor);
    QVERIFY(b.load());
    const Command* c = b.app.commands().find(QStringLiteral("mniPlacementRegister"));
    QVERIFY(c && c->handler);
    QCOMPARE(c->place, menus::Reports.name());
    QCOMPARE(c->caption, QStringLiteral("Placement &Register"));

    QStringList filled;
    bool maximised = false, modal = true, added = false;
    // Runs inside the modal register window the command opens.
    whenModalOf<AfrmPlacedAccounts>([&](AfrmPlacedAccounts* w) {
        maximised = w->isMaximized();
        w->cmdLast->click(); // the first placement is taken wherever the list stands
        // Command1 fills a new-account form from the earliest placement, Harbor Freight, though
        // the list stands on its last row.
        w->Command1->click();
        // beside the register, not modal: the register stays at hand
        auto* a = w->findChild<frmAddAccount*>();
        QVERIFY(a && a->isVisible());
        // modal stays false only if the form is not modal and the register is still the active
        // modal widget.
        modal = a->isModal() || QApplication::activeModalWidget() != w;
        for (Field f : {Field::Company, Field::Contact, Field::Address1, Field::Address2,
                        Field::City, Field::State, Field::Zip, Field::Email, Field::Balance})
            filled << a->box(f)->text();
        // The account box is read last; it shows 51, the number the added account then gets.
        filled << a->box(Field::Account)->text();
        a->cmdCancel->click();
        QTest::qWait(10); // closed and gone
        QVERIFY(!w->findChild<frmAddAccount*>());
        // again, and added: the workbench shows the new account
        w->Command1->click();
        // A QPointer turns null when the form is deleted, so a null pointer after Add shows the
        // form was closed and destroyed.
        QPointer<frmAddAccount> second = w->findChild<frmAddAccount*>();
        QVERIFY(second);
        second->cmdAdd->click();
        QTest::qWait(10);
        added = !second;
        w->cmdClose->click();
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mniPlacementRegister")));
    QVERIFY(maximised);
    QVERIFY(!modal);
    QVERIFY(added);
    // The amount appears as "1250.5", as firstPlacement gives it, and the other fields as
    // fillRegister stored them.
    QCOMPARE(filled,
             (QStringList{"Harbor Freight", "Harbor Freight", "Harbor Freight Way", "Dock 4",
                          "Reno", "NV", "89501", "ap@client.test", "1250.5", "51"}));
    QCOMPARE(db.conn()
                 .scalar(QStringLiteral("SELECT Company FROM Account WHERE Account = 51"))
                 .toString(),
             QStringLiteral("Harbor Freight"));
    // The workbench core moves to the new account.
    QCOMPARE(b.w.core().account(), std::optional<qlonglong>(51));

    // "&New Account" from the menu opens empty: a cancelled fill is not kept there
    QString company = QStringLiteral("?");
    // The form opened from the menu starts empty even after a cancelled fill from the register.
    whenModalOf<frmAddAccount>([&](frmAddAccount* a) {
        company = a->box(Field::Company)->text();
        a->cmdBack->click();
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mnuEnterNewAccount")));
    QCOMPARE(company, QString());
}

void tst_registerwindows::newAccountRefusedToCollector() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    fillRegister(QDir::current().filePath(QStringLiteral("Register.db")));
    Bench b(roles::Collector);
    QVERIFY(b.load());
    bool added = false;
    whenModalOf<AfrmPlacedAccounts>([&](AfrmPlacedAccounts* w) {
        // Registered first so that, should the form open, added records it and the form is
        // dismissed.
        whenModalOf<frmAddAccount>([&](frmAddAccount* a) {
            added = true;
            a->cmdBack->click();
        });
        w->Command1->click();
        // Gives time for a form to appear; under the Collector role none does, and the last
        // message names the role instead.
        QTest::qWait(100);
        w->cmdClose->click();
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mniPlacementRegister")));
    QVERIFY(!added);
    QVERIFY(b.prompt.last().contains(QStringLiteral("not available to the role")));
}

void tst_registerwindows::downloadLogs() {
    TH_OPEN_DB(db);
    fillFiveAccounts(db.conn());
    useWorkDir(db);
    // Two logs named by day and one other file; the logs hold CRLF lines.
    writeFile(QStringLiteral("123125.FTP"),
              "12/31/2025 11:58:00 PM  Downloaded  ->  INV1231.DAT\r\n");
    writeFile(QStringLiteral("010226.FTP"), "1/2/2026 10:15:02 AM  Downloaded  ->  INV0102.DAT\r\n"
                                            "1/2/2026 10:16:40 AM  Imported  ->  FINV0102.DAT\r\n");
    writeFile(QStringLiteral("notes.txt"), "not a log");
    // The clock stands at 5 January 2026, so 010226 is 2 January 2026 and 123125 is 31 December
    // 2025.
    Bench b(roles::Collector, QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    QVERIFY(b.load());
    const Command* c = b.app.commands().find(QStringLiteral("mnuTrackingLog_0"));
    QVERIFY(c && c->handler);
    QCOMPARE(c->caption, QStringLiteral("&Download Log"));
    QCOMPARE(c->place, menus::Tracking.name());
    // the history's logs follow it in the menu, each with its window
    for (int i = 1; i < 6; ++i) {
        // Commands mnuTrackingLog_1 to _5 exist beside _0, each in the Tracking menu with a
        // handler.
        const Command* other = b.app.commands().find(QStringLiteral("mnuTrackingLog_%1").arg(i));
        QVERIFY(other && other->handler);
        QCOMPARE(other->place, menus::Tracking.name());
    }

    QStringList logs;
    QString first, second;
    whenModalOf<frmDownloadLogs>([&](frmDownloadLogs* w) {
        for (int i = 0; i < w->lstLogs->count(); ++i)
            logs << w->lstLogs->item(i)->text();
        // The newest log is current on opening and its text is shown read-only.
        first = w->txtLog->toPlainText();
        QVERIFY(w->txtLog->isReadOnly());
        shot(w, QStringLiteral("frmDownloadLogs"));
        // Choosing the second row shows the older log's text.
        w->lstLogs->setCurrentRow(1);
        second = w->txtLog->toPlainText();
        w->cmdBack->click();
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mnuTrackingLog_0")));
    // notes.txt is not listed, and the newest log comes first.
    QCOMPARE(logs, (QStringList{"010226.FTP", "123125.FTP"}));
    QVERIFY(first.contains(QStringLiteral("Imported  ->  FINV0102.DAT")));
    QVERIFY(second.contains(QStringLiteral("INV1231.DAT")));
}

// QTEST_MAIN creates a QApplication, which the windows need.
QTEST_MAIN(tst_registerwindows)
#include "tst_registerwindows.moc"
