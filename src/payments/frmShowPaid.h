#pragma once
// "Paid": every payment the client recorded for an account, newest first,
// with their total, read again each time the window becomes active.
// "P&rint" shows them as a landscape report in a print preview.

#include "payments/QueryBrowser.h"

class QLabel;
class QPushButton;

namespace th {

class frmShowPaid : public QueryBrowser {
    Q_OBJECT
public:
    // account: the account number as the workbench shows it.
    frmShowPaid(const QString& connectionText, const QString& account, QWidget* parent = nullptr);

    void DisplayGridtotals();
    void mnuPrint_Click();

    QLabel* lblPaidSearch = nullptr;
    QLabel* lblTotals = nullptr;
    QPushButton* cmdBack = nullptr;

protected:
    void loaded() override;

private:
    QStringList m_titles;
};

} // namespace th
