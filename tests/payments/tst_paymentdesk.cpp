// The payment screen without its window: searching, tagging, paying, the
// totals and the ticker, and the page and batch commands, on both kinds.

#include "payments/PaymentDesk.h"
#include "payments/PaymentFiles.h"
#include "platform/db/Dialect.h"
#include "platform/format/Clock.h"
#include "platform/ui/TextEditor.h"
#include "support/Invoices.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <utility>

using namespace th;
using namespace th::payments;
using namespace th::test;
using Box = PaymentDesk::Box;

namespace {

class RecordingEditor : public TextEditor {
public:
    RecordingEditor() { setTextEditor(this); }
    ~RecordingEditor() override { setTextEditor(nullptr); }
    bool open(const QString& file, QString*) override {
        opened << QFileInfo(file).fileName();
        return true;
    }
    QStringList opened;
};

// A desk over a test database with the invoice fixture, opened and active.
struct Desk {
    explicit Desk(TestDb& db) : db(db), desk(db.conn(), db.dir(), QStringLiteral("/srv/qx/")) {
        fillInvoices(db.conn());
        desk.Load();
        desk.Activate();
    }
    int batchRows() {
        return db.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA")).toInt();
    }
    QStringList batchColumn(const QString& column) {
        QStringList out;
        for (const QVariantList& r :
             db.conn()
                 .query(QStringLiteral("SELECT %1 FROM APAYQUENDA ORDER BY ID").arg(column))
                 .rows)
            out << format::display(r[0]);
        return out;
    }
    // Types the text into the item box key by key, as the window forwards it.
    void typeItem(const QString& text) {
        for (const QChar ch : text) {
            const QString before = desk.box(Box::AirBill);
            const bool search = desk.ItemKey(ch.unicode(), int(before.size()));
            desk.setBox(Box::AirBill, before + ch);
            if (search)
                desk.ItemEntered();
        }
    }
    TestDb& db;
    RecordingPrompt prompt;
    RecordingEditor editor;
    PaymentDesk desk;
};

} // namespace

class tst_paymentdesk : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_clock.set(QDateTime(QDate(2004, 12, 14), QTime(9, 7)));
        setClock(&m_clock);
    }
    void cleanup() { setClock(nullptr); }
    void openingAndPages_data() { addKinds(); }
    void openingAndPages();
    void searches_data() { addKinds(); }
    void searches();
    void itemEntry_data() { addKinds(); }
    void itemEntry();
    void paidBefore_data() { addKinds(); }
    void paidBefore();
    void duplicatesAndTotals_data() { addKinds(); }
    void duplicatesAndTotals();
    void pageCommands_data() { addKinds(); }
    void pageCommands();
    void tools_data() { addKinds(); }
    void tools();
    void printReport_data() { addKinds(); }
    void printReport();
    void newBatch_data() { addKinds(); }
    void newBatch();
    void failedCloseLeavesUndoFile_data() { addKinds(); }
    void failedCloseLeavesUndoFile();
    void staleFilesAndTicker_data() { addKinds(); }
    void staleFilesAndTicker();
    void failedSearchFindsNothing_data() { addKinds(); }
    void failedSearchFindsNothing();
    void pagesOutOfRange_data() { addKinds(); }
    void pagesOutOfRange();
    void settings_data() { addKinds(); }
    void settings();

private:
    FixedClock m_clock;
};

void tst_paymentdesk::openingAndPages() {
    TH_OPEN_DB(db);
    {
        // without QXDATA.INI
        Desk d(db);
        QCOMPARE(d.desk.caption(), QStringLiteral("Aerovell Payment Screen"));
        QCOMPARE(d.desk.status(2), QStringLiteral("Ready."));
        QCOMPARE(d.desk.page(), 0); // an empty batch
        d.desk.setBox(Box::Account, QStringLiteral("10"));
        d.desk.CmdFindAccount();
        d.desk.GridClick(0, PaymentDesk::Pay);
        d.desk.CmdPayAll();
        QCOMPARE(d.batchColumn(QStringLiteral("Page")), QStringList{"0"});
        // back from another window: the page after the highest
        d.desk.Activate();
        QCOMPARE(d.desk.page(), 1);
        QCOMPARE(d.desk.total(), QStringLiteral("1234.56"));
    }
    writeFile(db.dir() + QStringLiteral("/QXDATA.INI"), "QXDAILY\r\nsecond line\r\n");
    PaymentDesk again(db.conn(), db.dir(), QString());
    again.Load();
    QCOMPARE(again.caption(), QStringLiteral("Payment Screen - QXDAILY"));
    QCOMPARE(again.page(), 0);
    again.Activate();
    QCOMPARE(again.page(), 1);
}

void tst_paymentdesk::searches() {
    TH_OPEN_DB(db);
    Desk d(db);
    PaymentDesk& k = d.desk;
    // missing input
    k.CmdFindAccount();
    QCOMPARE(d.prompt.messages.back().text, QStringLiteral("Enter Account Number for search!"));
    QCOMPARE(d.prompt.messages.back().title, QStringLiteral("Search Account"));
    QCOMPARE(d.prompt.messages.back().icon, Prompt::Icon::Information);
    QVERIFY(!k.CmdFindAirBill());
    QCOMPARE(d.prompt.messages.back().text, QStringLiteral("Enter Item Number!"));
    QCOMPARE(d.prompt.messages.back().title, QStringLiteral("Search Item"));
    k.setBox(Box::Invoice, QStringLiteral("abc"));
    k.CmdFindInvoice();
    QCOMPARE(d.prompt.last(), QStringLiteral("Choose an Invoice Number"));
    QVERIFY(k.findEnabled());

    // by account: the lines with their paid check
    k.setBox(Box::Account, QStringLiteral("10"));
    k.CmdFindAccount();
    QCOMPARE(k.lines().size(), size_t(3));
    QCOMPARE(k.status(1), QStringLiteral("3 records "));
    QCOMPARE(k.status(2), QStringLiteral("ACCOUNT"));
    const PaymentDesk::Line& first = k.lines()[0];
    QCOMPARE(first[PaymentDesk::AirWay], QStringLiteral("12345678"));
    QCOMPARE(first[PaymentDesk::Charge], QStringLiteral("1234.56"));
    QCOMPARE(first[PaymentDesk::Paid], QString());
    QCOMPARE(k.lines()[1][PaymentDesk::Paid], QStringLiteral("3/5/2004"));

    // by invoice number as a number, by name, and nothing found
    k.setBox(Box::Invoice, QStringLiteral("1001"));
    k.CmdFindInvoice();
    QCOMPARE(k.lines().size(), size_t(2));
    QCOMPARE(k.status(2), QStringLiteral("INVOICE"));
    k.setBox(Box::Name, QStringLiteral("zeta"));
    k.CmdFindName();
    QCOMPARE(k.status(1), QStringLiteral("2 records "));
    QCOMPARE(k.lines()[0][PaymentDesk::Paid], QString()); // the name search checks nothing
    k.setBox(Box::Account, QStringLiteral("99"));
    k.CmdFindAccount();
    QCOMPARE(d.prompt.last(), QStringLiteral("Not Found"));
    QCOMPARE(k.status(1), QStringLiteral("0 records "));
    QVERIFY(k.findEnabled() && k.payEnabled());

    // a click on a line: its boxes, the tag, the sub total
    k.setBox(Box::Account, QStringLiteral("10"));
    k.CmdFindAccount();
    k.GridClick(2, PaymentDesk::Pay);
    k.GridClick(0, PaymentDesk::Pay);
    QCOMPARE(k.subTotal(), QStringLiteral("1234.61"));
    QCOMPARE(k.box(Box::AirBill), QStringLiteral("12345678"));
    QCOMPARE(k.box(Box::Invoice), QStringLiteral("0001001"));
    QCOMPARE(k.box(Box::Account), QStringLiteral("10"));
    k.GridClick(0, PaymentDesk::Pay); // untagged again
    QCOMPARE(k.lines()[0][PaymentDesk::Pay], QStringLiteral(" "));
    QCOMPARE(k.subTotal(), QStringLiteral("0.05"));

    // tag all and untag all
    k.CmdTagAll();
    QCOMPARE(k.tagCaption(), QStringLiteral("&UnTag"));
    for (const PaymentDesk::Line& l : k.lines())
        QCOMPARE(l[PaymentDesk::Pay], QStringLiteral("Y"));
    k.CmdTagAll();
    QCOMPARE(k.tagCaption(), QStringLiteral("&Tag"));
    QCOMPARE(k.lines()[1][PaymentDesk::Pay], QStringLiteral(" "));

    // the item box's focus empties the grid: nothing is paid
    k.GridClick(1, PaymentDesk::Pay);
    k.ClearShow();
    QVERIFY(!k.titlesShown());
    k.CmdPayAll();
    QCOMPARE(d.prompt.last(), QStringLiteral("Choose an AirBill"));
    QCOMPARE(d.batchRows(), 0);
    QVERIFY(k.payEnabled() && k.findEnabled() && k.batchEnabled());
}

void tst_paymentdesk::itemEntry() {
    TH_OPEN_DB(db);
    Desk d(db);
    PaymentDesk& k = d.desk;
    // Backspace at seven characters starts nothing
    k.setBox(Box::AirBill, QStringLiteral("2345678"));
    QVERIFY(!k.ItemKey(Qt::Key_Backspace, 7));
    QVERIFY(!k.ItemKey(Qt::Key_Shift, 7));
    QVERIFY(k.itemFlag());
    QVERIFY(!k.ItemKey(u'1', 6));
    QVERIFY(k.ItemKey(Qt::Key_Return, 3));

    // the eighth key of an item with one line pays it at once
    k.setBox(Box::AirBill, QString());
    d.typeItem(QStringLiteral("12345678"));
    QCOMPARE(d.batchColumn(QStringLiteral("AirBill")), QStringList{"12345678"});
    QCOMPARE(k.ticker(), QStringList{"1234.56"});
    QCOMPARE(k.tickerTotal(), QStringLiteral("$1,234.56"));
    QCOMPARE(k.box(Box::AirBill), QString());
    QVERIFY(QFileInfo::exists(db.dir() + QStringLiteral("/0001001.PAY")));

    // an item with two lines: the clerk chooses
    d.typeItem(QStringLiteral("45678901"));
    QCOMPARE(d.prompt.last(), QStringLiteral("Choose an Airbill"));
    QCOMPARE(k.lines().size(), size_t(2));
    QCOMPARE(d.batchRows(), 1);
    // Enter on an empty box
    k.setBox(Box::AirBill, QString());
    QVERIFY(k.ItemKey(Qt::Key_Enter, 0));
    k.ItemEntered();
    QCOMPARE(d.prompt.last(), QStringLiteral("Enter Item Number!"));
    // an item that is not there
    d.typeItem(QStringLiteral("00000000"));
    QCOMPARE(d.prompt.last(), QStringLiteral("Not Found"));
    QCOMPARE(d.batchRows(), 1);
}

void tst_paymentdesk::paidBefore() {
    TH_OPEN_DB(db);
    Desk d(db);
    PaymentDesk& k = d.desk;
    // by item entry: refused, its tag removed
    d.typeItem(QStringLiteral("23456789"));
    QCOMPARE(d.prompt.last(), QStringLiteral("Was paid before!"));
    QCOMPARE(k.lines()[0][PaymentDesk::Pay], QString());
    QCOMPARE(d.batchRows(), 0);

    // tag all: the first line is paid, the walk stops at the one paid before
    k.setBox(Box::Account, QStringLiteral("10"));
    k.CmdFindAccount();
    k.CmdTagAll();
    k.CmdPayAll();
    QCOMPARE(d.prompt.last(), QStringLiteral("Was paid before!"));
    QCOMPARE(d.batchColumn(QStringLiteral("AirBill")), QStringList{"12345678"});
    QCOMPARE(k.lines()[1][PaymentDesk::Pay], QString());
    QCOMPARE(k.total(), QStringLiteral("1234.56"));

    // tagged by a click it is paid all the same
    k.CmdFindAccount();
    QCOMPARE(k.lines()[1][PaymentDesk::Paid], QStringLiteral("3/5/2004"));
    k.GridClick(1, PaymentDesk::Pay);
    QCOMPARE(k.lines()[1][PaymentDesk::Paid], QString());
    k.CmdPayAll();
    QCOMPARE(d.batchColumn(QStringLiteral("AirBill")), QStringList({"12345678", "23456789"}));
    QCOMPARE(k.total(), QStringLiteral("1334.56"));
}

void tst_paymentdesk::duplicatesAndTotals() {
    TH_OPEN_DB(db);
    Desk d(db);
    PaymentDesk& k = d.desk;
    k.setBox(Box::Account, QStringLiteral("10"));
    k.CmdFindAccount();
    k.GridClick(1, PaymentDesk::Pay); // 23456789
    k.CmdPayAll();
    QCOMPARE(k.box(Box::Account), QString());
    QVERIFY(k.lines()[0][PaymentDesk::AirWay].isEmpty()); // the grid is emptied

    // paying three lines of which one is in the batch already
    k.setBox(Box::Account, QStringLiteral("10"));
    k.CmdFindAccount();
    k.GridClick(0, PaymentDesk::Pay);
    k.GridClick(1, PaymentDesk::Pay);
    k.GridClick(2, PaymentDesk::Pay); // the current line: invoice 1002
    k.CmdPayAll();
    QCOMPARE(d.prompt.texts().count(QStringLiteral("Duplicate Entry")), 1);
    QCOMPARE(d.batchColumn(QStringLiteral("AirBill")),
             QStringList({"23456789", "12345678", "87654321"}));
    // the marker of the current line's invoice only
    QVERIFY(QFileInfo::exists(db.dir() + QStringLiteral("/1002.PAY")));
    QCOMPARE(QDir(db.dir()).entryList({QStringLiteral("*.PAY")}),
             QStringList({"0001001.PAY", "1002.PAY"})); // 0001001 from the first payment
    // exact sums: the ticker of 100.00, 1234.56 and 0.05
    QCOMPARE(k.ticker(), QStringList({"100.00", "1234.56", "0.05"}));
    QCOMPARE(k.tickerTotal(), QStringLiteral("$1,334.61"));
    QCOMPARE(k.total(), QStringLiteral("1334.61"));
    // the focus goes to the item box once it was used, else to the invoice box
    QSignalSpy focus(&k, &PaymentDesk::focusRequested);
    k.setBox(Box::Account, QStringLiteral("20"));
    k.CmdFindAccount();
    k.GridClick(0, PaymentDesk::Pay);
    k.CmdPayAll();
    QCOMPARE(focus.last().at(0).value<Box>(), Box::Invoice);
}

void tst_paymentdesk::pageCommands() {
    TH_OPEN_DB(db);
    Desk d(db);
    PaymentDesk& k = d.desk;
    for (int page = 1; page <= 3; ++page)
        for (int i = 0; i < 2; ++i)
            addBatchRow(db.conn(), QStringLiteral("016"), QStringLiteral("SFO"),
                        QString::number(page * 10000000 + i), QStringLiteral("10"), page);
    k.Activate();
    QCOMPARE(k.page(), 4);

    // "&New": the page goes on even when the ticker is kept
    d.prompt.answers = {false};
    k.PageNew();
    QCOMPARE(k.page(), 5);
    QCOMPARE(d.prompt.questions.back().text, QStringLiteral("Clear the Ticker?"));
    QCOMPARE(d.prompt.last(), QStringLiteral("Canceled"));
    d.prompt.answers = {true};
    k.PageNew();
    QCOMPARE(k.page(), 6);
    QCOMPARE(k.tickerTotal(), QStringLiteral("0"));

    // "&View"
    d.prompt.inputs = {QStringLiteral("2")};
    k.PageView();
    QCOMPARE(d.prompt.questions.back().text, QStringLiteral("Enter page to view?"));
    QCOMPARE(d.editor.opened, QStringList{"page.txt"});
    QVERIFY(fileBytes(db.dir() + QStringLiteral("/page.txt"))
                .startsWith("20000000        10.00   \r\n"));
    d.prompt.inputs = {QStringLiteral(" ")};
    k.PageView(); // a blank answer ends it
    QCOMPARE(d.editor.opened.size(), 1);

    // "&Delete" page 2 of three
    d.prompt.inputs = {QStringLiteral("2")};
    d.prompt.answers = {false};
    k.PageDelete();
    QCOMPARE(d.prompt.questions.back().text,
             QStringLiteral("Are you sure you want to DELETE PAGE 2?"));
    QCOMPARE(d.prompt.last(), QStringLiteral("Canceled"));
    QCOMPARE(d.batchRows(), 6);
    d.prompt.inputs = {QStringLiteral("2")};
    d.prompt.answers = {true};
    k.PageDelete();
    QCOMPARE(d.prompt.last(), QStringLiteral("Page 2 deleted."));
    QCOMPARE(d.batchColumn(QStringLiteral("Page")), QStringList({"1", "1", "3", "3"}));
    QCOMPARE(k.total(), QStringLiteral("40"));
    QCOMPARE(k.batch()->recordCount(), 4);
}

void tst_paymentdesk::tools() {
    TH_OPEN_DB(db);
    Desk d(db);
    PaymentDesk& k = d.desk;
    for (const char* airbill : {"11111111", "22222222", "33333333"})
        addBatchRow(db.conn(), QStringLiteral("016"), QStringLiteral("SFO"),
                    QString::fromLatin1(airbill), QStringLiteral("12.5"));
    k.Activate();
    Recordset& rs = *k.batch();

    // Find Airwaybill, as numbers
    d.prompt.inputs = {QStringLiteral("022222222")};
    k.FindAirwaybill();
    QCOMPARE(rs.value(QStringLiteral("AirBill")).toString(), QStringLiteral("22222222"));
    d.prompt.inputs = {QStringLiteral("44444444")};
    k.FindAirwaybill();
    QCOMPARE(d.prompt.last(), QStringLiteral("Not found"));

    // Delete Record: the row that followed becomes the current one
    d.prompt.inputs = {QStringLiteral("22222222")};
    k.FindAirwaybill();
    d.prompt.answers = {true};
    k.DeleteRecord();
    QCOMPARE(d.prompt.questions.back().text,
             QStringLiteral("Are you sure you want to delete airbill 22222222 for $12.50 ?"));
    QCOMPARE(d.prompt.last(), QStringLiteral("Deleted $12.50"));
    QCOMPARE(rs.value(QStringLiteral("AirBill")).toString(), QStringLiteral("33333333"));
    QCOMPARE(k.total(), QStringLiteral("25"));
    // the last row: nothing follows, the end of the table
    d.prompt.answers = {true};
    k.DeleteRecord();
    QVERIFY(!rs.hasCurrent());
    k.DeleteRecord();
    QCOMPARE(d.prompt.last(), QStringLiteral("Choose a record to delete."));

    // Check Record until x
    d.prompt.inputs = {QStringLiteral(" 11111111 "), QStringLiteral("99999999"),
                       QStringLiteral("x"), QStringLiteral("11111111")};
    k.CheckRecord();
    QCOMPARE(d.prompt.last(), QStringLiteral("Not Found!"));
    QCOMPARE(d.prompt.inputs.size(), size_t(1)); // it stopped at x
    QCOMPARE(d.batchColumn(QStringLiteral("Y")), QStringList{"Ok"});
    d.prompt.inputs = {QStringLiteral("X")};
    k.CheckRecord();
    QVERIFY(d.prompt.inputs.empty());

    // Audit Invoices
    addBatchRow(db.conn(), QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("55555555"),
                QStringLiteral("0.10"));
    k.AuditInvoices();
    QCOMPARE(k.auditRows().size(), size_t(1));
    QCOMPARE(k.auditRows()[0].account, QStringLiteral("10"));
    QCOMPARE(k.auditRows()[0].total, Money::fromCents(1260));
    QCOMPARE(k.auditRows()[0].records, 2);
    QCOMPARE(k.status(2), QStringLiteral("Ready."));
    QCOMPARE(k.status(1), QString());
}

void tst_paymentdesk::printReport() {
    TH_OPEN_DB(db);
    Desk d(db);
    PaymentDesk& k = d.desk;
    // an empty batch
    k.PrintReport();
    QCOMPARE(d.prompt.last(), QStringLiteral("NO Payments"));
    QCOMPARE(d.editor.opened, QStringList{"REPORT.DAT"});

    // a row that would not line up: the clerk is asked first
    addBatchRow(db.conn(), QStringLiteral("01"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                QStringLiteral("10"));
    addBatchRow(db.conn(), QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("23456789"),
                QStringLiteral("2.5"));
    const QByteArray before = fileBytes(db.dir() + QStringLiteral("/GO.DAT"));
    d.prompt.answers = {false};
    k.PrintReport();
    QVERIFY(
        d.prompt.questions.back().text.contains(QStringLiteral("2 rows on 1 pages, total $12.50")));
    QVERIFY(d.prompt.questions.back().text.contains(QStringLiteral("airline \"01\"")));
    QCOMPARE(d.prompt.last(), QStringLiteral("Canceled"));
    QCOMPARE(fileBytes(db.dir() + QStringLiteral("/GO.DAT")), before);
    d.prompt.answers = {true};
    k.PrintReport();
    QCOMPARE(d.prompt.last(), QStringLiteral(" Total: 12.5"));
    QCOMPARE(d.editor.opened.size(), 2);
}

void tst_paymentdesk::newBatch() {
    TH_OPEN_DB(db);
    Desk d(db);
    PaymentDesk& k = d.desk;
    addBatchRow(db.conn(), QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                QStringLiteral("1234.56"));
    d.prompt.answers = {false};
    QVERIFY(!k.NewBatch());
    QCOMPARE(d.prompt.questions.back().text,
             QStringLiteral("Are you sure you want to process and clear this batch? "));
    QCOMPARE(d.batchRows(), 1);

    // closed on 14 December 2004 at 09:07 without QXDATA.INI, its files printed
    k.PrintReport();
    d.prompt.answers = {true};
    QVERIFY(k.NewBatch());
    QCOMPARE(d.prompt.texts().mid(d.prompt.texts().size() - 2),
             QStringList(
                 {"Your undo file is 121404.bak", "Cleared.  Press Ok to get ready to restart."}));
    QCOMPARE(d.batchRows(), 0);
    QCOMPARE(k.total(), QStringLiteral("0"));
    QVERIFY(db.conn().tableExists(QStringLiteral("121404-09:07")));
    QVERIFY(
        fileBytes(db.dir() + QStringLiteral("/121404.bak")).startsWith("10\r\n0001001\r\n016\r\n"));

    // a second batch in the same minute: refused, whole in the work table
    addBatchRow(db.conn(), QStringLiteral("057"), QStringLiteral("JFK"), QStringLiteral("34567890"),
                QStringLiteral("12.50"));
    const QByteArray undo = fileBytes(db.dir() + QStringLiteral("/121404.bak"));
    k.PrintReport();
    d.prompt.answers = {true};
    QVERIFY(!k.NewBatch());
    QVERIFY(d.prompt.last().contains(QStringLiteral("already exists")));
    QCOMPARE(d.batchRows(), 1);
    QCOMPARE(fileBytes(db.dir() + QStringLiteral("/121404.bak")), undo);

    // a minute later, with QXDATA.INI: both batches in the one undo file
    m_clock.advance(60);
    writeFile(db.dir() + QStringLiteral("/QXDATA.INI"), "QXDAILY\n");
    PaymentDesk again(db.conn(), db.dir(), QString());
    again.Load();
    d.prompt.answers = {true};
    QVERIFY(again.NewBatch());
    QVERIFY(db.conn().tableExists(QStringLiteral("121404-09:08QXDAILY")));
    // the payment as the stored number
    QVERIFY(
        fileBytes(db.dir() + QStringLiteral("/121404.bak")).endsWith("34567890\r\n12.5\r\n\r\n"));
    // the next opening starts at page 0
    PaymentDesk next(db.conn(), db.dir(), QString());
    next.Load();
    next.Activate();
    QCOMPARE(next.page(), 0);
}

namespace {

// Another workstation closes its batch under the same name while "Your undo
// file is" is shown: after this one checked the name, before its copy.
class RacingPrompt : public RecordingPrompt {
public:
    std::function<void()> race;
    void message(const QString& text, const QString& title, Icon icon) override {
        RecordingPrompt::message(text, title, icon);
        if (race && text.startsWith(QStringLiteral("Your undo file is")))
            std::exchange(race, nullptr)();
    }
};

} // namespace

// A close that fails after the name was checked leaves the batch open and
// the undo file as it was; the next close puts the lines there once.
void tst_paymentdesk::failedCloseLeavesUndoFile() {
    TH_OPEN_DB(db);
    Desk d(db);
    addBatchRow(db.conn(), QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                QStringLiteral("1234.56"));
    const QString undo = db.dir() + QStringLiteral("/121404.bak");
    writeFile(undo, "earlier batch\r\n\r\n");
    d.desk.PrintReport();
    const std::unique_ptr<Connection> other = db.openAnother();
    RacingPrompt p;
    p.race = [&other] {
        other->exec(QStringLiteral("CREATE TABLE \"121404-09:07\" (ID INTEGER)"));
    };
    p.answers = {true};
    QVERIFY(!d.desk.NewBatch());
    QVERIFY(!p.race);
    QCOMPARE(fileBytes(undo), QByteArray("earlier batch\r\n\r\n"));
    QCOMPARE(d.batchRows(), 1);

    m_clock.advance(60);
    p.answers = {true};
    QVERIFY(d.desk.NewBatch());
    QCOMPARE(d.batchRows(), 0);
    const QByteArray bak = fileBytes(undo);
    QVERIFY(bak.startsWith("earlier batch\r\n\r\n10\r\n"));
    QCOMPARE(bak.count("12345678"), 1);
}

// After "&Print Report", a Delete Record makes the batch files stale: New
// Batch asks for the report first. The ticker loses the deleted lines.
void tst_paymentdesk::staleFilesAndTicker() {
    TH_OPEN_DB(db);
    Desk d(db);
    PaymentDesk& k = d.desk;
    d.typeItem(QStringLiteral("12345678")); // 1234.56, page 0
    d.typeItem(QStringLiteral("87654321")); // 0.05
    k.PageNew();                            // page 1, the ticker kept
    k.setBox(Box::Account, QStringLiteral("20"));
    k.CmdFindAccount();
    k.GridClick(0, PaymentDesk::Pay);
    k.CmdPayAll(); // 12.50 on page 1
    QCOMPARE(k.ticker(), QStringList({"1234.56", "0.05", "12.50"}));
    k.PrintReport();

    // the first line deleted: the files are stale, the ticker follows
    k.batch()->moveFirst();
    d.prompt.answers = {true};
    k.DeleteRecord();
    QCOMPARE(k.ticker(), QStringList({"0.05", "12.50"}));
    QCOMPARE(k.tickerTotal(), QStringLiteral("$12.55"));
    d.prompt.answers = {true, false};
    QVERIFY(!k.NewBatch());
    QVERIFY(d.prompt.questions.back().text.contains(QStringLiteral("\"&Print Report\" again")));
    QCOMPARE(d.prompt.last(), QStringLiteral("Canceled"));
    QCOMPARE(d.batchRows(), 2);
    // what Transmit must not send
    QVERIFY(fileBytes(db.dir() + QStringLiteral("/Done.dat")).contains("12345678"));

    // a page deleted takes its lines off the ticker
    d.prompt.inputs = {QStringLiteral("1")};
    d.prompt.answers = {true};
    k.PageDelete();
    QCOMPARE(k.ticker(), QStringList({"0.05"}));
    QCOMPARE(k.tickerTotal(), QStringLiteral("$0.05"));

    // printed again: closed without a further question
    k.PrintReport();
    d.prompt.questions.clear();
    d.prompt.answers = {true};
    QVERIFY(k.NewBatch());
    QCOMPARE(d.prompt.questions.size(), size_t(1));
}

// A search that fails finds nothing: the count of the search before it does
// not make item entry ask for a choice.
void tst_paymentdesk::failedSearchFindsNothing() {
    TH_OPEN_DB(db);
    Desk d(db);
    d.typeItem(QStringLiteral("45678901")); // two lines
    QCOMPARE(d.prompt.last(), QStringLiteral("Choose an Airbill"));
    db.conn().exec(QStringLiteral("ALTER TABLE Invoice RENAME TO InvoiceAway"));
    d.prompt.clear();
    d.desk.setBox(Box::AirBill, QString());
    d.typeItem(QStringLiteral("45678901"));
    QCOMPARE(d.prompt.messages.size(), size_t(1)); // the database's error, and nothing more
    QVERIFY(d.prompt.last() != QStringLiteral("Choose an Airbill"));
    QVERIFY(d.desk.lines().empty());
    QCOMPARE(d.batchRows(), 0);
}

// Page numbers the page column cannot hold are refused before anything is
// written or deleted.
void tst_paymentdesk::pagesOutOfRange() {
    TH_OPEN_DB(db);
    Desk d(db);
    addBatchRow(db.conn(), QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                QStringLiteral("10"), 1);
    const QString listing = db.dir() + QStringLiteral("/page.txt");
    for (const char* typed : {"1e19", "-1e19", "32768", "99999999999999999999"}) {
        const QString page = QString::fromLatin1(typed);
        d.prompt.clear();
        d.prompt.inputs = {page};
        d.desk.PageView();
        QVERIFY2(!QFileInfo::exists(listing), typed);
        QVERIFY2(d.prompt.last().startsWith(QStringLiteral("There is no page ") + page), typed);
        d.prompt.inputs = {page};
        d.prompt.answers = {true};
        d.desk.PageDelete();
        QCOMPARE(d.prompt.questions.size(), size_t(2)); // the two pages asked, no question
        QVERIFY2(d.prompt.last().startsWith(QStringLiteral("There is no page ")), typed);
        QCOMPARE(d.batchRows(), 1);
    }
    // the highest page is one
    d.prompt.inputs = {QStringLiteral("32767")};
    d.desk.PageView();
    QCOMPARE(fileBytes(listing), QByteArray("Total: $0.00\r\n"));
}

void tst_paymentdesk::settings() {
    TH_OPEN_DB(db);
    Desk d(db);
    const QString ini = db.dir() + QStringLiteral("/QXDATA.INI");
    writeFile(ini, "QXDAILY\n");
    // the same directory apart from blanks leaves the file as it is
    d.prompt.inputs = {QStringLiteral("  /srv/qx/ ")};
    d.desk.Settings();
    QCOMPARE(d.prompt.questions.back().text, QStringLiteral("The current path is /srv/qx/"));
    QCOMPARE(d.desk.caption(), QStringLiteral("Payment Screen - QXDAILY")); // read again
    QCOMPARE(fileBytes(ini), QByteArray("QXDAILY\n"));
    d.prompt.inputs = {QString()};
    d.desk.Settings();
    QCOMPARE(fileBytes(ini), QByteArray("QXDAILY\n"));
    d.prompt.inputs = {QStringLiteral("QXWEEKLY")};
    d.desk.Settings();
    QVERIFY(fileBytes(ini).startsWith("QXWEEKLY"));
}

QTEST_GUILESS_MAIN(tst_paymentdesk)
#include "tst_paymentdesk.moc"
