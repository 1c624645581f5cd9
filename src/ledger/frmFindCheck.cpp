#include "ledger/frmFindCheck.h"

namespace th {

frmFindCheck::frmFindCheck(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setWindowTitle(QStringLiteral("Find Check"));
}

frmFindCheck::~frmFindCheck() = default;

} // namespace th
