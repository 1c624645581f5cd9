#pragma once
// What the three collector report windows share: the rows of their report
// read when the window loads, a grid over them, the total label, "&Back",
// and "P&rint", which shows the rows as a landscape report in a print
// preview.

#include "reports/CollectorReports.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace th {

class DataGrid;

class frmCollectorReport : public QDialog {
    Q_OBJECT
public:
    ~frmCollectorReport() override;

    Recordset* recordset() const { return m_rs.get(); }
    QString collector() const { return m_collector; }
    void mnuPrint_Click();
    void cmdBack_Click();

    DataGrid* grdDataGrid = nullptr;
    QLabel* lblColID = nullptr; // the collector the report is for
    QLabel* lblTotals = nullptr;
    QPushButton* cmdBack = nullptr;

protected:
    // Reads the report on the connection; a failure is shown and leaves the
    // window without rows.
    // own: a connection of the window's own, used in the place of c.
    frmCollectorReport(reports::Kind kind, Connection* c, std::unique_ptr<Connection> own,
                       const QString& collector, QWidget* parent);

private:
    reports::Kind m_kind;
    QString m_collector;
    std::unique_ptr<Connection> m_own; // closed after the rows read on it
    std::unique_ptr<Recordset> m_rs;
};

// "BALANCE REPORT": the collector's placements with a placed amount and a balance.
class frmBalanceReport : public frmCollectorReport {
    Q_OBJECT
public:
    frmBalanceReport(Connection& c, const QString& collector, QWidget* parent = nullptr);
};

// "QX DEBTOR REPORT": every placement of the collector.
class frmDebtorReport : public frmCollectorReport {
    Q_OBJECT
public:
    frmDebtorReport(Connection& c, const QString& collector, QWidget* parent = nullptr);
};

// "Last Worked": the placements with a placed amount of the current account's
// collector, on a connection of the window's own.
class frmLastWorked : public frmCollectorReport {
    Q_OBJECT
public:
    frmLastWorked(std::unique_ptr<Connection> own, const QString& collector,
                  QWidget* parent = nullptr);
};

} // namespace th
