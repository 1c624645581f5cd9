#pragma once
// "Account History": the changes of an account, newest first, as the role of
// the user may see them, filtered by field, user and days. It stays open
// beside the workbench and follows it to each account it shows.

#include "history/HistoryView.h"

class QComboBox;

namespace th {

class Connection;

class frmAccountHistory : public HistoryView {
    Q_OBJECT
public:
    frmAccountHistory(Connection& c, const QString& role, qlonglong account,
                      QWidget* parent = nullptr);

    qlonglong account() const { return m_account; }
    // Shows another account's history: its fields and users offered, its
    // days from its first change to today.
    void setAccount(qlonglong account);
    // Reads the account's history again (after a write), the filters kept.
    void reload();

    QLabel* lblAccount = nullptr;
    QComboBox* cboField = nullptr;

protected:
    ReportData read() override;
    QString fileName() const override;

private:
    Connection& m_c;
    QString m_role;
    qlonglong m_account = 0;
};

} // namespace th
