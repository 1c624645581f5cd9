#include "aging/frmShowAdjustments.h"

namespace th {

frmShowAdjustments::frmShowAdjustments(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setWindowTitle(QStringLiteral("AdjustmentTable"));
}

frmShowAdjustments::~frmShowAdjustments() = default;

} // namespace th
