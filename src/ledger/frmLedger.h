#pragma once
// "Check Ledger".

#include "platform/Database.h"

#include <QDialog>

namespace th {

class frmLedger : public QDialog {
    Q_OBJECT
public:
    explicit frmLedger(Connection& c, QWidget* parent = nullptr);
    ~frmLedger() override;

private:
    Connection& m_c;
};

} // namespace th
