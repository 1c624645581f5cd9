#pragma once
// "Task": the reminder of a recall that falls due. Each button puts its
// caption into the status of the dialog exchange and closes the window; the
// close box leaves the status as it was.

#include "core/Exchange.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace th {

class frmHandleTask : public QDialog {
    Q_OBJECT
public:
    explicit frmHandleTask(Exchange& exchange, QWidget* parent = nullptr);

    QLabel* lblTask = nullptr;
    QPushButton* cmdDismiss = nullptr;
    QPushButton* cmdSnooze = nullptr;
    QPushButton* cmdReschedule = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Exchange& m_x;
};

} // namespace th
