#pragma once
// "Task": the reminder of a recall that falls due. Each button puts its
// caption as its answer and closes the window; the
// close box leaves the status as it was.

#include "core/DialogResult.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace th {

class frmHandleTask : public QDialog {
    Q_OBJECT
public:
    explicit frmHandleTask(const QString& task, QWidget* parent = nullptr);
    // The caption of the button pressed; no keyword after the close box.
    const DialogResult& answer() const { return m_result; }

    QLabel* lblTask = nullptr;
    QPushButton* cmdDismiss = nullptr;
    QPushButton* cmdSnooze = nullptr;
    QPushButton* cmdReschedule = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    DialogResult m_result;
};

} // namespace th
