#pragma once
// "Search Page" of "Find Check": the checks by account number (in the
// ledger history), by check number or by check amount, as the check search
// kind says.

#include "platform/db/Database.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class CheckList;

class frmShowCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmShowCheck(Connection& c, QWidget* parent = nullptr);
    ~frmShowCheck() override;

    // Sets the prompt for a check search kind; any other kind leaves it.
    void setPromptFor(const QString& kind);
    // The search button, and Enter in the search box: searches as the
    // check search kind says.
    void CmdFindAccount_Click();

    QLabel* Label1 = nullptr; // the prompt
    QLineEdit* txtSearch = nullptr;
    QPushButton* CmdFindAccount = nullptr; // a picture
    QPushButton* cmdBack = nullptr;
    CheckList* lvwResults = nullptr;

private:
    Connection& m_c;
};

} // namespace th
