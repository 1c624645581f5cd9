#include "ledger/frmDates.h"

namespace th {

frmDates::frmDates(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setWindowTitle(QStringLiteral("Enter Report Dates"));
}

frmDates::~frmDates() = default;

} // namespace th
