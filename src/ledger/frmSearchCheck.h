#pragma once
// "Search Page".

#include "platform/Database.h"

#include <QDialog>

namespace th {

class frmSearchCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchCheck(Connection& c, QWidget* parent = nullptr);
    ~frmSearchCheck() override;

private:
    Connection& m_c;
};

} // namespace th
