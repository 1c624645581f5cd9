/*
 * Shows a recall's task in a large, bold, wrapped label, with three buttons stacked beside it.
 * Each button stores its own caption as the result and accepts the window. Closing the window any
 * other way leaves the result empty. Each time the window is shown, it is moved to the centre of
 * its screen.
 */
#include "recalls/frmHandleTask.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace th {

frmHandleTask::frmHandleTask(const QString& task, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHandleTask"));
    setWindowTitle(QStringLiteral("Task"));

    lblTask = new QLabel(task);
    lblTask->setObjectName(QStringLiteral("lblTask"));
    lblTask->setWordWrap(true);
    lblTask->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTask->setMinimumWidth(220);
    QFont f = lblTask->font();
    // The task is drawn 1.3 times the label's font size, so 10 points become 13.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    lblTask->setFont(f);

    auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        // A button that takes focus does not become the one Enter presses.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, caption] {
            // The answer is set before accept(), so it is in place when exec() returns.
            m_result = Result{caption};
            accept();
        });
        return b;
    };
    cmdDismiss = button(QStringLiteral("cmdDismiss"), QStringLiteral("&Dismiss"));
    cmdSnooze = button(QStringLiteral("cmdSnooze"), QStringLiteral("&Snooze"));
    cmdReschedule = button(QStringLiteral("cmdReschedule"), QStringLiteral("&Reschedule"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdDismiss);
    buttons->addWidget(cmdSnooze);
    buttons->addWidget(cmdReschedule);
    buttons->addStretch();

    auto* page = new QHBoxLayout(this);
    page->setSpacing(16);
    page->addWidget(lblTask, 1);
    page->addLayout(buttons);
}

void frmHandleTask::showEvent(QShowEvent* e) {
    // The base class shows the window first, so frameGeometry includes the frame.
    QDialog::showEvent(e);
    // centred on the screen, not on the window behind it
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

} // namespace th
