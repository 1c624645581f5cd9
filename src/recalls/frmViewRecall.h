#pragma once
// "Recall": every recall of an account, of any day and status, on a
// connection of the window's own. Steps through them, deletes one, or opens
// "Edit Recall" for the current one.

#include "platform/db/Database.h"
#include "platform/db/ListMoves.h"
#include "platform/db/Recordset.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace th {

class RecordsetModel;

class frmViewRecall : public QDialog {
    Q_OBJECT
public:
    // connectionText opens the window's own connection; the edit window
    // works on the shared connection.
    frmViewRecall(const QString& connectionText, Connection& shared, const QString& account,
                  QWidget* parent = nullptr);
    ~frmViewRecall() override;

    Recordset* recordset() const { return m_rs.get(); }

    // Reads the account's recalls again (each time the window becomes active).
    void Form_Activate();
    void cmdDelete_Click();
    void cmdUpdate_Click();
    void cmdBack_Click();
    void moveTo(moves::Move m);

    QLabel* Label1 = nullptr; // "Account Number:"
    QLabel* lblData = nullptr;
    QTableView* grdDataGrid = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QLabel* lblStatus = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showPosition();
    void setColumnWidths();

    QString m_connectionText;
    Connection& m_shared;
    std::unique_ptr<Connection> m_own;
    std::unique_ptr<Recordset> m_rs;
    RecordsetModel* m_model = nullptr;
    bool m_failed = false; // the last reading failed: it is not tried again by itself
    bool m_syncing = false;
};

} // namespace th
