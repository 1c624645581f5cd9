#include "ledger/frmLedger.h"

namespace th {

frmLedger::frmLedger(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setWindowTitle(QStringLiteral("Check Ledger"));
}

frmLedger::~frmLedger() = default;

} // namespace th
