#pragma once
// "AdjustmentTable": the client's invoice adjustments one at a time, with
// every adjustment of the same account in the grid below. The adjustments
// are stepped through, added, edited and deleted on the program's
// connection; the fields take typed text only after "&Add" or "&Edit".

#include "platform/Database.h"
#include "platform/RecordEditor.h"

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

private:
    void Form_Load();
    // The grid follows the current row's account.
    void loadChild();
    void closeLists();

    Connection& m_c;
    std::unique_ptr<Recordset> m_child;
};

} // namespace th
