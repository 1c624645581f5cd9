/*
 * A dialog that takes a span of received dates and, when titled "Cash Receipt Report", builds that
 * report and shows it in the print preview. The two date boxes start at the first day of the
 * current month and at today. Ok checks the order of the span, then builds the report data through
 * ledger::cashReceiptReport on the stored connection under a busy cursor, previews it and accepts.
 * The caller sets the title after construction, as frmLedger does, because cmdOK_Click chooses
 * what to do by it.
 */
#include "ledger/frmDates.h"
#include "ledger/Ledger.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/report/Report.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {

// Compared with the window title in cmdOK_Click, so it must equal the title the opener sets.
const QString CashReceiptCaption = QStringLiteral("Cash Receipt Report");

} // namespace

frmDates::frmDates(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("frmDates"));
    setWindowTitle(QStringLiteral("Enter Report Dates"));

    // the month so far
    const QDate today = clock().today();
    dteStart = new DateBox(QStringLiteral("dteStart"), QDate(today.year(), today.month(), 1));
    dteEnd = new DateBox(QStringLiteral("dteEnd"), today);
    lblStart = ui::buddyLabel(QStringLiteral("Starting Date:"), dteStart);
    lblEnd = ui::buddyLabel(QStringLiteral("Ending Date:"), dteEnd);

    fraDates = new QGroupBox(QStringLiteral("Enter the Date Received"));
    fraDates->setObjectName(QStringLiteral("fraDates"));
    auto* grid = new QGridLayout(fraDates);
    grid->addWidget(lblStart, 0, 0);
    grid->addWidget(dteStart, 0, 1);
    grid->addWidget(lblEnd, 1, 0);
    grid->addWidget(dteEnd, 1, 1);

    cmdOK = ui::button(QStringLiteral("cmdOK"), QStringLiteral("&Ok"));
    cmdOK->setDefault(true);
    cmdCancel = ui::button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmDates::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* page = new QVBoxLayout(this);
    page->addWidget(fraDates);
    page->addLayout(ui::buttonRow({cmdOK, cmdCancel}));
}

frmDates::~frmDates() = default;

void frmDates::cmdOK_Click() {
    // With any other title Ok does nothing and the dialog stays open.
    if (windowTitle() == CashReceiptCaption)
        CashReceiptReport();
}

ReportData frmDates::cashReceiptData() const {
    // The printed date is today from the program clock, not either end of the span.
    return ledger::cashReceiptReport(m_c, dteStart->date(), dteEnd->date(), clock().today());
}

void frmDates::CashReceiptReport() {
    // Equal days pass, so a span of a single day is allowed.
    if (dteStart->date() > dteEnd->date()) {
        prompt().message(
            QStringLiteral("The Starting Date %1 is after the Ending Date %2: "
                           "enter a Starting Date on or before the Ending Date.")
                .arg(format::dayText(dteStart->date()), format::dayText(dteEnd->date())),
            windowTitle(), Prompt::Icon::Warning);
        // Focus goes back to the starting date and the dialog stays open for a correction.
        dteStart->setFocus();
        return;
    }
    ReportData report;
    try {
        BusyCursor busy;
        report = cashReceiptData();
    } catch (const DbError& e) {
        // A failed read shows the database message and leaves the dialog open, so the span can be
        // changed and Ok pressed again.
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        return;
    }
    previewReport(report, this);
    accept();
}

} // namespace th
