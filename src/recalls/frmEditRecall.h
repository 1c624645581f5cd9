#pragma once
// "Edit Recall": the fields of one recall, found by account, day and time on
// the shared connection. "EDIT" stores the six fields into that recall;
// "CANCEL" leaves it as it is.

#include "platform/Database.h"
#include "platform/Recordset.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;
class QPushButton;

namespace th {

class frmEditRecall : public QDialog {
    Q_OBJECT
public:
    explicit frmEditRecall(Connection& shared, QWidget* parent = nullptr);
    ~frmEditRecall() override;

    Recordset* recordset() const { return m_rs.get(); }

    // Finds the recall again by the account, day and time in the fields 1,
    // 3 and 4 (each time the window becomes active).
    void Form_Activate();
    void cmdEdit_Click();
    void cmdCancel_Click();

    // 0 Status, 1 Account, 2 Collector, 3 RecallDate, 4 RecallTime, 5 Task
    std::array<QLineEdit*, 6> txtFields{};
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void openRecall(); // throws DbError

    Connection& m_c;
    std::unique_ptr<Recordset> m_rs;
    bool m_loaded = false;
    bool m_stale = false;
};

} // namespace th
