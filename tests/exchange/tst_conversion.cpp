// The conversion of downloaded record files, the invoice layout and the
// import into Template; the import on both kinds.

#include "ClientFiles.h"
#include "exchange/Conversion.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::exchange;
using namespace th::test;

namespace {

// A record of 382 characters that differs from its neighbours.
QByteArray record(int n) {
    // Eight zero-padded digits, then the fill letter up to RecordLength; e.g. record(27) is
    // "00000027" followed by 'B's, while record(1) and record(2) fill with 'B' and 'C', so
    // neighbours differ past the number as well.
    QByteArray r = QByteArray::number(n).rightJustified(8, '0');
    r += QByteArray(RecordLength - r.size(), char('A' + n % 26));
    return r;
}

// Fields padded to their widths, then the record padded to 382.
QByteArray fields(const QList<QPair<QByteArray, int>>& f) {
    // Each value is cut or blank-padded to its exact width, so a too-long value never shifts the
    // fields after it.
    QByteArray r;
    for (const auto& [value, width] : f)
        r += value.leftJustified(width, ' ', true);
    // SmallLayout's widths add to 10+9+8+8+5+6 = 46, so the blanks from here to RecordLength lie
    // outside every column.
    return r.leftJustified(RecordLength, ' ');
}

// One column per line: name, width, type, then the decimals or the date format; the import below
// shows "number 2" reads "000012550" as 125.50, "mmddyy" reads "123199" as 1999-12-31, and a
// number with a point keeps it ("  12.5" is 12.50).
const char* const SmallLayout = "# a layout for the tests\n"
                                "\n"
                                "Name    10 text\n"
                                "Amount   9 number 2\n"
                                "Paid     8 number\n"
                                "Day      8 date yyyymmdd\n"
                                "Count    5 integer\n"
                                "Short    6 date mmddyy\n";

// The default shortDay "082704" imports as 2004-08-27, so only the row that passes its own value
// has a Short field that is not a valid date.
QByteArray smallRecord(const QByteArray& name, const QByteArray& amount, const QByteArray& paid,
                       const QByteArray& day, const QByteArray& count,
                       const QByteArray& shortDay = "082704") {
    return fields({{name, 10}, {amount, 9}, {paid, 8}, {day, 8}, {count, 5}, {shortDay, 6}});
}

// Writes the records as a downloaded file (each with its separator),
// converts it and returns the converted file's path.
QString download(const QString& dir, const QString& name, const QList<QByteArray>& records) {
    // Each record ends in byte 0x1E here; the conversion rows below show '|', '\n' and 0xFF taken
    // just as well after a full record.
    QByteArray data;
    for (const QByteArray& r : records)
        data += r + '\x1e';
    const QString path = QDir(dir).filePath(name);
    // An empty path stands for a failed write or a failed conversion alike, so each caller needs
    // one check.
    if (!writeAll(path, data))
        return {};
    const QString converted = convertedPath(path);
    return ConvertData(path, converted).ok() ? converted : QString();
}

// Sorted Template names show whose rows survived an import, a replacement or a failed attempt.
QStringList names(Connection& c) {
    QStringList out;
    for (const QVariantList& r :
         c.query(QStringLiteral("SELECT Name FROM Template ORDER BY Name")).rows)
        out << r[0].toString();
    return out;
}

} // namespace

// The slots whose data function calls addKinds run once for each database kind.
class TestConversion : public QObject {
    Q_OBJECT

private slots:
    void convertData_data();
    void convertData();
    void convertDataReportsFiles();
    void layoutErrors_data();
    void layoutErrors();
    void invoiceMap();
    void defaultLayout();
    void importValues_data() { addKinds(); }
    void importValues();
    void importReplaces_data() { addKinds(); }
    void importReplaces();
    void failedImportKeepsTemplate_data() { addKinds(); }
    void failedImportKeepsTemplate();
};

void TestConversion::convertData_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<qint64>("records");
    QTest::addColumn<int>("shortLength"); // 0: no short last record

    // Whatever separator came in, each record goes out followed by CRLF.
    const QByteArray crlf("\r\n");
    QTest::newRow("two records") << record(1) + '|' + record(2) + '|'
                                 << record(1) + crlf + record(2) + crlf << qint64(2) << 0;
    // A full last record without a separator still gets its CRLF and is counted.
    QTest::newRow("last separator missing")
        << record(1) + '\n' + record(2) << record(1) + crlf + record(2) + crlf << qint64(2) << 0;
    // A last record shorter than RecordLength is written as it is, and its length, 100, is
    // reported.
    QTest::newRow("short last record")
        << record(1) + '|' + record(2).left(100) << record(1) + crlf + record(2).left(100) + crlf
        << qint64(2) << 100;
    // An empty input gives an empty output and no records, with nothing marked short.
    QTest::newRow("empty file") << QByteArray() << QByteArray() << qint64(0) << 0;
    // A byte of 0xE9 and a NUL inside the record pass through unchanged; the trailing 0xFF is
    // taken as the separator.
    QByteArray eightBit = record(3);
    eightBit[10] = char(0xE9);
    eightBit[11] = '\0';
    QTest::newRow("8-bit bytes") << eightBit + char(0xFF) << eightBit + crlf << qint64(1) << 0;
    // more records than one buffer holds, ending in a short one
    QByteArray many, manyOut;
    // 9000 records of RecordLength bytes plus a separator each, so the file outgrows the buffer
    // the existing comment names.
    for (int i = 0; i < 9000; ++i) {
        many += record(i) + '|';
        manyOut += record(i) + crlf;
    }
    // The four-byte "tail" is a 9001st record, short, with length 4.
    QTest::newRow("many records") << many + "tail" << manyOut + "tail" + crlf << qint64(9001) << 4;
}

void TestConversion::convertData() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QFETCH(qint64, records);
    QFETCH(int, shortLength);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("INV0827.DAT"));
    QVERIFY(writeAll(in, input));
    const QString out = convertedPath(in);
    // The converted name is the input's with an F in front: INV0827.DAT becomes FINV0827.DAT.
    QCOMPARE(QFileInfo(out).fileName(), QStringLiteral("FINV0827.DAT"));
    // apart from the client's files, in a sub-folder no fetched name can take
    QCOMPARE(QFileInfo(out).absolutePath(),
             QFileInfo(in).absolutePath() + QStringLiteral("/.converted"));
    QVERIFY(QDir().mkpath(QFileInfo(out).absolutePath()));
    // A stale file is left at the output path first; for the empty-file row the output must read
    // back empty, so any leftover bytes would fail the comparison.
    QVERIFY(writeAll(out, "an older converted file, longer than the new one"));

    const ConversionResult r = ConvertData(in, out);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.records, records);
    QCOMPARE(r.shortLastRecord, shortLength > 0);
    QCOMPARE(r.lastRecordLength, shortLength);
    QVERIFY(readAll(out) == expected);
}

// Both failures must name the file concerned, so a user can tell a missing input from an output
// folder that cannot be written.
void TestConversion::convertDataReportsFiles() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("NONE.DAT"));
    ConversionResult r = ConvertData(missing, convertedPath(missing));
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains(missing));
    // A conversion that never started counts no records.
    QCOMPARE(r.records, qint64(0));

    const QString in = dir.filePath(QStringLiteral("INV.DAT"));
    QVERIFY(writeAll(in, record(1)));
    r = ConvertData(in, dir.filePath(QStringLiteral("no/such/folder/FINV.DAT")));
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains(QStringLiteral("FINV.DAT")));
}

void TestConversion::layoutErrors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    const QString head = QStringLiteral("# comment\n\nName 10 text\n");
    QTest::newRow("width not a number") << head + "Amount ten number"
                                        << "Line 4 of the layout";
    QTest::newRow("width zero") << head + "Amount 0 number"
                                << "Line 4 of the layout";
    QTest::newRow("bad type") << head + "Amount 10 money"
                              << "Line 4 of the layout: \"money\"";
    QTest::newRow("too wide") << head + "Filler 372 text\nMore 1 text"
                              << "Line 5 of the layout: the columns take 383";
    QTest::newRow("bad name") << head + "Bad;Name 5 text"
                              << "Line 4 of the layout: \"Bad;Name\"";
    // "NAME" clashes with "Name", so column names are compared without regard to case.
    QTest::newRow("name twice") << head + "NAME 5 text"
                                << "Line 4 of the layout";
    QTest::newRow("date without format") << head + "Day 8 date"
                                         << "Line 4 of the layout";
    QTest::newRow("bad date format") << head + "Day 8 date yyyymm"
                                     << "Line 4 of the layout";
    // The eight-character format cannot fit a column six wide.
    QTest::newRow("date format too wide") << head + "Day 6 date yyyymmdd"
                                          << "Line 4 of the layout";
    QTest::newRow("bad decimals") << head + "Amount 9 number x"
                                  << "Line 4 of the layout";
    QTest::newRow("format on text") << head + "Code 2 text upper"
                                    << "Line 4 of the layout";
    QTest::newRow("missing type") << "Name 10"
                                  << "Line 1 of the layout";
    QTest::newRow("no columns") << "# nothing\n"
                                << "no columns";
    QTest::newRow("arrow to nothing") << head + "Code 2 text ->"
                                      << "Line 4 of the layout: \"->\" names no column";
    QTest::newRow("bad Invoice column") << head + "Code 2 text -> Adjustment;Code"
                                        << "Line 4 of the layout: \"Adjustment;Code\"";
    // Invoice column names also match without case, and the message quotes the later spelling.
    QTest::newRow("Invoice column twice")
        << "Name 10 text -> CustomerName\nOther 5 text -> customername"
        << "Line 2 of the layout: the Invoice column customername is filled twice";
    QTest::newRow("Invoice column twice on a line") << "Name 10 text -> Name Name"
                                                    << "Line 1 of the layout: the Invoice column";
}

void TestConversion::invoiceMap() {
    // The targets after "->" may be split by a comma and blanks, and the arrow needs no blanks
    // around it, as on the date line.
    const Layout l = parseLayout(QStringLiteral("Account 10 integer   -> AccountNumber, Account\n"
                                                "Amount 12 number 2   -> TotalCharge\n"
                                                "Day 8 date yyyymmdd->InvoiceDate\n"
                                                "Filler 20 text\n"));
    QCOMPARE(l.columns.size(), std::size_t(4));
    QCOMPARE(l.columns[0].invoiceColumns, QStringList({"AccountNumber", "Account"}));
    QCOMPARE(l.columns[1].decimals, 2);
    QCOMPARE(l.columns[1].invoiceColumns, QStringList({"TotalCharge"}));
    QCOMPARE(l.columns[2].dateFormat, QStringLiteral("yyyymmdd"));
    QCOMPARE(l.columns[2].invoiceColumns, QStringList({"InvoiceDate"}));
    QVERIFY(l.columns[3].invoiceColumns.isEmpty());

    // the default layout posts the invoice columns the program reads
    QStringList mapped;
    // Every column's targets are gathered, so one layout column may feed several of these names.
    for (const LayoutColumn& c : parseLayout(defaultLayoutText()).columns)
        mapped << c.invoiceColumns;
    for (const char* name :
         {"AccountNumber", "Account", "CustomerName", "Name", "InvoiceNumber", "Invoice",
          "ItemNumber", "OriginCity", "ShipmentDestination", "ItemSerialNumber", "TotalCharge",
          "InvoiceDate", "AirWayBillReferenceNumber", "AirbillDate", "ChargeCodeType",
          "AdjustmentCode"})
        QVERIFY2(mapped.contains(QString::fromLatin1(name)), name);
}

void TestConversion::layoutErrors() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    // parseLayout throws LayoutError on each bad row; reaching QFAIL means a bad layout was taken.
    try {
        parseLayout(text);
        QFAIL("the layout was taken");
    } catch (const LayoutError& e) {
        QVERIFY2(e.message().contains(error), qPrintable(e.message()));
    }
}

void TestConversion::defaultLayout() {
    QTemporaryDir dir;
    // An empty return means the layout file was written; any text is the error.
    QVERIFY(writeDefaultLayout(dir.path()).isEmpty());
    const Layout l = readLayout(dir.filePath(QString::fromLatin1(LayoutFileName)));
    // The default layout covers the whole record, no more and no less.
    QCOMPARE(l.width(), RecordLength);
    QStringList cols;
    for (const LayoutColumn& c : l.columns)
        cols << c.name;
    for (const char* name :
         {"AccountNumber", "CustomerName", "InvoiceNumber", "ItemNumber", "OriginCity",
          "ShipmentDestination", "ItemSerialNumber", "TotalCharge", "InvoiceDate",
          "AirWayBillReferenceNumber", "AirbillDate", "ChargeCodeType", "AdjustmentCode"})
        QVERIFY2(cols.contains(QString::fromLatin1(name)), name);

    // Writing into a folder that does not exist returns an error, and reading a layout that is not
    // there throws.
    QVERIFY(!writeDefaultLayout(dir.filePath(QStringLiteral("no/such/folder"))).isEmpty());
    QVERIFY_THROWS_EXCEPTION(LayoutError, readLayout(dir.filePath(QStringLiteral("none"))));
}

void TestConversion::importValues() {
    TH_OPEN_DB(db);
    // The fixed clock pins today, which sets the window for two-digit years; the guard puts the
    // clock back even when a comparison below ends the test early.
    FixedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0))); // two-digit years: 1977 to 2076
    setClock(&clock);
    const auto restore = qScopeGuard([] { setClock(nullptr); });
    Connection& c = db.conn();
    const Layout layout = parseLayout(QString::fromLatin1(SmallLayout));
    const QString converted =
        download(db.dir(), QStringLiteral("INV.DAT"),
                 {smallRecord("  Acme", "000012550", "  12.5", "20260615", "00042"),
                  smallRecord("Blank", "", "", "", ""),
                  smallRecord("Bad", "12X50", "1.2.3", "20261399", "4-2", "000000"),
                  smallRecord("Caf\xE9", "00000007-", "-3.25", "20040827", "-7", "123199")});
    QVERIFY(!converted.isEmpty());

    const ImportResult r = importTemplate(c, layout, converted);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.rows, qint64(4));
    // Amount "12X50", Paid "1.2.3", Day "20261399", Count "4-2" and Short "000000" each fail, five
    // in all; blank fields become null without being counted.
    QCOMPARE(r.unparsed, qint64(5)); // every field of "Bad" but its name

    const ResultSet rs = c.query(
        QStringLiteral("SELECT Name, Amount, Paid, Day, Count, Short FROM Template ORDER BY Name"));
    QCOMPARE(rs.rows.size(), std::size_t(4));
    const auto money = [](const QVariant& v) {
        const auto m = Money::fromValue(v);
        return m ? m->toString() : QStringLiteral("null");
    };
    // "  Acme" keeps its leading blanks and sorts first
    const QVariantList& acme = rs.rows[0];
    QCOMPARE(acme[0].toString(), QStringLiteral("  Acme"));
    QCOMPARE(money(acme[1]), QStringLiteral("125.50"));
    QCOMPARE(money(acme[2]), QStringLiteral("12.50"));
    QCOMPARE(acme[3].toDate(), QDate(2026, 6, 15));
    QCOMPARE(acme[4].toLongLong(), qlonglong(42));
    QCOMPARE(acme[5].toDate(), QDate(2004, 8, 27));

    const QVariantList& bad = rs.rows[1];
    QCOMPARE(bad[0].toString(), QStringLiteral("Bad"));
    for (int i = 1; i < 6; ++i)
        QVERIFY2(bad[i].isNull(), qPrintable(QString::number(i)));

    const QVariantList& blank = rs.rows[2];
    QCOMPARE(blank[0].toString(), QStringLiteral("Blank"));
    // Short stops the loop at index 5: Blank's record takes the default "082704" and so holds a
    // date.
    for (int i = 1; i < 5; ++i)
        QVERIFY2(blank[i].isNull(), qPrintable(QString::number(i)));

    const QVariantList& cafe = rs.rows[3];
    // The record byte 0xE9 arrives as é, so the text is read as Latin-1.
    QCOMPARE(cafe[0].toString(), QStringLiteral("Caf\u00E9"));
    // A trailing minus makes the value negative: "00000007-" with two decimals is -0.07.
    QCOMPARE(money(cafe[1]), QStringLiteral("-0.07"));
    QCOMPARE(money(cafe[2]), QStringLiteral("-3.25"));
    QCOMPARE(cafe[3].toDate(), QDate(2004, 8, 27));
    QCOMPARE(cafe[4].toLongLong(), qlonglong(-7));
    QCOMPARE(cafe[5].toDate(), QDate(1999, 12, 31));

    // the default layout makes a Template of the invoice's columns
    QVERIFY(writeDefaultLayout(db.dir()).isEmpty());
    const Layout invoice = readLayout(QDir(db.dir()).filePath(QString::fromLatin1(LayoutFileName)));
    // The same converted file is imported again under another layout, and Template is rebuilt with
    // that layout's columns.
    const ImportResult full = importTemplate(c, invoice, converted);
    QVERIFY2(full.ok(), qPrintable(full.error));
    QCOMPARE(full.rows, qint64(4));
    QCOMPARE(c.columnsOf(QStringLiteral("Template")).size(), qsizetype(invoice.columns.size()));
}

void TestConversion::importReplaces() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    const Layout layout = parseLayout(QString::fromLatin1(SmallLayout));
    const QList<QList<QByteArray>> files = {
        {smallRecord("One", "1", "", "", "")},
        {smallRecord("Two", "2", "", "", ""), smallRecord("Two b", "2", "", "", "")},
        {smallRecord("Three", "3", "", "", ""), smallRecord("Three b", "3", "", "", ""),
         smallRecord("Three c", "3", "", "", "")}};
    // Each file gets its own name, INV0 to INV2, and each import replaces the rows of the one
    // before.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString converted = download(db.dir(), QStringLiteral("INV%1.DAT").arg(i), files[i]);
        QVERIFY(!converted.isEmpty());
        const ImportResult r = importTemplate(c, layout, converted);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.rows, qint64(files[i].size()));
    }
    QCOMPARE(names(c), (QStringList{"Three", "Three b", "Three c"}));
}

void TestConversion::failedImportKeepsTemplate() {
    TH_OPEN_DB(db);
    Connection& c = db.conn();
    const Layout layout = parseLayout(QString::fromLatin1(SmallLayout));
    const QString first =
        download(db.dir(), QStringLiteral("INV1.DAT"), {smallRecord("Kept", "1", "", "", "")});
    QVERIFY(importTemplate(c, layout, first).ok());

    // a file that is not a converted one fails after its first row is loaded
    const QString notConverted = QDir(db.dir()).filePath(QStringLiteral("FBAD.DAT"));
    QVERIFY(writeAll(notConverted, smallRecord("Lost", "2", "", "", "") + "\r\n" +
                                       QByteArray(RecordLength + 10, 'x') + "\r\n"));
    ImportResult r = importTemplate(c, layout, notConverted);
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(QStringLiteral("Line 2")), qPrintable(r.error));
    QCOMPARE(r.rows, qint64(0));
    QCOMPARE(names(c), QStringList{"Kept"});

    // a layout the engine refuses: the same column twice
    Layout twice = layout;
    // Repeating a column gives a table with a duplicate column, which the database refuses;
    // Template keeps its rows.
    twice.columns.push_back(layout.columns.front());
    r = importTemplate(c, twice, first);
    QVERIFY(!r.ok());
    QCOMPARE(names(c), QStringList{"Kept"});

    r = importTemplate(c, layout, QDir(db.dir()).filePath(QStringLiteral("FNONE.DAT")));
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains(QStringLiteral("FNONE.DAT")));
    QCOMPARE(names(c), QStringList{"Kept"});
    // After three failures no transaction is left open on the connection.
    QCOMPARE(c.transactionDepth(), 0);
}

QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
