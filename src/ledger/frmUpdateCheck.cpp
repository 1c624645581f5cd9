#include "ledger/frmUpdateCheck.h"

namespace th {

frmUpdateCheck::frmUpdateCheck(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setWindowTitle(QStringLiteral("Update Ledger"));
}

frmUpdateCheck::~frmUpdateCheck() = default;

} // namespace th
