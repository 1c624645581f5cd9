#include "core/CoreCommands.h"
#include "core/Commands.h"
#include "core/Passwords.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "core/frmOptions.h"
#include "core/frmSetDatabase.h"
#include "core/frmSetRunMode.h"
#include "core/frmUsers.h"
#include "platform/Prompt.h"

#include <QCoreApplication>

namespace th {

namespace {

void openWindow(QDialog* dlg) {
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->exec();
}

void users(Session& session, QWidget* window) {
    Passwords passwords(session.path(QStringLiteral("Password.dat")));
    if (const QString e = passwords.load(); !e.isEmpty()) {
        prompt().message(e);
        return;
    }
    auto* dlg = new frmUsers(passwords, window);
    QObject::connect(dlg, &frmUsers::storeFailed, dlg, [dlg] {
        dlg->reject();
        QCoreApplication::exit(1); // a password that cannot be stored ends the program
    });
    openWindow(dlg);
}

} // namespace

void registerCoreCommands(CommandRegistry& r, Session& session, QWidget* window) {
    const QString admin = roles::Administrator;
    r.addItem(QStringLiteral("mnuOptions"), QString(), QStringLiteral("Options"), admin,
              [&session, window] { openWindow(new frmOptions(session, window)); });
    r.addItem(QStringLiteral("mnuSetRunMode"), QString(), QStringLiteral("Set &Run Mode"), admin,
              [window] { openWindow(new frmSetRunMode(window)); });
    r.addItem(QStringLiteral("mnuSetDatabaseLocation"), QString(),
              QStringLiteral("&Set Database Location"), admin,
              [&session, window] { openWindow(new frmSetDatabase(session, window)); });
    r.addItem(QStringLiteral("mniUsers"), QString(), QStringLiteral("&Users..."), admin,
              [&session, window] { users(session, window); });
}

} // namespace th
