#include "app/Application.h"
#include "app/frmSplash.h"
#include "app/frmThankYou.h"
#include "core/Passwords.h"
#include "core/Roles.h"
#include "core/frmLogin.h"
#include "platform/Prompt.h"
#include "workbench/TALLYHAWK.h"

#include <QDir>

#include <QApplication>
#include <QScreen>

namespace th {

bool Application::showSplash() {
    frmSplash splash;
    return splash.exec() == QDialog::Accepted;
}

bool Application::logIn() {
    const QString workDir = QDir::currentPath();
    Passwords passwords(QDir(workDir).filePath(QStringLiteral("Password.dat")));
    if (!passwords.exists()) {
        // no user yet: the first administrator, who is then logged in
        frmFirstAdmin first(passwords);
        if (first.exec() != QDialog::Accepted)
            return false;
        m_user = first.userName();
        m_role = roles::Administrator;
        return true;
    }
    // a file that is there is never "no user yet": whoever set up the first
    // administrator would take it over
    QString error = passwords.load();
    if (error.isEmpty() && passwords.users().empty())
        error = QStringLiteral("%1 holds no user the program can read, so nobody can log in. "
                               "Repair it, or add a user with tallyhawk-db passwd.")
                    .arg(passwords.path());
    if (!error.isEmpty()) {
        prompt().message(error, QStringLiteral("Login"));
        return false;
    }
    frmLogin login(passwords, workDir);
    if (login.exec() != QDialog::Accepted || !login.LoginSucceeded)
        return false;
    m_user = login.userName();
    m_role = login.role();
    return true;
}

bool Application::startWorkbench() {
    m_workbench = new TALLYHAWK;
    if (!m_user.isEmpty())
        m_workbench->setLogin(m_user, m_role);
    m_workbench->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_workbench, &TALLYHAWK::exitRequested, this, &Application::exit);
    if (!m_workbench->Form_Load()) {
        delete m_workbench;
        m_workbench = nullptr;
        return false;
    }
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
    auto* bye = new frmThankYou;
    bye->setAttribute(Qt::WA_DeleteOnClose);
    bye->show();
    if (m_workbench)
        m_workbench->close();
    m_workbench = nullptr;
}

} // namespace th
