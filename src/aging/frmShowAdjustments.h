#pragma once
// "AdjustmentTable": the client's invoice adjustments one at a time, with
// every adjustment of the same account in the grid below. The adjustments
// are stepped through, added, edited and deleted on the program's
// connection; the fields take typed text only after "&Add" or "&Edit".

#include "platform/Database.h"
#include "platform/ListMoves.h"
#include "platform/Recordset.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class DataGrid;
class FieldBinder;

class frmShowAdjustments : public QDialog {
    Q_OBJECT
public:
    explicit frmShowAdjustments(Connection& c, QWidget* parent = nullptr);
    ~frmShowAdjustments() override;

    // The adjustments shown one at a time, and those of the current row's
    // account in the grid (none when the list could not be read).
    Recordset* recordset() const { return m_rs.get(); }
    Recordset* accountAdjustments() const { return m_child.get(); }
    bool adding() const { return m_mode == Mode::Add; }
    bool editing() const { return m_mode == Mode::Edit; }

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    void moveTo(moves::Move m);

    // the twelve columns of the list, in its order
    std::array<QLineEdit*, 12> txtFields{};
    std::array<QLabel*, 12> lblLabels{};
    DataGrid* grdDataGrid = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QLabel* lblStatus = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Mode { Browse, Add, Edit };

    void Form_Load();
    // The grid follows the current row's account.
    void loadChild();
    void showPosition();
    void setMode(Mode m);
    void closeLists();

    Connection& m_c;
    std::unique_ptr<Recordset> m_rs;
    std::unique_ptr<Recordset> m_child;
    FieldBinder* m_binder = nullptr;
    Mode m_mode = Mode::Browse;
    Recordset::Bookmark m_mark; // the row to go back to when an add or edit is cancelled
};

} // namespace th
