// The payment logic without windows: the conversions and batch files byte
// for byte, the batch statements, the searches and the paid history.

#include "payments/InvoiceSearch.h"
#include "payments/PaymentBatch.h"
#include "payments/PaymentFiles.h"
#include "platform/db/Dialect.h"
#include "support/Accounts.h"
#include "support/Invoices.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace th;
using namespace th::payments;
using namespace th::test;

namespace {

QStringList column(const ResultSet& r, int c) {
    QStringList out;
    for (const QVariantList& row : r.rows)
        out << format::display(row.value(c));
    return out;
}

} // namespace

class tst_payments : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void batchFiles_data() { addKinds(); }
    void batchFiles();
    void remitReportReadsByLine_data() { addKinds(); }
    void remitReportReadsByLine();
    void pageListingAndUndoFile_data() { addKinds(); }
    void pageListingAndUndoFile();
    void doneFileWrittenLast_data() { addKinds(); }
    void doneFileWrittenLast();
    void batchFilesStamp_data() { addKinds(); }
    void batchFilesStamp();
    void pendingUndo_data() { addKinds(); }
    void pendingUndo();
    void markers();
    void archiveNames_data() { addKinds(); }
    void archiveNames();
    void archive_data() { addKinds(); }
    void archive();
    void archiveWaitsForALineBeingAdded_data() { addKinds(); }
    void archiveWaitsForALineBeingAdded();
    void oneWorkstationAddsAnAirbill_data() { addKinds(); }
    void oneWorkstationAddsAnAirbill();
    void batchStatements_data() { addKinds(); }
    void batchStatements();
    void searches_data() { addKinds(); }
    void searches();
    void paidHistory_data() { addKinds(); }
    void paidHistory();
};

void tst_payments::conversions_data() {
    QTest::addColumn<QVariant>("payment");
    QTest::addColumn<QString>("cents");
    QTest::newRow("whole dollars") << QVariant(QStringLiteral("100")) << "10000   ";
    QTest::newRow("one decimal") << QVariant(QStringLiteral("12.5")) << "1250    ";
    QTest::newRow("half a dollar") << QVariant(0.5) << "50      ";
    QTest::newRow("five cents") << QVariant(QStringLiteral("0.05")) << "5       ";
    QTest::newRow("two decimals, engine text") << QVariant(QStringLiteral("1234.56")) << "123456  ";
    QTest::newRow("whole, engine text") << QVariant(QStringLiteral("100.00")) << "10000   ";
    QTest::newRow("zero") << QVariant(0) << "000     ";
    QTest::newRow("empty") << QVariant(QString()) << "000     ";
    QTest::newRow("null") << QVariant() << "000     ";
    QTest::newRow("leading number") << QVariant(QStringLiteral("12.50 paid")) << "1250    ";
    QTest::newRow("negative") << QVariant(QStringLiteral("-5")) << "-500    ";
    QTest::newRow("a million, in full") << QVariant(1000000.0) << "100000000";
}

void tst_payments::conversions() {
    QFETCH(QVariant, payment);
    QFETCH(QString, cents);
    QCOMPARE(FormatPay(payment), cents);
    // the day of the year, three digits
    QCOMPARE(CDate2Julian(QDate(2005, 1, 1)), QStringLiteral("001"));
    QCOMPARE(CDate2Julian(QDate(2005, 2, 5)), QStringLiteral("036"));
    QCOMPARE(CDate2Julian(QDate(2004, 12, 31)), QStringLiteral("366"));
    QCOMPARE(CDate2Julian(QDate(2005, 12, 31)), QStringLiteral("365"));
}

void tst_payments::batchFiles() {
    TH_OPEN_DB(db);
    struct Case {
        const char* name;
        QDate day;
        std::vector<std::pair<const char*, const char*>> rows; // air waybill, payment
        const char* airline;
        const char* origin;
        const char* message;
    };
    const Case cases[] = {
        {"one", QDate(2005, 2, 5), {{"12345678", "1234.56"}}, "016", "SFO", " Total: 1234.56"},
        {"three",
         QDate(2004, 12, 31),
         {{"11111111", "100"}, {"22222222", "12.5"}, {"33333333", "0.05"}},
         "057",
         "JFK",
         " Total: 112.55"},
        {"empty", QDate(2005, 1, 1), {}, "", "", "NO Payments"},
    };
    for (const Case& k : cases) {
        db.conn().exec(QStringLiteral("DELETE FROM APAYQUENDA"));
        for (const auto& [airbill, payment] : k.rows)
            addBatchRow(db.conn(), QString::fromLatin1(k.airline), QString::fromLatin1(k.origin),
                        QString::fromLatin1(airbill), QString::fromLatin1(payment));
        QTemporaryDir dir;
        const PrintResult r = PrintReport(db.conn(), dir.path(), k.day);
        QCOMPARE(r.message, QString::fromLatin1(k.message));
        const QString name = QString::fromLatin1(k.name);
        for (const char* file : {"GO.DAT", "HEADER.TXT", "Done.dat", "REPORT.DAT"}) {
            const QString f = QString::fromLatin1(file);
            QCOMPARE(fileBytes(dir.filePath(f)), expected(name + u'/' + f));
        }
        // the batch stays as it was
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA")).toInt(),
                 int(k.rows.size()));
    }
}

void tst_payments::remitReportReadsByLine() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    addBatchRow(c, QStringLiteral("01"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                QStringLiteral("10.00"));
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("1234567"),
                QStringLiteral("20.00"), 2);
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("23456789"),
                QStringLiteral("0.05"), 2);

    // the clerk is told before anything is written
    const DryRun d = dryRun(c);
    QCOMPARE(d.rows, 3);
    QCOMPARE(d.pages, 2);
    QCOMPARE(d.total, Money::fromCents(3005));
    QCOMPARE(d.problems.size(), 2);
    QVERIFY(d.problems[0].contains(QStringLiteral("airline \"01\"")));
    QVERIFY(d.problems[1].contains(QStringLiteral("air waybill \"1234567\"")));

    // a record of another length shifts nothing that follows it
    QTemporaryDir dir;
    const PrintResult r = PrintReport(c, dir.path(), QDate(2005, 2, 5));
    QCOMPARE(r.total, Money::fromCents(3005));
    const QList<QByteArray> go = fileBytes(dir.filePath(QStringLiteral("GO.DAT"))).split('\n');
    QCOMPARE(go[0].size(), 80); // 79 characters and the CR
    QVERIFY(fileBytes(dir.filePath(QStringLiteral("HEADER.TXT")))
                .startsWith("B 036055000   00000000 3005    X"));
    const QByteArray report = fileBytes(dir.filePath(QStringLiteral("REPORT.DAT")));
    QVERIFY(report.contains("12345678     $10.00\r\n"));
    QVERIFY(report.contains("23456789      $0.05\r\n"));
    QVERIFY(report.endsWith("                       30.05 \r\n"));
}

void tst_payments::pageListingAndUndoFile() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    QTemporaryDir dir;
    // page 2 of three, one row with an adjustment
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("11111111"),
                QStringLiteral("100"), 1);
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("22222222"),
                QStringLiteral("12.50"), 2, QStringLiteral("2.50"));
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("33333333"),
                QStringLiteral("0.05"), 2);
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("44444444"),
                QStringLiteral("7"), 3);
    ViewPage(c, dir.path(), 2);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("page.txt"))),
             expected(QStringLiteral("page.txt")));
    ViewPage(c, dir.path(), 9);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("page.txt"))), QByteArray("Total: $0.00\r\n"));
    ViewPage(c, dir.path(), 2.5);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("page.txt"))), QByteArray("Total: $0.00\r\n"));

    // two batches closed on one day go into one undo file
    const QString undo = dir.filePath(undoFileName(QDate(2004, 12, 14)));
    QCOMPARE(QFileInfo(undo).fileName(), QStringLiteral("121404.bak"));
    const auto close = [&c, &undo](const std::vector<QVariantList>& rows) {
        c.exec(QStringLiteral("DELETE FROM APAYQUENDA"));
        for (const QVariantList& r : rows)
            c.exec(QStringLiteral(
                       "INSERT INTO APAYQUENDA (account, Invoice, Airline, Origin, "
                       "Destination, AirBill, Payment, Page) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                   r);
        BackUpData(c, undo);
    };
    close({{"10", "0001001", "016", "SFO", "JFK", "12345678", "1234.56"},
           {"20", "2002", "057", "JFK", "MIA", "34567890", "12.5"}});
    close({});
    QVERIFY(QFileInfo::exists(undo)); // an empty batch adds nothing
    close({{"30", "3003", "074", "AMS", "LHR", "45678901", "100"}});
    QCOMPARE(fileBytes(undo), expected(QStringLiteral("121404.bak")));
}

// A write that fails midway leaves no new Done.dat (the file that is sent)
// beside the report of another batch: it is written last.
void tst_payments::doneFileWrittenLast() {
    TH_OPEN_DB(db);
    addBatchRow(db.conn(), QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                QStringLiteral("1234.56"));
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("REPORT.DAT"))); // cannot be written
    QVERIFY_THROWS_EXCEPTION(FileError, PrintReport(db.conn(), dir.path(), QDate(2005, 2, 5)));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("GO.DAT"))),
             expected(QStringLiteral("one/GO.DAT")));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("HEADER.TXT"))),
             expected(QStringLiteral("one/HEADER.TXT")));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Done.dat"))));
    QVERIFY(!staleBatchFiles(db.conn(), dir.path()).isEmpty());
}

// The batch files count as written from the batch only while neither the
// batch nor Done.dat has changed since; Done.dat of a batch closed since
// may still be sent.
void tst_payments::batchFilesStamp() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    QTemporaryDir dir;
    const QString done = dir.filePath(QStringLiteral("Done.dat"));
    for (const char* airbill : {"11111111", "22222222"})
        addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QString::fromLatin1(airbill),
                    QStringLiteral("10"));
    const auto bothSay = [&](const char* words) {
        const QString why = staleBatchFiles(c, dir.path());
        return why.contains(QString::fromLatin1(words)) && unsendableDoneFile(c, dir.path()) == why;
    };
    QVERIFY(bothSay("have not been written"));
    PrintReport(c, dir.path(), QDate(2005, 2, 5));
    QCOMPARE(staleBatchFiles(c, dir.path()), QString());
    QCOMPARE(unsendableDoneFile(c, dir.path()), QString());

    // a row deleted, a row added, a payment changed: each makes them stale
    const QStringList changes{
        QStringLiteral("DELETE FROM APAYQUENDA WHERE AirBill = '22222222'"),
        QStringLiteral("INSERT INTO APAYQUENDA (AirBill, Payment) VALUES ('33333333', 5)"),
        QStringLiteral("UPDATE APAYQUENDA SET Payment = 11 WHERE AirBill = '11111111'")};
    for (const QString& change : changes) {
        c.exec(change);
        QVERIFY2(bothSay("has changed since"), qPrintable(change));
        PrintReport(c, dir.path(), QDate(2005, 2, 5));
        QCOMPARE(staleBatchFiles(c, dir.path()), QString());
    }
    // Done.dat changed by hand
    const QByteArray printed = fileBytes(done);
    writeFile(done, "B 036 edited\r\n");
    QVERIFY(bothSay("is not the file"));
    writeFile(done, printed);

    // closed: the batch is a new one, but Done.dat of the closed one may be sent
    const QString archive = QStringLiteral("020505-10:00");
    {
        Transaction t(c);
        stampClosing(c, dir.path(), archive);
        archiveBatch(c, archive);
        t.commit();
    }
    QVERIFY(staleBatchFiles(c, dir.path()).contains(QStringLiteral("has changed since")));
    QCOMPARE(unsendableDoneFile(c, dir.path()), QString());
    // unless the archive is not there (the close did not commit)
    c.exec(QStringLiteral("DROP TABLE ") + c.dialect().quotedName(archive));
    QVERIFY(!unsendableDoneFile(c, dir.path()).isEmpty());

    // a batch closed with stale files leaves none to send
    PrintReport(c, dir.path(), QDate(2005, 2, 5));
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("44444444"),
                QStringLiteral("1"));
    stampClosing(c, dir.path(), QStringLiteral("020505-10:01"));
    archiveBatch(c, QStringLiteral("020505-10:01"));
    QVERIFY(bothSay("have not been written"));
}

// Closing a batch puts its undo lines into the undo file once its archive is
// committed: what a crash leaves pending is added when the archive is there,
// once, and dropped when it is not.
void tst_payments::pendingUndo() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    QTemporaryDir dir;
    const QString undo = dir.filePath(QStringLiteral("121404.bak"));
    const QString pending = dir.filePath(QStringLiteral("undo.pending"));
    const QByteArray before("earlier batch\r\n\r\n");
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                QStringLiteral("12.50"));
    const QByteArray lines = undoLines(c);
    QCOMPARE(lines, QByteArray("10\r\n0001001\r\n016\r\nSFO\r\nJFK\r\n12345678\r\n12.5\r\n\r\n"));
    archiveBatch(c, QStringLiteral("121404-09:07"));
    // a table of that name that holds other lines is not this close's
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("87654321"),
                QStringLiteral("1"));
    archiveBatch(c, QStringLiteral("121404-09:09"));
    struct Case {
        const char* name;
        const char* archive;
        QByteArray undoAtCrash; // what the undo file held when the program died
        QByteArray after;
    };
    const Case cases[] = {
        {"committed, not appended", "121404-09:07", before, before + lines},
        {"committed, appended in part", "121404-09:07", before + lines.left(5), before + lines},
        {"committed, appended", "121404-09:07", before + lines, before + lines},
        {"not committed", "121404-09:08", before, before},
        {"another's archive", "121404-09:09", before, before},
    };
    for (const Case& k : cases) {
        writeFile(undo, before);
        writePendingUndo(dir.path(), QStringLiteral("121404.bak"), QString::fromLatin1(k.archive),
                         lines);
        writeFile(undo, k.undoAtCrash);
        QCOMPARE(finishPendingUndo(c, dir.path()), QString());
        QVERIFY2(fileBytes(undo) == k.after, k.name);
        QVERIFY(!QFileInfo::exists(pending));
        QCOMPARE(finishPendingUndo(c, dir.path()), QString()); // nothing left to do
        QVERIFY2(fileBytes(undo) == k.after, k.name);
    }
    // a pending file that cannot be read, or would append to a file that is
    // no undo file, is kept, and said
    const QString other = dir.filePath(QStringLiteral("TALLYHAWK.db"));
    writeFile(other, "database");
    for (const QByteArray& bad :
         {QByteArray("garbage"), "121404.bak\n121404-09:07\n-1\n" + lines,
          "TALLYHAWK.db\n121404-09:07\n0\n" + lines, "../121404.bak\n121404-09:07\n0\n" + lines}) {
        writeFile(pending, bad);
        QVERIFY2(!finishPendingUndo(c, dir.path()).isEmpty(), bad.constData());
        QVERIFY(QFileInfo::exists(pending));
    }
    QCOMPARE(fileBytes(other), QByteArray("database"));
}

void tst_payments::markers() {
    QTemporaryDir dir;
    touchMarker(dir.path(), QStringLiteral(" 0001001 "));
    const QString marker = dir.filePath(QStringLiteral("0001001.PAY"));
    QVERIFY(QFileInfo::exists(marker));
    QCOMPARE(QFileInfo(marker).size(), 0);
    // an existing marker is left as it is
    {
        QFile f(marker);
        QVERIFY(f.open(QIODevice::Append));
        f.write("kept");
    }
    touchMarker(dir.path(), QStringLiteral("0001001"));
    QCOMPARE(fileBytes(marker), QByteArray("kept"));
    // an invoice number from the client's file never leaves the directory
    for (const char* bad : {"../escape", "a/b", "..", ".hidden", ""}) {
        bool refused = false;
        try {
            touchMarker(dir.path(), QString::fromLatin1(bad));
        } catch (const FileError&) {
            refused = true;
        }
        QVERIFY2(refused, bad);
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("../escape.PAY"))));
}

// Data paths as QXDATA.INI holds them: a Windows path with backslashes, a
// path longer than a table name can be (shortened stably, the same on both
// kinds), characters of two bytes that must not be cut in half, quotes,
// brackets and semicolons.
void tst_payments::archiveNames() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    const QDateTime stamp(QDate(2004, 12, 14), QTime(9, 7));
    const QString windows = QStringLiteral("C:\\QX\\Data\\Daily (1)");
    const QString longPath =
        QStringLiteral("\\\\fileserver\\accounts\\Aerovell Cargo\\payments\\2004\\December");
    const QString accents = QString(40, QChar(0xE9)); // "é", two bytes each
    // every character a quoted name may hold, the quote itself included
    const QString odd = QStringLiteral("Q:\\O'Hara \"Daily\"; [1] `x`");
    QCOMPARE(archiveName(stamp, windows), QStringLiteral("121404-09:07") + windows);
    const QString shortened = archiveName(stamp, longPath);
    QCOMPARE(shortened.toUtf8().size(), ArchiveNameBytes);
    QVERIFY(shortened.startsWith(QStringLiteral("121404-09:07\\\\fileserver")));
    QCOMPARE(archiveName(stamp, longPath), shortened); // stable
    // the engines ignore the case of a name: so does the shortening
    QCOMPARE(archiveName(stamp, longPath.toUpper()).toLower(), shortened.toLower());
    QVERIFY(archiveName(stamp, longPath + u'2') != shortened);
    QCOMPARE(fullArchiveName(stamp, longPath), QStringLiteral("121404-09:07") + longPath);
    const QString accented = archiveName(stamp, accents);
    QVERIFY(accented.toUtf8().size() <= ArchiveNameBytes);
    QVERIFY(accented.startsWith(QStringLiteral("121404-09:07") + QString(21, QChar(0xE9)) + u'~'));

    // each is a table the batch can be archived into
    for (const QString& path : {windows, longPath, accents, odd}) {
        addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                    QStringLiteral("10"));
        const QString name = archiveName(stamp, path);
        checkArchive(c, name);
        archiveBatch(c, name);
        QVERIFY2(c.tableExists(name), qPrintable(name));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + c.dialect().quotedName(name))
                     .toInt(),
                 1);
    }
}

void tst_payments::archive() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    QTemporaryDir dir;
    const QDateTime stamp(QDate(2004, 12, 14), QTime(9, 7));
    // without QXDATA.INI the data path is empty
    QCOMPARE(readDataPath(dir.path()).status, FirstLine::Missing);
    QCOMPARE(archiveName(stamp, QString()), QStringLiteral("121404-09:07"));
    QCOMPARE(writeDataPath(dir.path(), QStringLiteral(" QXDAILY ")), QString());
    QCOMPARE(archiveName(stamp, readDataPath(dir.path()).line),
             QStringLiteral("121404-09:07QXDAILY"));

    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                QStringLiteral("1234.56"));
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("23456789"),
                QStringLiteral("100"));
    const QString name = QStringLiteral("121404-09:07QXDAILY");
    checkArchive(c, name);
    archiveBatch(c, name);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA")).toInt(), 0);
    const QString archived = c.dialect().checkedName(name);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + archived).toInt(), 2);
    QCOMPARE(Money::fromValue(c.scalar(QStringLiteral("SELECT SUM(Payment) FROM ") + archived)),
             std::optional<Money>(Money::fromCents(133456)));

    // a second batch closed in the same minute: refused, the batch stays whole
    addBatchRow(c, QStringLiteral("057"), QStringLiteral("JFK"), QStringLiteral("34567890"),
                QStringLiteral("12.50"));
    for (const auto step : {0, 1}) {
        bool refused = false;
        try {
            if (step == 0)
                checkArchive(c, name);
            else
                archiveBatch(c, name); // the engine refuses it too, inside the transaction
        } catch (const DbError&) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + archived).toInt(), 2);
    }
    // a data path written as a statement is only the name of the archive
    const QString hostile = QStringLiteral("121404-09:07\"; DROP TABLE APAYQUENDA; --");
    checkArchive(c, hostile);
    archiveBatch(c, hostile);
    QVERIFY(c.tableExists(QStringLiteral("APAYQUENDA")));
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + c.dialect().quotedName(hostile)).toInt(),
        1);
}

// Another workstation adds a line while the batch is closed: the line is
// either archived or still in the batch, never deleted unarchived.
void tst_payments::archiveWaitsForALineBeingAdded() {
    TH_OPEN_DB(db);
    addBatchRow(db.conn(), QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                QStringLiteral("10"));
    std::unique_ptr<Connection> other = db.openAnother();
    other->begin(); // its line is added, not yet committed
    QCOMPARE(
        addLine(*other,
                PaidLine{QStringLiteral("10"), QStringLiteral("0001001"), QStringLiteral("016"),
                         QStringLiteral("SFO"), QStringLiteral("JFK"), QStringLiteral("87654321"),
                         Money::fromCents(500), QStringLiteral("Acme Air")},
                1),
        AddResult::Added);
    const QString name = QStringLiteral("121404-09:07");
    QString failure;
    QThread* closing = QThread::create([&] {
        try {
            archiveBatch(db.conn(), name);
        } catch (const DbError& e) {
            failure = e.message();
        }
    });
    closing->start();
    QThread::msleep(500); // the close is under way, waiting or not
    other->commit();
    QVERIFY(closing->wait(60000));
    delete closing;
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    Connection& c = db.conn();
    const int archived =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + c.dialect().checkedName(name)).toInt();
    const int left = c.scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA")).toInt();
    QCOMPARE(archived + left, 2);
}

void tst_payments::oneWorkstationAddsAnAirbill() {
    TH_OPEN_DB(db);
    PaidLine line{QStringLiteral("10"),     QStringLiteral("0001001"), QStringLiteral("016"),
                  QStringLiteral("SFO"),    QStringLiteral("JFK"),     QStringLiteral("12345678"),
                  Money::fromCents(123456), QStringLiteral("Acme Air")};
    line.airbill = QStringLiteral("1234567 ");
    QCOMPARE(addLine(db.conn(), line, 0), AddResult::Added);
    line.airbill = QStringLiteral("1234567"); // a blank does not make another air waybill
    QCOMPARE(addLine(db.conn(), line, 0), AddResult::Duplicate);
    line.airbill = QStringLiteral("12345678");
    QCOMPARE(addLine(db.conn(), line, 0), AddResult::Added);

    // eight workstations pay the same air waybill at the same moment
    const int n = 8;
    std::vector<std::unique_ptr<Connection>> conns;
    for (int i = 0; i < n; ++i)
        conns.push_back(db.openAnother());
    std::atomic<int> added{0}, failed{0}, ready{0};
    std::vector<QThread*> threads;
    for (int i = 0; i < n; ++i) {
        threads.push_back(QThread::create([&, i] {
            PaidLine l = line;
            l.airbill = QStringLiteral("99999999");
            ++ready;
            while (ready < n)
                QThread::yieldCurrentThread();
            try {
                if (addLine(*conns[i], l, 1) == AddResult::Added)
                    ++added;
            } catch (const DbError&) {
                ++failed;
            }
        }));
        threads.back()->start();
    }
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    QCOMPARE(failed.load(), 0);
    QCOMPARE(added.load(), 1);
    QCOMPARE(
        db.conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA WHERE AirBill = '99999999'"))
            .toInt(),
        1);
}

void tst_payments::batchStatements() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    QCOMPARE(maxPage(c), std::nullopt);
    QCOMPARE(batchTotal(c), std::nullopt);
    // amounts that a float adds wrongly are added exactly
    for (int i = 0; i < 10; ++i)
        addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"),
                    QStringLiteral("1000000%1").arg(i), QStringLiteral("0.10"), i % 3 + 1);
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("20000000"),
                QStringLiteral("12345678.91"), 3);
    QCOMPARE(maxPage(c), std::optional<int>(3));
    QCOMPARE(batchTotal(c), std::optional<Money>(Money::fromCents(1234567991)));

    // the page of rows 2, 5 and 8
    QCOMPARE(deletePage(c, 2), 3);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA WHERE Page = 2")).toInt(), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM APAYQUENDA")).toInt(), 8);

    QVERIFY(checkRecord(c, QStringLiteral(" 10000003 ")));
    QVERIFY(!checkRecord(c, QStringLiteral("10000001"))); // it was on page 2
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT Y FROM APAYQUENDA WHERE AirBill = '10000003'")).toString(),
        QStringLiteral("Ok"));

    QVERIFY(findAirbill(c, 10000003).has_value());
    QCOMPARE(findAirbill(c, 10000001), std::nullopt);

    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("30000000"),
                QStringLiteral("5"), 1);
    c.exec(QStringLiteral("UPDATE APAYQUENDA SET account = '20' WHERE AirBill = '30000000'"));
    const std::vector<AuditRow> a = audit(c);
    QCOMPARE(a.size(), size_t(2));
    for (const AuditRow& r : a) {
        if (r.account == QStringLiteral("10")) {
            QCOMPARE(r.total, Money::fromCents(1234567961));
            QCOMPARE(r.records, 8);
        } else {
            QCOMPARE(r.account, QStringLiteral("20"));
            QCOMPARE(r.total, Money::fromCents(500));
            QCOMPARE(r.records, 1);
        }
    }
}

void tst_payments::searches() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    fillInvoices(c);
    // the viewer: an account stored with blanks is found; invoice numbers are text
    QCOMPARE(column(viewerSearch(c, SearchMode::Account, QStringLiteral("30")), 0),
             QStringList({"3003", "3004"}));
    QCOMPARE(viewerSearch(c, SearchMode::Invoice, QStringLiteral("1001")).rows.size(), size_t(0));
    QCOMPARE(viewerSearch(c, SearchMode::Invoice, QStringLiteral(" 0001001 ")).rows.size(),
             size_t(2));
    QCOMPARE(viewerSearch(c, SearchMode::Item, QStringLiteral("34567890 ")).rows.size(), size_t(1));
    QCOMPARE(viewerSearch(c, SearchMode::Account, QStringLiteral("30")).columns.size(), 12);

    // the payment screen: account and invoice numbers are numbers
    ResultSet r = paymentSearch(c, SearchMode::Invoice, QStringLiteral("1001"));
    QCOMPARE(column(r, 6), QStringList({"12345678", "23456789"}));
    QCOMPARE(r.columns.size(), 9);
    QCOMPARE(paymentSearch(c, SearchMode::Account, QStringLiteral("030")).rows.size(), size_t(2));
    QCOMPARE(paymentSearch(c, SearchMode::Account, QStringLiteral("10")).rows.size(), size_t(3));
    QCOMPARE(paymentSearch(c, SearchMode::Item, QStringLiteral("45678901")).rows.size(), size_t(2));
    // a part of the name in any letter case; % and _ are plain characters
    QCOMPARE(column(paymentSearch(c, SearchMode::Name, QStringLiteral("bRIEN 100%")), 0),
             QStringList({"O'Brien 100% Cargo"}));
    QCOMPARE(paymentSearch(c, SearchMode::Name, QStringLiteral("100_")).rows.size(), size_t(0));
    QCOMPARE(paymentSearch(c, SearchMode::Name, QStringLiteral("acme")).rows.size(), size_t(3));

    // the paid check: by air waybill and account
    QCOMPARE(paidDate(c, QStringLiteral("23456789"), 10),
             std::optional<QVariant>(QDate(2004, 3, 5)));
    QCOMPARE(paidDate(c, QStringLiteral("23456789"), 20), std::nullopt);
    QCOMPARE(paidDate(c, QStringLiteral("12345678"), 10), std::nullopt);
    QCOMPARE(leadingNumber(QStringLiteral(" 0042x")), 42.0);
    QCOMPARE(leadingNumber(QStringLiteral("x42")), 0.0);
}

void tst_payments::paidHistory() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    fillInvoices(c);
    const std::unique_ptr<Recordset> h = payments::paidHistory(c, 10);
    QCOMPARE(h->fieldCount(), 5);
    // newest first
    QCOMPARE(listColumn(*h, c.dialect().paidItemColumn()),
             QStringList({"99999999", "23456789", "88888888"}));
    QCOMPARE(format::plainAmount(paidTotal(*h)), QStringLiteral("31.75"));
    QCOMPARE(payments::paidHistory(c, 50)->recordCount(), 0);

    const ReportData r =
        paidHistoryReport(*h, paidHistoryTitles(c), QStringLiteral("10"), QDate(2005, 2, 5));
    QVERIFY(r.landscape);
    QCOMPARE(r.heading, QStringList{"Account: 10"});
    // readable titles, not the columns' names
    QCOMPARE(r.columns[2].title, QStringLiteral("Air Way"));
    QCOMPARE(r.columns[3].title, QStringLiteral("Payment"));
    QCOMPARE(r.rows.size(), size_t(3));
    QCOMPARE(r.rows[0][3], QStringLiteral("$20.50"));
    QCOMPARE(r.rows[0][4], QStringLiteral("6/30/2004"));
    QCOMPARE(r.footer, QStringList{"3 payments, total $31.75"});

    // the account's invoice lines by customer name
    const std::unique_ptr<Recordset> inv = accountInvoices(c, 10);
    QCOMPARE(inv->fieldCount(), 5);
    QCOMPARE(inv->recordCount(), 3);
}

QTEST_GUILESS_MAIN(tst_payments)
#include "tst_payments.moc"
