#pragma once
// "Task": the reminder of a recall that falls due. Each button puts its
// caption as its answer and closes the window; the
// close box leaves the status as it was.

#include "core/Keywords.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;

namespace th {

class frmHandleTask : public QDialog {
    Q_OBJECT
public:
    explicit frmHandleTask(const QString& task, QWidget* parent = nullptr);
    struct Result {
        QString choice; // keywords::Dismiss, Snooze or Reschedule
    };
    // The button pressed; empty after the close box.
    const std::optional<Result>& result() const { return m_result; }

    QLabel* lblTask = nullptr;
    QPushButton* cmdDismiss = nullptr;
    QPushButton* cmdSnooze = nullptr;
    QPushButton* cmdReschedule = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::optional<Result> m_result;
};

} // namespace th
