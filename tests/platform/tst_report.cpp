// Reports laid out on pages: written as PDF and read back as text with
// poppler's pdftotext, and shown in the print preview.

#include "platform/report/Report.h"
#include "support/Modal.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace th;

namespace {

// The paid history of an account, as its window hands it to the report.
ReportData paidHistory(int rows) {
    ReportData r;
    r.title = "Paid History";
    r.heading = QStringList{"Account: 1234", "Name: Jane Roe"};
    r.columns = {{"Paid On", 2}, {"Invoice", 3}, {"Amount", 2, Qt::AlignRight}};
    for (int i = 1; i <= rows; ++i)
        r.rows.push_back({QString("2/%1/2026").arg(i % 28 + 1),
                          QString("INV-%1").arg(i, 5, 10, QChar('0')),
                          i % 2 ? "10.25" : "1234.50"});
    r.footer = QStringList{"Total: 31.75"};
    r.printed = QDate(2026, 3, 5);
    return r;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page, in its layout.
QStringList pagesOf(const QString& pdf) {
    QStringList pages = run("pdftotext", {"-layout", pdf, "-"}).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // pdftotext ends every page with a form feed
    return pages;
}

QString pdfInfo(const QString& pdf, const QString& key) {
    const QRegularExpression re(QString("^%1:\\s*(.*)$").arg(key),
                                QRegularExpression::MultilineOption);
    return re.match(run("pdfinfo", {pdf})).captured(1).trimmed();
}

// The invoice numbers of the rows on a page, in their order.
QStringList invoicesOn(const QString& page) {
    QStringList found;
    for (const auto& m : QRegularExpression("INV-\\d{5}").globalMatch(page))
        found.append(m.captured());
    return found;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes the report; the text of its pages.
    QStringList written(const ReportData& r, const QString& name = "report.pdf") {
        const QString path = m_dir.filePath(name);
        QString error;
        if (!writeReportPdf(r, path, &error)) {
            qWarning() << error;
            return {};
        }
        return pagesOf(path);
    }

private slots:
    void contents() {
        ReportData r = paidHistory(2);
        r.rows.push_back({"2/9/2026", QString("INV-LONG ") + QString("X").repeated(400), "7.00"});
        const QStringList pages = written(r);
        QCOMPARE(pages.size(), 1);
        const QString& text = pages[0];
        for (const char* s :
             {"Paid History", "Account: 1234", "Name: Jane Roe", "Paid On", "Invoice", "Amount",
              "INV-00001", "INV-00002", "2/3/2026", "Total: 31.75", "3/5/2026", "Page 1 of 1"})
            QVERIFY2(text.contains(s), s);
        // a cell too wide for its column is cut short with an ellipsis and
        // stays out of the next column
        QVERIFY(text.contains(QString("INV-LONG XXX")));
        QVERIFY(!text.contains(QString("X").repeated(400)));
        QVERIFY(text.contains(QString("X…")));
        QVERIFY(text.contains(QRegularExpression("X…\\s+7\\.00")));
        // the amounts and their title end at the same place
        const QStringList lines = text.split('\n');
        auto endOf = [&](const QString& s) {
            for (const QString& line : lines)
                if (line.contains(s))
                    return int(line.indexOf(s) + s.size());
            return -1;
        };
        QVERIFY(endOf("10.25") > 0);
        QCOMPARE(endOf("1234.50"), endOf("10.25"));
        QVERIFY(std::abs(endOf("Amount") - endOf("10.25")) <= 1); // bold is wider: pdftotext rounds
    }

    void pages() {
        const int rows = 90; // about 35 rows to a landscape page
        const ReportData r = paidHistory(rows);
        const QStringList pages = written(r);
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pdfInfo(m_dir.filePath("report.pdf"), "Pages"), QString("3"));
        QStringList invoices;
        for (int i = 0; i < 3; ++i) {
            const QString& page = pages[i];
            QVERIFY(page.contains(QString("Page %1 of 3").arg(i + 1)));
            QVERIFY(page.contains("Paid History"));
            QVERIFY(page.contains(QRegularExpression("Paid On\\s+Invoice\\s+Amount")));
            QCOMPARE(page.contains("Account: 1234"), i == 0);
            QCOMPARE(page.contains("Total: 31.75"), i == 2);
            QVERIFY(page.contains("3/5/2026"));
            invoices += invoicesOn(page);
        }
        // every row once, in order, each on one line of its own
        QCOMPARE(invoices.size(), rows);
        for (int i = 0; i < rows; ++i)
            QCOMPARE(invoices[i], QString("INV-%1").arg(i + 1, 5, 10, QChar('0')));
        for (const QString& page : pages)
            QCOMPARE(page.count(QRegularExpression(
                         "\\d+/\\d+/2026\\s+INV-\\d{5}\\s+(10\\.25|1234\\.50)\\n")),
                     invoicesOn(page).size());

        // pages filled to the last line leave the footer a page of its own,
        // under the column titles, and the count includes it
        const int full = int(invoicesOn(pages[0]).size() + invoicesOn(pages[1]).size());
        const QStringList two = written(paidHistory(full), "full.pdf");
        QCOMPARE(two.size(), 3);
        QCOMPARE(invoicesOn(two[2]).size(), 0);
        QVERIFY(two[2].contains("Total: 31.75"));
        QVERIFY(two[2].contains("Amount"));
        QVERIFY(two[2].contains("Page 3 of 3"));
        QVERIFY(!two[1].contains("Total"));
    }

    void orientation_data() {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("landscape") << true;
        QTest::newRow("portrait") << false;
    }
    void orientation() {
        QFETCH(bool, landscape);
        ReportData r = paidHistory(3);
        r.landscape = landscape;
        const QString path = m_dir.filePath("oriented.pdf");
        QVERIFY(writeReportPdf(r, path));
        // "612 x 792 pts (letter)"
        const QRegularExpressionMatch m =
            QRegularExpression("^(\\d+(?:\\.\\d+)?) x (\\d+(?:\\.\\d+)?) pts")
                .match(pdfInfo(path, "Page size"));
        QVERIFY(m.hasMatch());
        const double width = m.captured(1).toDouble(), height = m.captured(2).toDouble();
        QCOMPARE(qRound(std::max(width, height)), 792);
        QCOMPARE(qRound(std::min(width, height)), 612);
        QCOMPARE(width > height, landscape);
    }

    void emptyReport() {
        ReportData r = paidHistory(0);
        r.footer = QStringList{"Total: 0.00"};
        r.printed = QDate();
        const QStringList pages = written(r);
        QCOMPARE(pages.size(), 1);
        for (const char* s :
             {"Paid History", "Account: 1234", "Amount", "Total: 0.00", "Page 1 of 1"})
            QVERIFY2(pages[0].contains(s), s);
        QVERIFY(!pages[0].contains("2026")); // no date was given
    }

    void unwritablePath_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing directory") << "missing/report.pdf";
        QTest::newRow("a directory") << "";
    }
    void unwritablePath() {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        QString error;
        QVERIFY(!writeReportPdf(paidHistory(1), path, &error));
        QVERIFY(error.contains("cannot be written"));
        QVERIFY(!error.contains("\n"));
        QVERIFY(error.contains(QDir::toNativeSeparators(path)));
        QVERIFY(!writeReportPdf(paidHistory(1), path)); // without an error text
    }

    void preview() {
        QWidget parent;
        parent.show();
        int pageCount = -1;
        bool landscape = false;
        bool modal = false;
        test::whenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
            modal = dialog->isModal() && dialog->parentWidget() == &parent;
            auto* view = dialog->findChild<QPrintPreviewWidget*>();
            pageCount = view ? view->pageCount() : -1;
            landscape = view && view->orientation() == QPageLayout::Landscape;
            dialog->reject();
        });
        previewReport(paidHistory(90), &parent);
        QVERIFY(modal);
        QCOMPARE(pageCount, 3); // the report was painted on the preview's pages
        QVERIFY(landscape);
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
