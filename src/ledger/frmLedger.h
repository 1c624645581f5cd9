#pragma once
// "Check Ledger": the ledger one entry at a time, by account name. It
// browses with its entry controls disabled; "&ADD NEW" opens a new entry
// that stays pending until "Update DB" writes it, or "&Cancel" drops it.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Binding.h"

#include <QDialog>

#include <array>
#include <memory>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace th {

class DateBox;

class frmLedger : public QDialog {
    Q_OBJECT
public:
    // Opens the ledger on the connection; a ledger that cannot be opened is
    // reported, and loaded() says so.
    explicit frmLedger(Connection& c, QWidget* parent = nullptr);
    ~frmLedger() override;

    bool loaded() const { return m_rs != nullptr; }
    Recordset* recordset() const { return m_rs.get(); }
    bool adding() const { return m_adding; }
    // The position of the entry that was current when "&ADD NEW" was
    // pressed; 0 while unset.
    int savedPosition() const { return m_savedPosition; }

    // Enables or disables the entry controls together (the window itself
    // is enabled through QWidget::setEnabled).
    void setEnabled(bool enabled);

    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdAddNew_Click();
    void cmdUpdDB_Click();
    void cmdCancel_Click();
    void mniProcessDate_Click();
    void mniBatchNumber_Click();
    void mniUpdateRecord_Click();
    void mnuSearch_Click();
    void mniRPDReceived_Click();

    DateBox* dtReceived = nullptr;
    // 0 Account Name, 1 Account Number, 2 Check No, 3 Check Amount
    std::array<QLineEdit*, 4> txtReceived{};
    QComboBox* cmbInitial = nullptr;
    QLineEdit* txtProcessDt = nullptr;
    QLineEdit* txtPInitial = nullptr;
    QLineEdit* txtBatch = nullptr; // txtBatch(5)
    QLineEdit* txtSplit = nullptr;
    QLabel* lblProcessDt = nullptr;
    QLabel* lblPInitial = nullptr;
    QLabel* lblBatch = nullptr;
    QLabel* lblSplit = nullptr;

    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QPushButton* cmdAddNew = nullptr;
    QPushButton* cmdUpdDB = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdGoBack = nullptr;

    QMenu* mnuUpdate = nullptr;
    QAction* mniProcessDate = nullptr;
    QAction* mniBatchNumber = nullptr;
    QAction* mniUpdateRecord = nullptr;
    QAction* mnuSearch = nullptr;
    QMenu* mnuReport = nullptr;
    QAction* mniRPDReceived = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    // Browsing or adding: which buttons, boxes and labels show.
    void showState(bool adding);
    // Reads the ledger again after another window changed it, at the same position.
    void requeryHere();
    void move(void (*step)(Recordset&));

    Connection& m_c;
    std::unique_ptr<Recordset> m_rs;
    FieldBinder* m_binder = nullptr;
    bool m_adding = false;
    int m_savedPosition = 0;
};

} // namespace th
