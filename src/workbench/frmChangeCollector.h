#pragma once
// "Change collector": narrows the account list to one collector's accounts
// (through the collector filter window); it changes no assignment.

#include <QDialog>

class QPushButton;

namespace th {

class frmChangeCollector : public QDialog {
    Q_OBJECT
public:
    explicit frmChangeCollector(QWidget* parent = nullptr);
    // Accepted when the collector filter window is to open next.

    QPushButton* cmdFilter4 = nullptr; // cmdFilter(4) "Change Collector"
    QPushButton* cmdCancel = nullptr;
};

} // namespace th
