#include "app/Application.h"
#include "app/frmSplash.h"
#include "app/frmThankYou.h"
#include "workbench/TALLYHAWK.h"

#include <QApplication>
#include <QScreen>

namespace th {

bool Application::showSplash() {
    frmSplash splash;
    return splash.exec() == QDialog::Accepted;
}

bool Application::startWorkbench() {
    m_workbench = new TALLYHAWK;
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
    auto* bye = new frmThankYou;
    bye->setAttribute(Qt::WA_DeleteOnClose);
    bye->show();
    if (m_workbench)
        m_workbench->close();
    m_workbench = nullptr;
}

} // namespace th
