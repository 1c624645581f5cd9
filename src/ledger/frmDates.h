#pragma once
// "Enter Report Dates": the span of days of a report. Opened as "Cash
// Receipt Report", its "&Ok" shows the checks received in the span.

#include "platform/db/Database.h"
#include "platform/report/ReportData.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace th {

class DateBox;

class frmDates : public QDialog {
    Q_OBJECT
public:
    explicit frmDates(Connection& c, QWidget* parent = nullptr);
    ~frmDates() override;

    void cmdOK_Click();
    // The cash receipt report of the span in the print preview; the dialog
    // closes when the preview does. A span that starts after its end is
    // refused with a message.
    void CashReceiptReport();
    // What that report shows (throws DbError).
    ReportData cashReceiptData() const;

    QGroupBox* fraDates = nullptr;
    QLabel* lblStart = nullptr;
    QLabel* lblEnd = nullptr;
    DateBox* dteStart = nullptr;
    DateBox* dteEnd = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    Connection& m_c;
};

} // namespace th
