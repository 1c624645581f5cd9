/*
 * Registers the administrator's settings commands into the groups the workbench passes in, each
 * handler opening its window modally. The handlers capture the session by reference and the parent
 * window by pointer, so both must outlive the registered commands.
 */
#include "core/CoreCommands.h"
#include "core/Commands.h"
#include "core/CoreIds.h"
#include "core/Passwords.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "core/frmOptions.h"
#include "core/frmSetDatabase.h"
#include "core/frmSetRunMode.h"
#include "core/frmUsers.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>

namespace th {

namespace {

void openWindow(QDialog* dlg) {
    // exec blocks until the dialog closes, and WA_DeleteOnClose then deletes it, so callers hand
    // over a new dialog and keep no pointer to it.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->exec();
}

void users(Session& session, QWidget* window) {
    // The password file is read again from the session's directory each time; on a read error the
    // message is shown and the window does not open.
    Passwords passwords(session.path(QStringLiteral("Password.dat")));
    if (const QString e = passwords.load(); !e.isEmpty()) {
        prompt().message(e);
        return;
    }
    auto* dlg = new frmUsers(passwords, window);
    // The dialog is the connection's context, so the connection goes away with the dialog.
    QObject::connect(dlg, &frmUsers::storeFailed, dlg, [dlg] {
        dlg->reject();
        // reject closes the modal dialog so that exec returns, and exit then ends the event loop
        // with status 1.
        QCoreApplication::exit(1); // a password that cannot be stored ends the program
    });
    openWindow(dlg);
}

} // namespace

void registerCoreCommands(CommandRegistry& r, Session& session, QWidget* window,
                          const CoreGroups& in) {
    const QString admin = roles::Administrator;
    namespace cmd = core::cmd;
    r.addItem(cmd::Options, in.settings, QStringLiteral("Options"), admin, needs::Nothing,
              [&session, window] { openWindow(new frmOptions(session, window)); });
    r.addItem(cmd::SetRunMode, in.settings, QStringLiteral("Set &Run Mode"), admin, needs::Nothing,
              [window] { openWindow(new frmSetRunMode(window)); });
    r.addItem(cmd::SetDatabaseLocation, in.settings, QStringLiteral("&Set Database Location"),
              admin, needs::Nothing,
              [&session, window] { openWindow(new frmSetDatabase(session, window)); });
    r.addItem(cmd::Users, in.settings, QStringLiteral("&Users..."), admin, needs::Nothing,
              [&session, window] { users(session, window); });
    // the settings of the workstation in one window: its work is still to be built
    r.addItem(cmd::WorkstationSetup, in.workstation, QStringLiteral("&Workstation Setup"), admin,
              needs::Nothing);
}

} // namespace th
