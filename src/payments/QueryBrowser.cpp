/*
 * The shared browser builds its grid and reloads through ReloadOnActivate, which calls load each
 * time the window becomes active. load opens the window's own connection with a logon only once,
 * runs the query on it, and hands the new recordset to the grid before keeping it. The
 * application-wide event filter turns navigation keys into moves or a close. Closing drops the
 * grid's recordset, then the result, then the connection.
 */
#include "payments/QueryBrowser.h"
#include "platform/db/Logon.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ReloadOnActivate.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace th {

QueryBrowser::QueryBrowser(const QString& connectionText,
                           std::function<std::unique_ptr<Recordset>(Connection&)> query,
                           QWidget* parent)
    : QDialog(parent), m_connectionText(connectionText), m_query(std::move(query)) {
    grdDataGrid = new DataGrid(QStringLiteral("grdDataGrid"));
    connect(grdDataGrid, &DataGrid::failed, this, [](const QString& m) { prompt().message(m); });
    new ReloadOnActivate(this, [this] { return load(); });
    // Installed on the application rather than the dialog so the keys arrive before the focused
    // control sees them; the destructor removes it again.
    qApp->installEventFilter(this);
}

QueryBrowser::~QueryBrowser() {
    qApp->removeEventFilter(this);
    // The members are destroyed after this body, so the grid is detached first and never holds a
    // freed recordset.
    grdDataGrid->setRecordset(nullptr);
}

bool QueryBrowser::load() {
    try {
        const BusyCursor busy;
        if (!m_own)
            m_own = openWithLogon(m_connectionText);
        std::unique_ptr<Recordset> rs = m_query(*m_own);
        // The grid switches to the new result before the old one is replaced, so the old recordset
        // outlives its last use; on a DbError the previous result stays shown.
        grdDataGrid->setRecordset(rs.get());
        m_rs = std::move(rs);
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        return false;
    }
    // Each load makes a new recordset object, so the signal is connected again to that object.
    connect(m_rs.get(), &Recordset::currentChanged, this, [this] { moved(); });
    loaded();
    moved();
    return true;
}

void QueryBrowser::moveTo(moves::Move m) {
    if (!m_rs)
        return;
    try {
        moves::run(m, *m_rs);
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
    moved();
}

bool QueryBrowser::eventFilter(QObject* watched, QEvent* e) {
    const moves::Move m = ui::previewMove(watched, e, this);
    // Not a move key: the event goes on to its target; every other case is consumed by returning
    // true.
    if (m == moves::Move::None)
        return QDialog::eventFilter(watched, e);
    if (m == moves::Move::Close)
        close();
    else
        moveTo(m);
    return true;
}

void QueryBrowser::closeEvent(QCloseEvent* e) {
    // the result and the connection close with the window
    grdDataGrid->setRecordset(nullptr);
    m_rs.reset();
    m_own.reset();
    QDialog::closeEvent(e);
}

} // namespace th
