/*
 * Registers the report and print commands and carries them out against the workspace. The balance
 * and debtor reports ask for a collector through the chooser and read on the session's connection.
 * Last Worked takes the current account's collector and logs on to a connection that its window
 * then owns. Print Notes and Print Preview share one builder of the notes report. Page Set-up
 * changes the shared report printer that Print uses for the window image.
 */
#include "reports/ReportCommands.h"
#include "reports/ReportIds.h"

#include "core/Commands.h"
#include "core/Session.h"
#include "core/frmCollectorFilter.h"
#include "platform/db/Logon.h"
#include "platform/format/Clock.h"
#include "platform/report/Report.h"
#include "platform/ui/Prompt.h"
#include "reports/CollectorReports.h"
#include "reports/frmCollectorReport.h"
#include "workbench/AccountLists.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QPageSetupDialog>
#include <QPrinter>

#include <optional>

namespace th {

namespace {

// The collector chooser in its report mode; the collector chosen, or nothing.
std::optional<QString> chooseCollector(Workspace& ws) {
    QStringList collectors;
    // If the collector list fails to load, the error is shown but the chooser still opens, with no
    // collectors to pick from.
    try {
        collectors = AccountLists(ws.session.dialect()).collectors(ws.core.connection());
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
    frmCollectorFilter f(collectors, ws.window);
    f.setButtonCaption(QStringLiteral("Show Report"));
    if (f.exec() != QDialog::Accepted)
        return std::nullopt;
    return f.result()->collector;
}

void balanceReport(Workspace& ws, reports::Kind kind) {
    const std::optional<QString> collector = chooseCollector(ws);
    if (!collector)
        return;
    Connection* c = ws.session.connection.get();
    // Without a session connection the report is skipped with no message, after the collector was
    // already chosen.
    if (!c)
        return;
    if (kind == reports::Kind::Balance) {
        frmBalanceReport w(*c, *collector, ws.window);
        w.exec();
    } else {
        frmDebtorReport w(*c, *collector, ws.window);
        w.exec();
    }
}

void lastWorked(Workspace& ws) {
    // the current account's collector, as its field shows it
    const Recordset* accounts = ws.core.accounts();
    QString collector;
    // With no current account the collector stays empty, and the window then lists the placements
    // that have no collector.
    if (accounts && accounts->hasCurrent())
        collector = accounts->value(QStringLiteral("Collector")).toString().trimmed();
    std::unique_ptr<Connection> own;
    try {
        own = openWithLogon(ws.session.DBConnection);
    } catch (const DbError& e) {
        prompt().message(e.message(), QStringLiteral("Last Worked"), Prompt::Icon::Critical);
        return;
    }
    if (!own)
        return; // the log-on was declined
    // The window takes the connection and keeps it for its lifetime.
    frmLastWorked w(std::move(own), collector, ws.window);
    w.exec();
}

// The notes report of the current account; nullopt after a message when it
// cannot be made.
std::optional<ReportData> notesReport(Workspace& ws) {
    // Without a current account number, both print and preview stop here after a warning.
    const std::optional<qlonglong> account = ws.core.account();
    if (!account) {
        prompt().message(QStringLiteral("There is no account to print the notes of."),
                         QStringLiteral("Printing the report..."), Prompt::Icon::Warning);
        return std::nullopt;
    }
    try {
        // The busy cursor lives only inside the try block, so it is gone before any error message
        // appears.
        BusyCursor busy;
        return reports::notesReport(ws.core.connection(), *account, clock().today());
    } catch (const DbError& e) {
        prompt().message(e.message(), QStringLiteral("Printing the report..."),
                         Prompt::Icon::Critical);
        return std::nullopt;
    }
}

void printNotes(Workspace& ws) {
    const std::optional<ReportData> report = notesReport(ws);
    if (!report)
        return;
    QString error;
    if (!printReport(*report, &error)) {
        prompt().message(QStringLiteral("The notes cannot be printed: %1").arg(error),
                         QStringLiteral("Printing the report..."), Prompt::Icon::Warning);
        return;
    }
    prompt().message(QStringLiteral("Report was sent to the printer..."),
                     QStringLiteral("Printing the report..."), Prompt::Icon::Information);
}

void previewNotes(Workspace& ws) {
    if (const std::optional<ReportData> report = notesReport(ws))
        previewReport(*report, ws.window);
}

void pageSetup(Workspace& ws) {
    QPageSetupDialog dialog(&reportPrinter(), ws.window);
    dialog.setWindowTitle(QStringLiteral("Page Setup"));
    dialog.exec(); // cancelled: the printer stays as it was
}

// The workbench's image, straight to the current printer (as "Page
// Set&up..." left it).
void printWindow(Workspace& ws) {
    // Checks run in order: no printer, then a failed print. printWindowImage runs only when a
    // printer is available, and an empty result means success, so nothing is shown.
    const QString refused = !printerAvailable() ? QStringLiteral("No printer is available.")
                            : !printWindowImage(ws.window, reportPrinter())
                                ? QStringLiteral("The window could not be printed.")
                                : QString();
    if (!refused.isEmpty())
        prompt().message(refused, QStringLiteral("Print"), Prompt::Icon::Warning);
}

} // namespace

// Each action captures the workspace by reference, so the workspace must outlive the registry. The
// three reports require needs::NotEditing; the print commands require needs::Nothing.
void registerReportCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const QString everyone;
    namespace cmd = reports::cmd;
    using namespace groups;
    r.addItem(cmd::BalanceReport, ReportsCollector, QStringLiteral("&Balance Report"), everyone,
              needs::NotEditing, [&ws] { balanceReport(ws, reports::Kind::Balance); });
    r.addItem(cmd::DebtorReport, ReportsCollector, QStringLiteral("&Debtor Report"), everyone,
              needs::NotEditing, [&ws] { balanceReport(ws, reports::Kind::Debtor); });
    r.addItem(cmd::LastWorked, ReportsCollector, QStringLiteral("&Last Worked"), everyone,
              needs::NotEditing, [&ws] { lastWorked(ws); });
    r.addItem(cmd::PageSetup, FilesPrint, QStringLiteral("Page Set&up..."), everyone,
              needs::Nothing, [&ws] { pageSetup(ws); });
    r.addItem(cmd::Print, FilesPrint, QStringLiteral("&Print..."), everyone, needs::Nothing,
              [&ws] { printWindow(ws); });
    r.addItem(cmd::PrintNotes, FilesPrint, QStringLiteral("Print &Notes"), everyone, needs::Nothing,
              [&ws] { printNotes(ws); });
    // Print Preview previews the notes report, not the window image that Print sends.
    r.addItem(cmd::PrintPreview, FilesPrint, QStringLiteral("Print Pre&view"), everyone,
              needs::Nothing, [&ws] { previewNotes(ws); });
    // A second command id, on the Collector menu, that runs the same printNotes as Print Notes.
    r.addItem(cmd::CollectorPrintNotes, CollectorPrint, QStringLiteral("Print&Notes"), everyone,
              needs::Nothing, [&ws] { printNotes(ws); });
}

} // namespace th
