#pragma once
// "Enter Report Dates".

#include "platform/Database.h"

#include <QDialog>

namespace th {

class frmDates : public QDialog {
    Q_OBJECT
public:
    explicit frmDates(Connection& c, QWidget* parent = nullptr);
    ~frmDates() override;

private:
    Connection& m_c;
};

} // namespace th
