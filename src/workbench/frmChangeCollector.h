#pragma once
// "Change collector": narrows the account list to one collector's accounts
// (through the collector filter window); it changes no assignment.

#include "core/DialogResult.h"

#include <QDialog>

class QPushButton;

namespace th {

class frmChangeCollector : public QDialog {
    Q_OBJECT
public:
    explicit frmChangeCollector(QWidget* parent = nullptr);
    // "collector" when the collector filter window is to open next.
    const DialogResult& answer() const { return m_result; }

    QPushButton* cmdFilter4 = nullptr; // cmdFilter(4) "Change Collector"
    QPushButton* cmdCancel = nullptr;

private:
    DialogResult m_result;
};

} // namespace th
