/*
 * Runs the program from construction to exit. The constructor builds the session, core, recall
 * service and command registry in dependency order, then makes the workbench window and a
 * Workspace that bundles them, and lets each subsystem register its commands before the workbench
 * builds them. main calls showSplash, logIn and startWorkbench in turn, and startWorkbench runs
 * Form_Load's numbered steps. exit first has the workbench write pending input, then shows the
 * thank-you window and closes the workbench.
 */
#include "app/Application.h"
#include "admin/AdminCommands.h"
#include "aging/AgingCommands.h"
#include "app/frmChooseDirectory.h"
#include "app/frmSplash.h"
#include "app/frmThankYou.h"
#include "core/Commands.h"
#include "core/CoreCommands.h"
#include "core/Passwords.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "core/frmFirstAdmin.h"
#include "core/frmLogin.h"
#include "exchange/ExchangeCommands.h"
#include "history/HistoryCommands.h"
#include "ledger/LedgerCommands.h"
#include "messaging/MessagingCommands.h"
#include "payments/PaymentCommands.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowPlacement.h"
#include "recalls/RecallCommands.h"
#include "recalls/RecallService.h"
#include "registers/RegisterCommands.h"
#include "reports/ReportCommands.h"
#include "utilities/UtilityCommands.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCommands.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

namespace th {

// Members are initialised in the header's declaration order: the core is built on the session and
// the recall service on the core. An empty workDir means the current directory.
Application::Application(const QString& workDir)
    : m_session(std::make_unique<Session>(workDir.isEmpty() ? QDir::currentPath() : workDir)),
      m_core(std::make_unique<WorkbenchCore>(*m_session)),
      m_recalls(std::make_unique<RecallService>(*m_core)),
      m_commands(std::make_unique<CommandRegistry>(*m_session)) {
    // every window fits the screen; its place is remembered once a user has logged in
    m_placement = new WindowPlacement(m_session->path(QStringLiteral("Windows.ini")), this);
    // The window is tracked only through a QPointer, which becomes null once WA_DeleteOnClose
    // deletes it.
    m_workbench = new TALLYHAWK(*m_core, *m_recalls, *m_commands);
    m_workspace = std::make_unique<Workspace>(
        Workspace{*m_session, *m_core, *m_commands, m_workbench.data(), m_workbench->Timer1});
    // recalls is not part of the Workspace initialiser and is set right after.
    m_workspace->recalls = m_recalls.get();
    // the workbench's menus and groups first, then every subsystem's commands
    registerWorkbenchCommands(*m_workspace, *m_workbench);
    registerCoreCommands(*m_commands, *m_session, m_workbench,
                         {groups::AdministratorSettings, groups::AdministratorWorkstation});
    registerRecallCommands(*m_workspace);
    registerAdminCommands(*m_workspace);
    registerPaymentCommands(*m_workspace);
    registerAgingCommands(*m_workspace);
    registerLedgerCommands(*m_workspace);
    registerMessagingCommands(*m_workspace);
    registerExchangeCommands(*m_workspace);
    registerRegisterCommands(*m_workspace);
    registerHistoryCommands(*m_workspace);
    registerReportCommands(*m_workspace);
    registerUtilityCommands(*m_workspace);
    // Runs only after every register call, so it sees all commands.
    m_workbench->buildCommands();
    connect(m_workbench, &TALLYHAWK::exitRequested, this, &Application::exit);
}

Application::~Application() {
    // the window first: it shows the core's account list
    delete m_workbench.data();
}

TALLYHAWK* Application::workbench() const {
    return m_workbench.data();
}

bool Application::showSplash() {
    frmSplash splash;
    return splash.exec() == QDialog::Accepted;
}

bool Application::logIn() {
    const QString workDir = m_session->workDir;
    Passwords passwords(m_session->path(QStringLiteral("Password.dat")));
    // No password file means the first run: the first administrator is made and becomes the
    // logged-in user.
    if (!passwords.exists()) {
        // no user yet: the first administrator, who is then logged in
        frmFirstAdmin first(passwords);
        first.exec();
        if (!first.result())
            return false;
        m_user = first.result()->user;
        m_role = roles::Administrator;
        return true;
    }
    // a file that is there is never "no user yet": whoever set up the first
    // administrator would take it over
    QString error = passwords.load();
    // A file that loads without error but holds no users is treated as an error rather than as a
    // first run.
    if (error.isEmpty() && passwords.users().empty())
        error = QStringLiteral("%1 holds no user the program can read, so nobody can log in. "
                               "Repair it, or add a user with tallyhawk-db passwd.")
                    .arg(passwords.path());
    if (!error.isEmpty()) {
        prompt().message(error, QStringLiteral("Login"));
        return false;
    }
    frmLogin login(passwords, workDir);
    login.exec();
    const std::optional<frmLogin::Result> who = login.result();
    if (!who)
        return false;
    m_user = who->user;
    m_role = who->role;
    return true;
}

void Application::setLogin(const QString& userName, const QString& role) {
    m_user = userName;
    // The role is stored in its canonical form whatever spelling the caller passes in.
    m_role = roles::canonical(role);
}

bool Application::Form_Load() {
    Session& s = *m_session;
    TALLYHAWK& w = *m_workbench;
    // 1. the database kind
    if (const QString error = s.SelectKind(); !error.isEmpty()) {
        prompt().message(error);
        return false;
    }
    // 2. the work directory
    {
        // The chooser's result is not read; its showEvent has already set the session's work
        // directory.
        frmChooseDirectory chooser(s, &w);
        chooser.exec();
    }
    // 3. - 5. role, user name, caption: the user who logged in
    s.currentRole = m_role.isEmpty() ? roles::Collector : m_role;
    const FirstLine settings = s.LoadSettings();
    if (settings.status == FirstLine::Failed) {
        prompt().message(QStringLiteral("There was a problem loading the settings."));
        prompt().message(settings.error);
        return false;
    }
    // Without a logged-in user, the user name loaded from the settings is kept.
    if (!m_user.isEmpty())
        s.userName = m_user;
    // Window places are remembered per user from this point on.
    m_placement->setUser(s.userName);
    w.ShowSettings();
    w.ShowRoleMenus();
    // 6. the shared connection and the account list
    try {
        m_core->OpenTable();
    } catch (const DbError& e) {
        // A missing database gets its own message; every other DbError shows its own text.
        prompt().message(e.kind() == DbError::Kind::NotFound
                             ? QStringLiteral("The database is not found!")
                             : e.message());
        return false;
    }
    // 7. - 12.
    w.FillBoxes();
    m_recalls->LoadRecallData();
    w.SetmsfNoteTitles();
    m_core->LoadNotes();
    m_core->RefreshRisk();
    // The timer starts only after the data it works with has been loaded.
    w.Timer1->start();
    w.ShowSecurityLevel();
    return true;
}

bool Application::startWorkbench() {
    if (!Form_Load())
        return false;
    // Closing the window deletes it, which sets m_workbench to null and makes workbench() return
    // null.
    m_workbench->setAttribute(Qt::WA_DeleteOnClose);
    // without a window manager a maximised window keeps its size: fill the screen
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_workbench->setGeometry(screen->availableGeometry());
    m_workbench->showMaximized();
    return true;
}

void Application::exit() {
    // what was typed on the account is written first; the user may stay
    if (m_workbench && !m_workbench->writePendingOrAsk())
        return;
    // The thank-you window deletes itself when closed, and its Quit button ends the event loop.
    auto* bye = new frmThankYou;
    bye->setAttribute(Qt::WA_DeleteOnClose);
    bye->show();
    if (m_workbench)
        m_workbench->close();
}

} // namespace th
