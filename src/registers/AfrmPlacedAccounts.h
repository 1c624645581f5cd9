#pragma once
// "PlacedAccounts": the placement register, one placement a row in the
// grid, with the current placement's columns in the fields below. The
// placements are added, edited and deleted on the register's own
// connection; the fields take typed text only after "&Add" or "&Edit".
// "Command1" hands the first placement to the new-account window.

#include "admin/AccountAdmin.h"
#include "platform/db/Database.h"
#include "platform/ui/RecordEditor.h"
#include "registers/Registers.h"

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;

namespace th {

class DataGrid;

class AfrmPlacedAccounts : public RecordEditor {
    Q_OBJECT
public:
    using NewAccount = std::function<void(const admin::AccountEntry&)>;
    // Opens the register (registers::openRegister); newAccount opens the
    // new-account window with an entry.
    AfrmPlacedAccounts(const registers::RegisterFile& file, NewAccount newAccount,
                       QWidget* parent = nullptr);
    ~AfrmPlacedAccounts() override;

    // None when the register could not be opened (the window said why).
    Connection* connection() const { return m_c.get(); }

    void Command1_Click();

    DataGrid* grdDataGrid = nullptr;
    // one field a column of the register, in its order
    std::vector<QLineEdit*> txtFields;
    QPushButton* Command1 = nullptr;

protected:
    void failed(const QString& message) override;
    void modeChanged(bool browsing) override;
    void refreshed(bool read) override;
    void store(Recordset& list) override;
    void remove(Recordset& list) override;

private:
    void Form_Load(const registers::RegisterFile& file);

    std::unique_ptr<Connection> m_c;
    NewAccount m_newAccount;
};

} // namespace th
