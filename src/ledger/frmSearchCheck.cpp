#include "ledger/frmSearchCheck.h"

namespace th {

frmSearchCheck::frmSearchCheck(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setWindowTitle(QStringLiteral("Search Page"));
}

frmSearchCheck::~frmSearchCheck() = default;

} // namespace th
