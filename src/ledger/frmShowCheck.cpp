#include "ledger/frmShowCheck.h"

namespace th {

frmShowCheck::frmShowCheck(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setWindowTitle(QStringLiteral("Search Page"));
}

frmShowCheck::~frmShowCheck() = default;

} // namespace th
