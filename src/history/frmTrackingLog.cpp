#include "history/frmTrackingLog.h"

#include "platform/db/Database.h"
#include "platform/format/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace th {

frmTrackingLog::frmTrackingLog(Connection& c, history::Log log, QWidget* parent)
    : HistoryView(QStringLiteral("frmTrackingLog"), parent), m_c(c), m_log(log) {
    setWindowTitle(history::caption(log));
    const history::Span month = history::monthOf(clock().today());
    dtpFrom = new DateBox(QStringLiteral("dtpFrom"), month.from);
    dtpTo = new DateBox(QStringLiteral("dtpTo"), month.to);
    cboUser = new QComboBox;
    cboUser->setObjectName(QStringLiteral("cboUser"));
    cboUser->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    QHBoxLayout* row = filters();
    row->addWidget(ui::buddyLabel(QStringLiteral("F&rom:"), dtpFrom));
    row->addWidget(dtpFrom);
    row->addWidget(ui::buddyLabel(QStringLiteral("&To:"), dtpTo));
    row->addWidget(dtpTo);
    row->addWidget(ui::buddyLabel(QStringLiteral("&User:"), cboUser));
    row->addWidget(cboUser);
    row->addStretch(1);
    filtersPlaced();

    fillUsers();
    connect(cboUser, &QComboBox::currentIndexChanged, this, &HistoryView::refresh);
    for (DateBox* d : {dtpFrom, dtpTo})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            fillUsers();
            refresh();
        });
    refresh();
}

void frmTrackingLog::fillUsers() {
    const QSignalBlocker block(cboUser);
    QStringList users;
    try {
        users = history::logUsers(m_c, m_log, {dtpFrom->date(), dtpTo->date()});
    } catch (const DbError&) {
        // shown by the refresh, which reads the same table
    }
    offer(cboUser, users);
}

ReportData frmTrackingLog::read() {
    const history::LogFilter f{{dtpFrom->date(), dtpTo->date()}, chosen(cboUser)};
    return history::trackingLog(m_c, m_log, f, clock().today());
}

QString frmTrackingLog::fileName() const {
    return history::caption(m_log) + QStringLiteral(".csv");
}

} // namespace th
