/*
 * Shows one tracking log in a HistoryView, starting on the current month. A date change refills
 * the user choices for the new span and then refreshes; a user change only refreshes. read passes
 * the days and the chosen user to trackingLog.
 */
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
    // The dates are set before any signal is connected, so no refresh runs yet.
    const history::Span month = history::monthOf(clock().today());
    dtpFrom->setDate(month.from);
    dtpTo->setDate(month.to);
    placeDays();
    placeUser();
    filters()->addStretch(1);
    filtersPlaced();

    fillUsers();
    connect(cboUser, &QComboBox::currentIndexChanged, this, &HistoryView::refresh);
    for (DateBox* d : {dtpFrom, dtpTo})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            fillUsers();
            refresh();
        });
    // Needed because the initial dates were set before the connections and raised nothing.
    refresh();
}

void frmTrackingLog::fillUsers() {
    // Refilling must not refresh by itself; the date handler refreshes right after.
    const QSignalBlocker block(cboUser);
    QStringList users;
    try {
        // On a database error the list stays empty.
        users = history::logUsers(m_c, m_log, days());
    } catch (const DbError&) {
        // shown by the refresh, which reads the same table
    }
    offer(cboUser, users);
}

ReportData frmTrackingLog::read() {
    const history::LogFilter f{days(), chosen(cboUser)};
    return history::trackingLog(m_c, m_log, f, clock().today());
}

QString frmTrackingLog::fileName() const {
    // For example, the Paid log saves as "Paid Log.csv".
    return history::caption(m_log) + QStringLiteral(".csv");
}

} // namespace th
