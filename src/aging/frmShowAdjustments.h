#pragma once
// "AdjustmentTable": the client's invoice adjustments one at a time, with
// every adjustment of the same account in the grid below. The adjustments
// are stepped through, added, edited and deleted (after a question) on the
// program's connection; the fields take typed text only after "&Add" or
// "&Edit", and Enter in them is "&Update".

#include "platform/db/Database.h"
#include "platform/ui/RecordEditor.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;

namespace th {

class DataGrid;

class frmShowAdjustments : public RecordEditor {
    Q_OBJECT
public:
    explicit frmShowAdjustments(Connection& c, QWidget* parent = nullptr);
    ~frmShowAdjustments() override;

    // The adjustments shown one at a time, and those of the current row's
    // account in the grid (none when the list could not be read).
    Recordset* accountAdjustments() const { return m_child.get(); }

    // the twelve columns of the list, in its order
    std::array<QLineEdit*, 12> txtFields{};
    std::array<QLabel*, 12> lblLabels{};
    DataGrid* grdDataGrid = nullptr;

protected:
    void refreshing() override;
    void refreshed(bool read) override;
    // "&Delete" asks first, naming the adjustment, and then stays within its
    // account: the account's next adjustment, else its previous one.
    bool confirmDelete() override;
    void moveAfterDelete() override;
    void store(Recordset& list) override;
    void remove(Recordset& list) override;

private:
    void Form_Load();
    // The grid follows the current row's account.
    void loadChild();
    void closeLists();

    Connection& m_c;
    std::unique_ptr<Recordset> m_child;
    Recordset::Bookmark m_afterDelete; // the row to show once the current one is deleted
};

} // namespace th
