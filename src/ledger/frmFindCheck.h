#pragma once
// "Find Check".

#include "platform/Database.h"

#include <QDialog>

namespace th {

class frmFindCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmFindCheck(Connection& c, QWidget* parent = nullptr);
    ~frmFindCheck() override;

private:
    Connection& m_c;
};

} // namespace th
