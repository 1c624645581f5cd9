#pragma once
// The payment batch screen: finds the client's invoice lines, tags them and
// pays them into the batch, with the page and batch commands in its menus.
// Modeless. What it does lives in PaymentDesk; the window shows it.

#include "payments/PaymentDesk.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FlexGrid.h"

#include <QMainWindow>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class FrmMakePayment : public QMainWindow {
    Q_OBJECT
public:
    // Works on the connection; files go into workDir.
    FrmMakePayment(Connection& c, const QString& workDir, const QString& dbDirectory,
                   QWidget* parent = nullptr);
    ~FrmMakePayment() override;

    // The grids' titles and widths (twips).
    static const QString GridFormat;
    static const QString AuditFormat;

    payments::PaymentDesk& desk() { return *m_desk; }

    QGroupBox* fraPayBy = nullptr; // "Pay by..."
    QLineEdit* txtAccount = nullptr;
    QPushButton* CmdFindAccount = nullptr;
    QLineEdit* txtInvoice = nullptr;
    QPushButton* CmdFindInvoice = nullptr;
    QLineEdit* txtAirBill = nullptr;
    QPushButton* CmdFindAirBill = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* CmdFindName = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    DataGrid* dbGrid1 = nullptr;
    FlexGrid* Flex2 = nullptr;
    QPushButton* CmdPayAll = nullptr;
    QPushButton* CmdTagAll = nullptr;
    QPushButton* cmdBack = nullptr;
    QLineEdit* txtTotal = nullptr;
    QLineEdit* txtSubTotal = nullptr;
    QLabel* lblRecord = nullptr; // the ticker tape
    QLabel* lblTickerTotal = nullptr;
    QLabel* lblPage = nullptr;
    QLabel* panel1 = nullptr; // status bar: rows found
    QLabel* panel2 = nullptr; // status bar: state

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QAction* menuItem(QMenu* menu, const QString& name, const QString& caption,
                      void (payments::PaymentDesk::*command)());
    void refresh();
    void showLines();
    void showBatch();
    void showAudit();
    void focusBox(payments::PaymentDesk::Box box);

    std::unique_ptr<payments::PaymentDesk> m_desk;
    bool m_showing = false;
};

} // namespace th
