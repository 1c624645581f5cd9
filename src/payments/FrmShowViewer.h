#pragma once
// "Invoice Viewer": the client's invoices of one account, by account number,
// invoice number or item number, read on a connection of the window's own.
// Modeless; every time it becomes active it shows the invoices of the
// account in its account box again. A search that finds nothing closes it.

#include "payments/InvoiceSearch.h"
#include "platform/db/Database.h"
#include "platform/ui/FlexGrid.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class FrmShowViewer : public QMainWindow {
    Q_OBJECT
public:
    FrmShowViewer(const QString& connectionText, const QString& account, QWidget* parent = nullptr);
    ~FrmShowViewer() override;

    // The grid's titles and widths (twips).
    static const QString GridFormat;

    // Puts the account into the account box; the window shows its invoices
    // when it is next activated or searches by account.
    void setAccount(const QString& account);
    void Form_Activate();
    // The search of the mode with what its box holds; false when nothing
    // was found (the window then closes).
    bool FindRecords(payments::SearchMode mode);
    void SetTitles();

    QLineEdit* txtAccount = nullptr;
    QPushButton* CmdFindAccount = nullptr;
    QLineEdit* txtInvoice = nullptr;
    QPushButton* CmdFindInvoice = nullptr;
    QLineEdit* txtAirBill = nullptr;
    QPushButton* CmdFindAirBill = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    QLabel* panel1 = nullptr; // status bar: rows found
    QLabel* panel2 = nullptr; // status bar: state
    QPushButton* cmdBack = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void enableFinds(bool on);

    QString m_connectionText;
    std::unique_ptr<Connection> m_own;
    payments::SearchMode m_mode = payments::SearchMode::None;
    int m_found = 0;
    QString m_state;
    bool m_failed = false;
};

} // namespace th
