#pragma once
// A Tracking log ("Invoice Log", "Paid Log", "Adjustment Log", "Check Deposit
// Log", "Short Pay Log"): its lines over a span of days (this month at
// first) and, when one is chosen, one user's, with the log's totals.

#include "history/HistoryView.h"
#include "history/TrackingLogs.h"

namespace th {

class Connection;

class frmTrackingLog : public HistoryView {
    Q_OBJECT
public:
    frmTrackingLog(Connection& c, history::Log log, QWidget* parent = nullptr);

    history::Log log() const { return m_log; }

protected:
    ReportData read() override;
    QString fileName() const override;

private:
    // The users of the span offered, the one chosen kept when it is among them.
    void fillUsers();

    Connection& m_c;
    history::Log m_log;
};

} // namespace th
