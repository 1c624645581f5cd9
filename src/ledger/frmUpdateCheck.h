#pragma once
// "Update Ledger": finds the checks of a check number received on a day,
// and corrects or deletes the ledger entry chosen in its grid.

#include "platform/db/Database.h"

#include <QDate>
#include <QDialog>
#include <QVariant>

#include <array>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace th {

class ResultModel;

class frmUpdateCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdateCheck(Connection& c, QWidget* parent = nullptr);
    ~frmUpdateCheck() override;

    void cmdFind_Click();
    // Copies the grid's row into the edit fields: the entry to correct.
    void grdUpdate_Click(int row);
    void cmdUpdate_Click();
    void cmdDelete_Click();
    // Empties every box, the grid and the entry chosen ("&Cancel Update").
    void ClearControls();

    QLineEdit* txtCheckNo = nullptr;
    QLineEdit* mskRDate = nullptr; // "##/##/##"
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdExit = nullptr;
    QTableView* grdUpdate = nullptr;
    QDateEdit* dtReceived = nullptr;
    // (0) Account Name, (1) Account Number, (2) Check No., (3) Check Amount,
    // (5) Batch Number; there is no (4).
    std::array<QLineEdit*, 6> txtReceived{};
    QComboBox* cmbLinitial = nullptr;
    QLineEdit* mskPDate = nullptr; // "##/##/##"
    QComboBox* cmbPInitial = nullptr;
    QLineEdit* txtSplit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancelUp = nullptr;

private:
    // The account number and date received of the row chosen in the grid.
    struct Chosen {
        QVariant accountNumber;
        QDate dateReceived;
    };

    Connection& m_c;
    ResultModel* m_found;
    std::vector<QVariantList> m_rows; // what the grid shows
    std::optional<Chosen> m_chosen;
};

} // namespace th
