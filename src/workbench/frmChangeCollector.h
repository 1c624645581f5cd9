#pragma once
// "Change collector": narrows the account list to one collector's accounts
// (through the collector filter window); it changes no assignment.

#include "core/Exchange.h"

#include <QDialog>

class QPushButton;

namespace th {

class frmChangeCollector : public QDialog {
    Q_OBJECT
public:
    explicit frmChangeCollector(Exchange& exchange, QWidget* parent = nullptr);

    QPushButton* cmdFilter4 = nullptr; // cmdFilter(4) "Change Collector"
    QPushButton* cmdCancel = nullptr;

private:
    Exchange& m_x;
};

} // namespace th
