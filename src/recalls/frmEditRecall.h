#pragma once
// "Edit Recall": the fields of one recall, found by account, day and time on
// the shared connection. "EDIT" stores the six fields into that recall;
// "CANCEL" leaves it as it is. The recall is the one the window was opened
// with: typing another day or time into its boxes changes the recall, not
// which recall is edited.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "recalls/Recalls.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;
class QPushButton;

namespace th {

class frmEditRecall : public QDialog {
    Q_OBJECT
public:
    // The recall's fields, in the order of the recall list: status,
    // account, collector, day, time, task.
    enum Box { Status, Account, Collector, Day, Time, Task, BoxCount };

    // shown: the recall's fields as the recall list shows them.
    frmEditRecall(Connection& shared, const recalls::RecallText& shown, QWidget* parent = nullptr);
    ~frmEditRecall() override;

    Recordset* recordset() const { return m_rs.get(); }

    // Finds the recall again by the account, day and time it was opened
    // with (each time the window becomes active).
    void Form_Activate();
    void cmdEdit_Click();
    void cmdCancel_Click();

    std::array<QLineEdit*, BoxCount> txtFields{};
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void openRecall(); // throws DbError
    recalls::RecallText typed() const;

    Connection& m_c;
    recalls::RecallText m_opened; // the fields as the window was opened with them
    std::unique_ptr<Recordset> m_rs;
};

} // namespace th
