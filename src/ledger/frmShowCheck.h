#pragma once
// "Search Page".

#include "platform/Database.h"

#include <QDialog>

namespace th {

class frmShowCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmShowCheck(Connection& c, QWidget* parent = nullptr);
    ~frmShowCheck() override;

private:
    Connection& m_c;
};

} // namespace th
