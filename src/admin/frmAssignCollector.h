#pragma once
// "Assign collector": the collectors in a grid; "&Assign" reports the chosen
// collector and the account as its answer.

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace th {

class Connection;
class Recordset;
class RecordsetModel;

class frmAssignCollector : public QDialog {
    Q_OBJECT
public:
    frmAssignCollector(Connection& c, const QString& account, QWidget* parent = nullptr);
    // "assign collector", the collector's identifier and the account.
    struct Result {
        QString collector; // its identifier
        QString account;
    };
    // The collector assigned; empty when the window was left without one.
    const std::optional<Result>& result() const { return m_result; }
    ~frmAssignCollector() override;

    QTableView* grdDataGrid = nullptr;
    QLabel* lblAccount = nullptr; // the account a collector is assigned to
    QLabel* lblStatus = nullptr;  // "Record: " and the selected row
    QPushButton* cmdSetCollector = nullptr;
    QPushButton* cmdBack = nullptr;

    // The collectors of the grid; the current row is the selected collector.
    Recordset* collectors() const { return m_rs.get(); }
    // Answers "assign collector" with the identifier and the account, says
    // so and closes.
    void cmdSetCollector_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void selectRow(int row);
    // Up or down one row; a beep and no move at either end.
    void step(int delta);

    std::optional<Result> m_result;
    std::unique_ptr<Recordset> m_rs;
    RecordsetModel* m_model = nullptr;
};

} // namespace th
