/*
 * Registers the four payment commands with the workbench and opens their windows. The invoice
 * viewer and the invoice list stay as one open window each: a second request finds the open one
 * among the workbench window's children, raises it and gives it the current account. A newly made
 * one is connected to the workbench's accountChanged so it follows later accounts. The paid
 * history runs as a modal dialog. The payment screen opens only when the session has a connection,
 * and a DbError thrown while it is built is shown in a message.
 */
#include "payments/PaymentCommands.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "payments/FrmMakePayment.h"
#include "payments/FrmShowViewer.h"
#include "payments/PaymentIds.h"
#include "payments/frmFindAccount.h"
#include "payments/frmShowPaid.h"
#include "platform/ui/Prompt.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QLineEdit>
#include <QWidget>

namespace th {

namespace {

// A modeless window of the workbench: the one open is brought forward.
template <typename W> W* raised(Workspace& ws) {
    // findChild searches the workbench window's children recursively and returns the first of type
    // W, or null when none is open.
    W* w = ws.window->findChild<W*>();
    if (w) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

// An open window of the account's lines follows the workbench to each
// account it shows.
template <typename W> void followAccount(Workspace& ws, W* w, void (*show)(W*, const QString&)) {
    // last holds the account text from connect time and is updated on each real change, so a
    // change of values within the same account does not reload the window. Because w is the
    // context object, the connection goes away with the window.
    QObject::connect(&ws.core, &WorkbenchCore::accountChanged, w,
                     [&ws, w, show, last = ws.core.accountText()]() mutable {
                         const QString now = ws.core.accountText();
                         if (now == last)
                             return; // new values of the same account
                         last = now;
                         show(w, now);
                     });
}

void viewerAccount(FrmShowViewer* w, const QString& account) {
    w->setAccount(account);
    // Unlike a raised viewer, which only gets the account, a following viewer searches at once.
    w->FindRecords(payments::SearchMode::Account);
}

void invoiceListAccount(frmFindAccount* w, const QString& account) {
    w->setAccount(account);
}

void showViewer(Workspace& ws) {
    if (auto* w = raised<FrmShowViewer>(ws)) {
        w->setAccount(ws.core.accountText());
        return;
    }
    // The viewer gets the connection text rather than the session's connection. Qt::Window makes
    // it a top-level window while the workbench window still parents it.
    auto* w = new FrmShowViewer(ws.session.DBConnection, ws.core.accountText(), ws.window);
    w->setWindowFlag(Qt::Window);
    followAccount(ws, w, &viewerAccount);
    w->show();
}

void showPaid(Workspace& ws) {
    frmShowPaid w(ws.session.DBConnection, ws.core.accountText(), ws.window);
    w.exec();
}

void showInvoiceList(Workspace& ws) {
    if (auto* w = raised<frmFindAccount>(ws)) {
        w->setAccount(ws.core.accountText());
        return;
    }
    auto* w = new frmFindAccount(ws.session.DBConnection, ws.core.accountText(), ws.window);
    followAccount(ws, w, &invoiceListAccount);
    w->show();
}

void showPaymentScreen(Workspace& ws) {
    // An already open screen, or a session with no connection, ends the command; the screen takes
    // the live connection by reference.
    if (raised<FrmMakePayment>(ws) || !ws.session.connection)
        return;
    FrmMakePayment* w = nullptr;
    try {
        w = new FrmMakePayment(*ws.session.connection, ws.session.workDir, ws.session.DBDirectory,
                               ws.window);
    } catch (const DbError& e) {
        prompt().message(e.message(), QStringLiteral("Aerovell Payment Screen"),
                         Prompt::Icon::Critical);
        return;
    }
    w->setWindowFlag(Qt::Window);
    w->show();
}

} // namespace

void registerPaymentCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    // run turns a free function into a callable with no arguments that captures the workspace by
    // reference.
    const auto run = [&ws](void (*f)(Workspace&)) { return [&ws, f] { f(ws); }; };
    // The empty role text named everyone goes to three commands; only the payment screen takes
    // roles::BookKeeper.
    const QString everyone;
    namespace cmd = payments::cmd;
    r.addButton(cmd::PaidHistory, groups::ButtonsPayments, QStringLiteral("Payments"), everyone,
                needs::Nothing, run(&showPaid));
    r.addButton(cmd::Viewer, groups::ButtonsPayments, QStringLiteral("Invoices"), everyone,
                needs::Nothing, run(&showViewer));
    r.addItem(cmd::InvoiceList, groups::CollectorInvoices, QStringLiteral("Account &Invoice List"),
              everyone, needs::Nothing, run(&showInvoiceList));
    r.addItem(cmd::PaymentScreen, groups::BookKeeperPayments, QStringLiteral("&Payment Screen"),
              roles::BookKeeper, needs::Nothing, run(&showPaymentScreen));
}

} // namespace th
