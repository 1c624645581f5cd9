// The collector report windows as the Reports menu opens them, and the
// printing commands of the Files and Collector menus. Nothing is printed on
// a real printer: the report printer writes a PDF file. With TALLYHAWK_SHOTS
// set to a directory, the windows (and two printed reports, as PDF) are
// saved there.

#include "core/Roles.h"
#include "core/frmCollectorFilter.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "reports/CollectorReports.h"
#include "reports/Placements.h"
#include "reports/frmCollectorReport.h"
#include "support/Accounts.h"
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"
#include "workbench/WorkbenchCore.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// Runs pdftotext with -layout and "-" as the output, so the text comes back on standard output. It
// returns an empty string if the tool takes longer than 30 seconds or exits with a nonzero code,
// so a missing tool makes the later contains() checks fail instead of hanging the test.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads each header caption through the model's DisplayRole in column order, so the list matches
// what the grid shows and can be compared whole with reports::titles().
QStringList gridTitles(const DataGrid* g) {
    QStringList out;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        out << g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// What a report window showed when it was open.
struct Seen {
    QString caption;    // of the chooser's button
    QString title;      // of the report window
    QString collector;  // lblColID
    QString total;      // lblTotals
    QStringList titles; // of the grid
    QStringList cells;  // the third column, or the fifth for Last Worked
    // Set only when a print preview dialog came up during the run, and only if that dialog was
    // modal.
    bool previewed = false;
};

// Builds the data every test here starts from: the five accounts and their collectors, then the
// placements, then a two-line note on account 10. printNotes looks for each line of that note
// separately in the PDF.
void fillWork(Connection& c) {
    fillFiveAccounts(c);
    fillPlacements(c);
    c.exec(QStringLiteral("UPDATE Account SET Notes = ? WHERE Account = 10"),
           {QStringLiteral("Promised a check by Friday.\nCall the controller at noon.")});
}

} // namespace

// Each test with a _data slot runs once per database kind through addKinds. m_dir holds the PDFs
// that the printing tests write, and it is removed together with the test object.
class tst_reportwindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Runs a Reports command; chooses the collector when the chooser shows,
    // reads the report window, previews its print when asked, and goes back.
    Seen runReport(Bench& b, const QString& command, const QString& collector, bool preview,
                   const QString& shotName) {
        // The chose and read flags let each branch of the script act at most once per call. The
        // chooser is answered once, and the report window is read once, then closed.
        Seen seen;
        bool chose = false, read = false;
        // The script handles the modal windows that open while the command runs. The collector
        // chooser opens first, when the command uses one, and the report window follows the click
        // on cmdFilter. For Last Worked, which passes no collector, only the second branch is
        // needed.
        OnModal script([&](QWidget* m) {
            if (auto* f = qobject_cast<frmCollectorFilter*>(m); f && !chose) {
                chose = true;
                seen.caption = f->cmdFilter->text();
                // The collector is picked by its shown text. If findText finds no match it returns
                // -1, which leaves the combo box with nothing selected.
                f->cboSelectOne->setCurrentIndex(f->cboSelectOne->findText(collector));
                f->cmdFilter->click();
            } else if (auto* r = qobject_cast<frmCollectorReport*>(m); r && !read) {
                read = true;
                seen.title = r->windowTitle();
                seen.collector = r->lblColID->text();
                seen.total = r->lblTotals->text();
                seen.titles = gridTitles(r->grdDataGrid);
                // Last Worked has its account in the fifth column (index 4), and the other reports
                // have it in the third (index 2). Sorting the cells afterwards makes the
                // comparisons independent of row order.
                const int column = command == u"mnuLastworked" ? 4 : 2;
                for (int row = 0; row < r->grdDataGrid->model()->rowCount(); ++row)
                    seen.cells << r->grdDataGrid->model()->index(row, column).data().toString();
                seen.cells.sort();
                QTest::qWait(50); // laid out before the picture
                shot(r, shotName);
                if (preview) {
                    // a preview that never opens leaves this waiting: it
                    // must then leave later previews alone
                    auto alive = std::make_shared<bool>(true);
                    auto previewed = std::make_shared<bool>(false);
                    whenModalOf<QPrintPreviewDialog>([alive, previewed](QPrintPreviewDialog* d) {
                        if (!*alive)
                            return;
                        *previewed = d->isModal();
                        d->reject();
                    });
                    // The hook rejects the preview, so the trigger comes back. When no preview
                    // opens, as in failedQuery, previewed stays false.
                    r->findChild<QAction*>(QStringLiteral("mnuPrint"))->trigger();
                    *alive = false;
                    seen.previewed = *previewed;
                }
                // Clicking cmdBack closes the report window. balanceAndDebtor then checks that no
                // frmCollectorReport is left on the workbench.
                r->cmdBack->click();
            }
        });
        // By the time trigger returns, the modal chain has run, so seen is complete.
        b.w.action(command)->trigger();
        return seen;
    }

private slots:
    // Resets the printer check and clears the report printer's output file, so one test's printer
    // setup never reaches the next.
    void cleanup() {
        setPrinterCheck({});
        reportPrinter().setOutputFileName(QString());
    }

    void balanceAndDebtor_data() { addKinds(); }
    // Runs three reports in a row on one workbench. The first is the balance report for ABC, which
    // lists only account 10 and totals 50.2, and which is also previewed. The second is the debtor
    // report for ABC. The third is the balance report again for XYZ, to show the chooser's pick
    // decides the rows.
    void balanceAndDebtor() {
        TH_OPEN_DB(db);
        fillWork(db.conn());
        useWorkDir(db);
        Bench b(roles::Collector);
        QVERIFY(b.load());

        const Seen balance = runReport(b, QStringLiteral("mniBalanceReport"), QStringLiteral("ABC"),
                                       true, QStringLiteral("frmBalanceReport"));
        QCOMPARE(balance.caption, QStringLiteral("Show Report"));
        QCOMPARE(balance.title, QStringLiteral("BALANCE REPORT"));
        QCOMPARE(balance.collector, QStringLiteral("ABC"));
        QCOMPARE(balance.titles, reports::titles(reports::Kind::Balance));
        QCOMPARE(balance.cells, QStringList{"10"});
        QCOMPARE(balance.total, QStringLiteral("Total Balance:  50.2"));
        QVERIFY(balance.previewed);
        QVERIFY(!b.w.findChild<frmCollectorReport*>()); // closed with "&Back"

        const Seen debtor = runReport(b, QStringLiteral("mniDebtorReport"), QStringLiteral("ABC"),
                                      false, QStringLiteral("frmDebtorReport"));
        QCOMPARE(debtor.caption, QStringLiteral("Show Report"));
        QCOMPARE(debtor.title, QStringLiteral("QX DEBTOR REPORT"));
        QCOMPARE(debtor.cells, QStringList({"10", "13", "14", "15"}));
        QCOMPARE(debtor.total, QStringLiteral("Total Balance:  90.2"));

        // another collector: the chooser's choice is the one reported
        const Seen xyz = runReport(b, QStringLiteral("mniBalanceReport"), QStringLiteral("XYZ"),
                                   false, QStringLiteral("frmBalanceReport-XYZ"));
        QCOMPARE(xyz.collector, QStringLiteral("XYZ"));
        QCOMPARE(xyz.cells, QStringList{"50"});
        QCOMPARE(xyz.total, QStringLiteral("Total Balance:  999.99"));
        QVERIFY(b.prompt.messages.empty());

        // Only when TALLYHAWK_SHOTS is set: runs the debtor query directly and renders the printed
        // form with a fixed date, so the saved PDF stays the same from run to run.
        if (!qEnvironmentVariableIsEmpty("TALLYHAWK_SHOTS")) {
            const std::unique_ptr<Recordset> rs =
                reports::run(db.conn(), reports::Kind::Debtor, QStringLiteral("ABC"));
            writeReportPdf(reports::printed(*rs, reports::Kind::Debtor, QStringLiteral("ABC"),
                                            QDate(2005, 2, 5)),
                           qEnvironmentVariable("TALLYHAWK_SHOTS") + "/debtor-report.pdf");
        }
    }

    void lastWorked_data() { addKinds(); }
    // Last Worked has no chooser: the report follows the collector of the account on screen.
    // Account 10 gives ABC's placements 10, 13 and 15, and account 50, which has no collector,
    // gives the placements that have no collector.
    void lastWorked() {
        TH_OPEN_DB(db);
        fillWork(db.conn());
        useWorkDir(db);
        Bench b(roles::Collector);
        QVERIFY(b.load());

        b.app.core().showAccount(10, false);
        const Seen abc = runReport(b, QStringLiteral("mnuLastworked"), QString(), false,
                                   QStringLiteral("frmLastWorked"));
        QCOMPARE(abc.title, QStringLiteral("Last Worked"));
        QCOMPARE(abc.titles, reports::titles(reports::Kind::LastWorked));
        QCOMPARE(abc.cells, QStringList({"10", "13", "15"}));
        QCOMPARE(abc.total, QStringLiteral("Total Placed:  405.1"));

        // an account without a collector: the placements without one
        b.app.core().showAccount(50, false);
        // Confirms the workbench really moved to account 50 before the report runs, so the second
        // result comes from that account.
        QCOMPARE(b.app.core().account(), std::optional<qlonglong>(50));
        const Seen none = runReport(b, QStringLiteral("mnuLastworked"), QString(), false,
                                    QStringLiteral("frmLastWorked-nocollector"));
        QCOMPARE(none.cells, QStringList({"30", "31"}));
        QCOMPARE(none.total, QStringLiteral("Total Placed:  79.75"));
        QVERIFY(b.prompt.messages.empty());

        if (!qEnvironmentVariableIsEmpty("TALLYHAWK_SHOTS")) {
            const std::unique_ptr<Recordset> rs =
                reports::run(db.conn(), reports::Kind::LastWorked, QStringLiteral("ABC"));
            writeReportPdf(reports::printed(*rs, reports::Kind::LastWorked, QStringLiteral("ABC"),
                                            QDate(2005, 2, 5)),
                           qEnvironmentVariable("TALLYHAWK_SHOTS") + "/last-worked-report.pdf");
        }
    }

    // A report whose query fails says so, and shows no rows.
    void failedQuery_data() { addKinds(); }
    void failedQuery() {
        TH_OPEN_DB(db);
        fillWork(db.conn());
        useWorkDir(db);
        Bench b(roles::Collector);
        QVERIFY(b.load());
        // Drops CONTACT1 through the session's own connection after the workbench has loaded, so
        // only the report's query fails. The test expects one message titled like the report and
        // naming the table, an empty grid, a bare "Total:" and no preview.
        b.app.session().connection->exec(QStringLiteral("DROP TABLE CONTACT1"));
        const Seen seen = runReport(b, QStringLiteral("mniBalanceReport"), QStringLiteral("ABC"),
                                    true, QString());
        QCOMPARE(seen.title, QStringLiteral("BALANCE REPORT"));
        QVERIFY(seen.cells.isEmpty());
        QCOMPARE(seen.total, QStringLiteral("Total:"));
        QVERIFY(!seen.previewed); // no report without the rows
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        QCOMPARE(b.prompt.messages[0].title, QStringLiteral("BALANCE REPORT"));
        QVERIFY(b.prompt.messages[0].text.contains("CONTACT1", Qt::CaseInsensitive));
    }

    void printNotes_data() { addKinds(); }
    // Runs both notes commands on account 10, each printing to its own PDF. The database kind's
    // number in the file name keeps the sqlite and postgres rows apart. Each run should give one
    // information message and end with busyDepth back at 0.
    void printNotes() {
        TH_OPEN_DB(db);
        fillWork(db.conn());
        useWorkDir(db);
        Bench b(roles::Collector);
        QVERIFY(b.load());
        b.app.core().showAccount(10, false);

        for (const char* command : {"mnuPrintNotes", "mnuCollectorPrintNotes"}) {
            const QString pdf = m_dir.filePath(
                QStringLiteral("%1-%2.pdf").arg(QLatin1String(command)).arg(int(db.conn().kind())));
            reportPrinter().setOutputFileName(pdf);
            b.prompt.clear();
            b.w.action(QLatin1String(command))->trigger();
            QCOMPARE(b.prompt.messages.size(), size_t(1));
            QCOMPARE(b.prompt.last(), QStringLiteral("Report was sent to the printer..."));
            QCOMPARE(b.prompt.messages[0].title, QStringLiteral("Printing the report..."));
            QCOMPARE(b.prompt.messages[0].icon, Prompt::Icon::Information);
            QCOMPARE(b.prompt.busyDepth, 0);
            const QString text = pdfText(pdf);
            for (const char* s :
                 {"Account Notes", "Collector: ABC", "Account: 10", "Company: Acme Air",
                  "Promised a check by Friday.", "Call the controller at noon."})
                QVERIFY2(text.contains(QLatin1String(s)), s);
            if (!qEnvironmentVariableIsEmpty("TALLYHAWK_SHOTS"))
                QFile::copy(pdf, qEnvironmentVariable("TALLYHAWK_SHOTS") + "/notes-report.pdf");
        }

        // no printer: a clear message, and nothing printed
        const QString never = m_dir.filePath("never.pdf");
        reportPrinter().setOutputFileName(never);
        // A printer check that always answers false acts as a machine with no printer. The command
        // must warn, and the output file must never be created.
        setPrinterCheck([](const QPrinter&) { return false; });
        b.prompt.clear();
        b.w.action(QStringLiteral("mnuPrintNotes"))->trigger();
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        QVERIFY(b.prompt.last().startsWith("The notes cannot be printed: No printer"));
        QCOMPARE(b.prompt.messages[0].icon, Prompt::Icon::Warning);
        QVERIFY(!QFile::exists(never));
    }

    // Page set-up, the workbench's image, the notes in a print preview.
    void printing() {
        // Runs on SQLite only, because this test has no _data slot and so no database kinds.
        TestDb db(DbKind::Sqlite);
        QVERIFY(db.ok());
        fillWork(db.conn());
        useWorkDir(db);
        Bench b(roles::Collector);
        QVERIFY(b.load());
        b.app.core().showAccount(10, false);

        // page set-up: cancelled, the printer stays as it was
        QPrinter& printer = reportPrinter();
        // The layout is saved before the dialog, so it can be compared with isEquivalentTo once
        // the page set-up is cancelled.
        const QPageLayout before = printer.pageLayout();
        QString title;
        whenModalOf<QPageSetupDialog>([&](QPageSetupDialog* d) {
            title = d->windowTitle();
            d->reject();
        });
        b.w.action(QStringLiteral("mnuPageSetup"))->trigger();
        QCOMPARE(title, QStringLiteral("Page Setup"));
        QVERIFY(printer.pageLayout().isEquivalentTo(before));

        // "&Print...": the window's image on one page of the current printer,
        // at once: no dialog comes up
        const QString image = m_dir.filePath("workbench.pdf");
        printer.setOutputFileName(image);
        bool asked = false;
        {
            // Any modal window that does show sets asked and is closed, so a dialog cannot hang
            // the test. asked must stay false, because Print uses the current printer directly.
            // qWait gives queued work time to run while the script is still in place.
            OnModal script([&](QWidget* d) {
                asked = true;
                d->close();
            });
            b.w.action(QStringLiteral("mnuPrint"))->trigger();
            QTest::qWait(50);
        }
        QVERIFY(!asked);
        QVERIFY(QFile::exists(image));
        QVERIFY(QFileInfo(image).size() > 10000); // a picture, not an empty page
        QVERIFY(b.prompt.messages.empty());
        // no printer: said so, nothing printed
        QVERIFY(QFile::remove(image));
        setPrinterCheck([](const QPrinter&) { return false; });
        b.w.action(QStringLiteral("mnuPrint"))->trigger();
        // The check is reset at once, so the preview below has a printer again.
        setPrinterCheck({});
        QCOMPARE(b.prompt.texts(), QStringList{"No printer is available."});
        QVERIFY(!QFile::exists(image));
        b.prompt.clear();

        // "Print Pre&view": the notes report in the preview
        int pages = -1;
        whenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* d) {
            // pageCount is read from the preview widget: one account's notes are expected to fill
            // exactly one page.
            pages = d->findChild<QPrintPreviewWidget*>()->pageCount();
            shot(d, QStringLiteral("notes-preview"));
            d->reject();
        });
        b.w.action(QStringLiteral("mnuPrintPreview"))->trigger();
        QCOMPARE(b.prompt.texts(), QStringList());
        QCOMPARE(pages, 1);
    }
};

// QTEST_MAIN creates the application and runs each private slot. The .moc include is needed
// because this Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_reportwindows)
#include "tst_reportwindows.moc"
