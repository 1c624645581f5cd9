// The collector reports without windows: which placements each lists, their
// totals, their printed pages read back with pdftotext; the notes report;
// printing straight to the printer (a PDF file here, never a real printer).

#include "platform/report/Report.h"
#include "reports/CollectorReports.h"
#include "reports/Placements.h"
#include "support/TestDb.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::test;
using reports::Kind;

// Registers the report kind so it can be a QTest data column.
Q_DECLARE_METATYPE(reports::Kind)

namespace {

// Returns the outid column of every record, sorted so the comparison does not depend on the order
// the query returns rows in.
QStringList outids(const Recordset& rs, Kind k) {
    // The outid sits at index 4 in the last worked report and at index 2 in the others.
    const int column = k == Kind::LastWorked ? 4 : 2;
    QStringList out;
    for (int p = 0; p < rs.recordCount(); ++p)
        out << rs.valueAt(p, column).toString();
    out.sort();
    return out;
}

// Extracts the PDF's text with its layout kept, so columns stay on one line and the row regexes
// can match across them.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A timeout, a missing tool or a failed run yields an empty string, so every later contains
    // check fails instead of passing silently.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class tst_reports : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Clears the printer check and the output file after each test so that one test's printer
    // setup cannot make another test pass or fail.
    void cleanup() {
        setPrinterCheck({});
        reportPrinter().setOutputFileName(QString());
    }

    void rows_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<Kind>("report");
        QTest::addColumn<QString>("collector");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("total");
        // Each case runs once against SQLite and once against Postgres.
        const std::pair<const char*, DbKind> kinds[] = {{"sqlite", DbKind::Sqlite},
                                                        {"postgres", DbKind::Postgres}};
        for (const auto& [name, kind] : kinds) {
            // Wrapping the row in std::ref lets the lambda hand back the row's QTestData by
            // reference, so the chained << calls fill the real row and not a copy.
            auto row = [&](const char* what) {
                return std::ref(QTest::newRow(qPrintable(QString::fromLatin1(name) + u' ' +
                                                         QString::fromLatin1(what)))
                                << kind);
            };
            // a zero balance or placed amount leaves the balance report, not the debtor report
            row("balance") << Kind::Balance << "ABC" << QStringList{"10"} << "Total Balance:  50.2";
            // The debtor report keeps zero and missing amounts: 50.20 + 0 + 40.00 gives 90.2, and
            // the null balance of outid 15 adds nothing.
            row("debtor") << Kind::Debtor << "ABC" << QStringList{"10", "13", "14", "15"}
                          << "Total Balance:  90.2";
            // no placements: the label keeps "Total:"
            row("balance, none") << Kind::Balance << "NON" << QStringList{} << "Total:";
            row("debtor, none") << Kind::Debtor << "NON" << QStringList{} << "Total:";
            row("last worked, none") << Kind::LastWorked << "NON" << QStringList{} << "Total:";
            // exact sums; empty values are left out of them
            row("balance, tenths")
                << Kind::Balance << "DEC" << QStringList{"20", "21"} << "Total Balance:  0.3";
            row("debtor, empty value")
                << Kind::Debtor << "DEC" << QStringList{"20", "21", "22"} << "Total Balance:  0.3";
            // For ABC, 100.10 + 300.00 + 5.00 gives 405.1, and outid 14 is left out because its
            // placed amount is 0.
            row("last worked") << Kind::LastWorked << "ABC" << QStringList{"10", "13", "15"}
                               << "Total Placed:  405.1";
            // an account without a collector: the placements without one
            row("last worked, no collector")
                << Kind::LastWorked << "" << QStringList{"30", "31"} << "Total Placed:  79.75";
            // The apostrophe in the collector must reach the query intact and match only its own
            // row.
            row("apostrophe") << Kind::Debtor << "O'B" << QStringList{"40"}
                              << "Total Balance:  12.34";
            // The "Select One" entry of a collector picker must list nothing.
            row("select one") << Kind::Debtor << "Select One" << QStringList{} << "Total:";
        }
    }
    void rows() {
        QFETCH(Kind, report);
        QFETCH(QString, collector);
        QFETCH(QStringList, listed);
        QFETCH(QString, total);
        TH_OPEN_DB(db);
        fillPlacements(db.conn());
        const std::unique_ptr<Recordset> rs = reports::run(db.conn(), report, collector);
        QCOMPARE(outids(*rs, report), listed);
        QCOMPARE(reports::totalText(*rs, report), total);
        // the result's columns carry the titles (the server folds their case;
        // the grid shows titles())
        QStringList names, titles;
        // Names are lowered on both sides because the server may return column names in a
        // different case.
        for (int i = 0; i < rs->fieldCount(); ++i)
            names << rs->fieldName(i).toLower();
        for (const QString& t : reports::titles(report))
            titles << t.toLower();
        QCOMPARE(names, titles);
    }

    void printed_data() { addKinds(); }
    void printed() {
        TH_OPEN_DB(db);
        fillPlacements(db.conn());
        // A fixed date keeps the printed footer predictable; it must appear as 2/5/2005.
        const QDate today(2005, 2, 5);

        const std::unique_ptr<Recordset> balance = reports::run(db.conn(), Kind::Debtor, "ABC");
        const ReportData r = reports::printed(*balance, Kind::Debtor, "ABC", today);
        QVERIFY(r.landscape);
        const QString pdf = m_dir.filePath("debtor.pdf");
        QVERIFY(writeReportPdf(r, pdf));
        const QString text = pdfText(pdf);
        for (const char* s : {"QX DEBTOR REPORT", "Collector: ABC", "Account#", "CustName",
                              "PlacedAmnt", "CollectorID", "Acme Air", "Zero Balance Co",
                              "No Balance Co", "2/5/2005", "Page 1 of 1"})
            QVERIFY2(text.contains(QLatin1String(s)), s);
        // The row regex checks the printed column order: name, account, Com, placed, balance,
        // status, collector.
        QVERIFY(text.contains(
            QRegularExpression("Acme Air\\s+10\\s+QXCOUT07\\s+100\\.10\\s+50\\.20\\s+ACT\\s+ABC")));
        QVERIFY(text.contains(QRegularExpression("Total Balance:\\s+90\\.2\\b")));

        const std::unique_ptr<Recordset> none = reports::run(db.conn(), Kind::LastWorked, "");
        const ReportData l = reports::printed(*none, Kind::LastWorked, "", today);
        // With no collector there is no "Collector:" heading line.
        QVERIFY(l.heading.isEmpty());
        QVERIFY(writeReportPdf(l, m_dir.filePath("last.pdf")));
        const QString last = pdfText(m_dir.filePath("last.pdf"));
        for (const char* s : {"Last Worked", "Placed Amnt", "Cust Name", "Acc #",
                              "Empty Collector Co", "Null Collector Co"})
            QVERIFY2(last.contains(QLatin1String(s)), s);
        // A placement with a zero placed amount stays out of the printed last worked report too.
        QVERIFY(!last.contains("Null Zero Co"));
        QVERIFY(last.contains(QRegularExpression("Total Placed:\\s+79\\.75")));
    }

    void notes_data() { addKinds(); }
    void notes() {
        TH_OPEN_DB(db);
        // The note runs well past 110 characters so it must wrap, and it ends with a CRLF line
        // break that must start a row of its own.
        const QString note = QStringLiteral("Called 2/1, promised payment. ") +
                             QStringLiteral("word ").repeated(60) + QStringLiteral("\r\nLast line");
        db.conn().exec(QStringLiteral("INSERT INTO Account (Account, Company, Collector, Notes) "
                                      "VALUES (?, ?, ?, ?)"),
                       {10, QStringLiteral("O'Brien Cargo"), QStringLiteral("ABC"), note});
        const ReportData r = reports::notesReport(db.conn(), 10, QDate(2005, 2, 5));
        QVERIFY(r.landscape);
        QCOMPARE(r.heading,
                 QStringList({"Collector: ABC", "Account: 10", "Company: O'Brien Cargo"}));
        // One line cannot hold the whole note, so wrapping it gives at least two rows, and the
        // text after the line break adds a third.
        QVERIFY(r.rows.size() >= 3); // a long note on several lines, and the line of its own
        QCOMPARE(r.rows.back(), QStringList{"Last line"});
        QString joined;
        for (const QStringList& row : r.rows) {
            // Each wrapped line is at most 110 characters long.
            QVERIFY(row.front().size() <= 110);
            joined += row.front() + u' ';
        }
        // Joining the lines again gives back the note's words in order, so wrapping neither drops
        // nor adds any word.
        QCOMPARE(joined.simplified(), note.simplified());

        // an account that is not there: a report without lines
        const ReportData missing = reports::notesReport(db.conn(), 99, QDate(2005, 2, 5));
        QVERIFY(missing.rows.empty());
        QVERIFY(missing.heading.contains("Account: 99"));

        // printed straight to the printer, here a PDF file
        const QString pdf =
            m_dir.filePath(QStringLiteral("notes-%1.pdf").arg(int(db.conn().kind())));
        reportPrinter().setOutputFileName(pdf);
        QString error;
        QVERIFY2(printReport(r, &error), qPrintable(error));
        const QString text = pdfText(pdf);
        for (const char* s :
             {"Account Notes", "Collector: ABC", "Account: 10", "Company: O'Brien Cargo",
              "Called 2/1, promised payment.", "Last line"})
            QVERIFY2(text.contains(QLatin1String(s)), s);
    }

    void noPrinter() {
        ReportData r;
        r.title = "Account Notes";
        r.columns = {{"Notes", 1}};
        r.rows = {{"a note"}};
        const QString pdf = m_dir.filePath("never.pdf");
        reportPrinter().setOutputFileName(pdf);
        // A printer with an output file set counts as available.
        QVERIFY(printerAvailable());
        // Forces the availability check to fail, so printReport must refuse to print and report an
        // error.
        setPrinterCheck([](const QPrinter&) { return false; });
        QVERIFY(!printerAvailable());
        QString error;
        QVERIFY(!printReport(r, &error));
        QVERIFY(!error.isEmpty());
        // A refused print must leave no output file behind.
        QVERIFY(!QFile::exists(pdf)); // nothing was printed
        setPrinterCheck({});
        // a PDF printer without a file to write is no printer
        reportPrinter().setOutputFileName(QString());
        // Only a printer in PDF format needs a file name, so the check applies only then.
        if (reportPrinter().outputFormat() == QPrinter::PdfFormat)
            QVERIFY(!printerAvailable());
    }
};

QTEST_MAIN(tst_reports)
#include "tst_reports.moc"
