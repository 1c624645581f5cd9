#pragma once
// "Search Page": the ledger's checks by check number, by date received, or
// by both; the list keeps what the last search found.

#include "platform/db/Database.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace th {

class CheckList;

class frmSearchCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchCheck(Connection& c, QWidget* parent = nullptr);
    ~frmSearchCheck() override;

    // "Click for &Search", and Enter in the boxes.
    void cmdSearch_Click();

    QLineEdit* txtSearchChk = nullptr;
    QLineEdit* mskSearchDt = nullptr; // "##/##/##"
    QPushButton* cmdSearch = nullptr;
    QPushButton* Command1 = nullptr; // "&Back"
    CheckList* lvwResults = nullptr;

private:
    Connection& m_c;
};

} // namespace th
