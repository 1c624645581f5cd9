#pragma once
// "AdjustmentTable": the client's invoice adjustments one at a time, with
// every adjustment of the same account in the grid below.

#include "platform/Database.h"

#include <QDialog>

namespace th {

class frmShowAdjustments : public QDialog {
    Q_OBJECT
public:
    explicit frmShowAdjustments(Connection& c, QWidget* parent = nullptr);
    ~frmShowAdjustments() override;

private:
    Connection& m_c;
};

} // namespace th
