#pragma once
// "PlacedAccounts": the placement register, one placement a row in the
// grid, with the current placement's columns in the fields below. The
// placements are added, edited and deleted on the register's own
// connection; the fields take typed text only after "&Add" or "&Edit".
// "Command1" hands the first placement to the new-account window.

#include "admin/AccountAdmin.h"
#include "platform/Database.h"
#include "platform/ListMoves.h"
#include "platform/Recordset.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class DataGrid;
class FieldBinder;

class AfrmPlacedAccounts : public QDialog {
    Q_OBJECT
public:
    using NewAccount = std::function<void(const admin::AccountEntry&)>;
    // Opens the register file (made with its table when missing); newAccount
    // opens the new-account window with an entry.
    AfrmPlacedAccounts(const QString& registerFile, NewAccount newAccount,
                       QWidget* parent = nullptr);
    ~AfrmPlacedAccounts() override;

    Recordset* recordset() const { return m_rs.get(); }
    Connection* connection() const { return m_c.get(); }
    bool adding() const { return m_mode == Mode::Add; }
    bool editing() const { return m_mode == Mode::Edit; }

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    void Command1_Click();
    void moveTo(moves::Move m);

    DataGrid* grdDataGrid = nullptr;
    // one field a column of the register, in its order
    std::vector<QLineEdit*> txtFields;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QLabel* lblStatus = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Mode { Browse, Add, Edit };
    void Form_Load(const QString& registerFile);
    void showPosition();
    void setMode(Mode m);
    void failed(const QString& message);

    std::unique_ptr<Connection> m_c;
    std::unique_ptr<Recordset> m_rs;
    FieldBinder* m_binder = nullptr;
    NewAccount m_newAccount;
    Mode m_mode = Mode::Browse;
    Recordset::Bookmark m_mark; // the row to go back to when an add or edit is cancelled
};

} // namespace th
