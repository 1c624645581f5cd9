#pragma once
// "Update Ledger".

#include "platform/Database.h"

#include <QDialog>

namespace th {

class frmUpdateCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdateCheck(Connection& c, QWidget* parent = nullptr);
    ~frmUpdateCheck() override;

private:
    Connection& m_c;
};

} // namespace th
