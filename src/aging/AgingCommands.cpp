#include "aging/AgingCommands.h"
#include "aging/AgingIds.h"
#include "aging/AgingPass.h"
#include "aging/frmShowAdjustments.h"
#include "aging/frmShowAging.h"
#include "core/AccountFields.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "messaging/MessagingIds.h"
#include "platform/format/Clock.h"
#include "platform/ui/Prompt.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace th {

namespace {

// While the pass runs it lets window events through (the workbench
// repaints); what the user does on the workbench meanwhile is refused with a
// beep, so that the account aged stays the account shown.
class HeldInput : public QObject {
public:
    explicit HeldInput(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~HeldInput() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Shortcut: // menus' and buttons' keys reach their actions
            prompt().beep();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            break;
        default:
            return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !m_window || w->window() != m_window)
            return false;
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)
            prompt().beep();
        return true;
    }

private:
    QPointer<QWidget> m_window;
};

// The aging pass of the current account, then the aging window over its
// tables. The account is taken once, before the pass. A failure of the pass
// shows the database's message and opens no window.
void runAging(Workspace& ws, aging::Pass pass) {
    const std::optional<qlonglong> account = ws.core.account();
    if (!ws.session.connection || !account) {
        prompt().beep();
        return;
    }
    const QString number = ws.core.text(Field::Account);
    const QString name = ws.core.text(Field::Company);
    Connection& c = *ws.session.connection;
    aging::Containers containers = aging::Containers::OfAccount;
    try {
        BusyCursor busy;
        HeldInput held(ws.window);
        aging::PassHooks hooks;
        hooks.between = [] { QCoreApplication::processEvents(); };
        hooks.pause = [](double seconds) { clock().delay(seconds); };
        containers = aging::runPass(c, *account, clock().today(), pass, hooks);
    } catch (const DbError& e) {
        prompt().message(e.message(), QStringLiteral("Invoice Aging"), Prompt::Icon::Critical);
        return;
    }
    frmShowAging w(c, ws.window);
    w.setAccount(number, name);
    if (pass == aging::Pass::InvoicesOnly)
        w.setContainers(containers);
    // the letter is the mail subsystem's, when it is linked
    if (const Command* compose = ws.commands.find(messaging::cmd::ComposeLetter);
        compose && compose->handler)
        w.composeLetter = [&ws] { ws.commands.run(messaging::cmd::ComposeLetter); };
    w.exec();
}

void showAdjustments(Workspace& ws) {
    frmShowAdjustments w(*ws.session.connection, ws.window);
    w.exec();
}

} // namespace

void registerAgingCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const QString everyone;
    const QString admin = roles::Administrator;
    namespace cmd = aging::cmd;
    const auto full = [&ws] { runAging(ws, aging::Pass::Full); };
    r.addButton(cmd::Aging, groups::ButtonsAging, QStringLiteral("Aging"), everyone, needs::Nothing,
                full);
    r.addItem(cmd::AgingReport, groups::ReportsAging, QStringLiteral("&Aging Report"), everyone,
              needs::Nothing, full);
    // the options of the client's whole aging: their work is still to be built
    r.addItem(cmd::RunOptions, groups::AgingOptions, QStringLiteral("Run &Options"), admin,
              needs::Nothing);
    r.addItem(cmd::Compile, groups::AgingOptions, QStringLiteral("&Compile"), admin,
              needs::Nothing);
    r.addItem(cmd::AlwaysCompile, groups::AgingOptions, QStringLiteral("&Always Compile"), admin,
              needs::Nothing);
    r.addItem(cmd::LogFiles, groups::AgingOptions, QStringLiteral("Aging Log Files"), admin,
              needs::Nothing);
    r.addItem(cmd::RunAging, groups::AgingRun, QStringLiteral("&Run Aging"), admin, needs::Nothing,
              full);
    r.addItem(cmd::InvoiceAging, groups::AgingRun, QStringLiteral("&Invoice Aging (invoices only)"),
              admin, needs::Nothing, [&ws] { runAging(ws, aging::Pass::InvoicesOnly); });
    r.addItem(cmd::Adjustments, groups::AgingRun, QStringLiteral("A&djustments"), admin,
              needs::Connection, [&ws] { showAdjustments(ws); });
}

} // namespace th
