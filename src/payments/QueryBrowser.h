#pragma once
// What the paid history and the account invoice list share: a grid over one
// read-only query run on a connection of the window's own each time the
// window becomes active, and the keys that move through it (the window sees
// them before its controls): Esc closes, Up and Page Up go back, Down and
// Page Down on, Home and End (and the page keys with Ctrl) to the ends.

#include "platform/db/Database.h"
#include "platform/db/ListMoves.h"
#include "platform/ui/DataGrid.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace th {

class QueryBrowser : public QDialog {
    Q_OBJECT
public:
    ~QueryBrowser() override;

    DataGrid* grdDataGrid = nullptr;
    Recordset* recordset() const { return m_rs.get(); }
    void moveTo(moves::Move m);

protected:
    // query: runs the window's query on its connection (throws DbError).
    QueryBrowser(const QString& connectionText,
                 std::function<std::unique_ptr<Recordset>(Connection&)> query, QWidget* parent);
    // Reads the rows again; false (after the message) when they could not be read.
    bool load();
    // The rows were read (or the current row moved).
    virtual void loaded() {}
    virtual void moved() {}
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString m_connectionText;
    std::function<std::unique_ptr<Recordset>(Connection&)> m_query;
    std::unique_ptr<Connection> m_own;
    std::unique_ptr<Recordset> m_rs;
};

} // namespace th
