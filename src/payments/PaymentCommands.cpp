#include "payments/PaymentCommands.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "payments/FrmMakePayment.h"
#include "payments/FrmShowViewer.h"
#include "payments/frmFindAccount.h"
#include "payments/frmShowPaid.h"
#include "platform/Prompt.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QLineEdit>
#include <QWidget>

namespace th {

namespace {

// A modeless window of the workbench: the one open is brought forward.
template <typename W> W* raised(Workspace& ws) {
    W* w = ws.window->findChild<W*>();
    if (w) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

void showViewer(Workspace& ws) {
    if (auto* w = raised<FrmShowViewer>(ws)) {
        w->txtAccount->setText(ws.core.accountText());
        return;
    }
    auto* w = new FrmShowViewer(ws.session.DBConnection, ws.core.accountText(), ws.window);
    w->setWindowFlag(Qt::Window);
    w->show();
}

void showPaid(Workspace& ws) {
    frmShowPaid w(ws.session.DBConnection, ws.core.accountText(), ws.window);
    w.exec();
}

void showInvoiceList(Workspace& ws) {
    if (raised<frmFindAccount>(ws))
        return;
    auto* w = new frmFindAccount(ws.session.DBConnection, ws.core.accountText(), ws.window);
    w->show();
}

void showPaymentScreen(Workspace& ws) {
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
    const auto run = [&ws](void (*f)(Workspace&)) { return [&ws, f] { f(ws); }; };
    const QString none;
    r.addButton(QStringLiteral("cmdViewer"), QString(), QStringLiteral("Invoices"), none,
                run(&showViewer));
    r.addButton(QStringLiteral("cmdPayments"), QString(), QStringLiteral("Payments"), none,
                run(&showPaid));
    r.addItem(QStringLiteral("mniInvoiceList"), QString(), QStringLiteral("Account &Invoice List"),
              none, run(&showInvoiceList));
    r.addItem(QStringLiteral("mniPaymentScreen"), QString(), QStringLiteral("&Payment Screen"),
              roles::BookKeeper, run(&showPaymentScreen));
}

} // namespace th
