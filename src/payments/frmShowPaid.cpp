/*
 * Shows the paid history of one account in a grid, with its total and a printable report. The
 * query callback handed to QueryBrowser reads the column titles and the rows through the payments
 * functions, taking the account number from lblPaidSearch. loaded() then puts the titles and
 * Widths onto the grid and shows the total. mnuPrint_Click builds a report from the same rows and
 * titles. m_titles is shared between these: the query fills it and the other two read it
 * afterwards.
 */
#include "payments/frmShowPaid.h"
#include "payments/FindBoxes.h"
#include "payments/InvoiceSearch.h"
#include "platform/format/Clock.h"
#include "platform/report/Report.h"
#include "platform/ui/Ui.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {
// Column widths handed to the grid in loaded(), one per column in the order the query returns the
// columns.
const std::vector<int> Widths{1500, 3600, 1700, 2300, 1400};
}

frmShowPaid::frmShowPaid(const QString& connectionText, const QString& account, QWidget* parent)
    : QueryBrowser(
          connectionText,
          [this](Connection& c) {
              m_titles = payments::paidHistoryTitles(c);
              bool ok = false;
              // A label text that is not a whole number, blank included, sends -1 instead: " 1042
              // " gives 1042, "A-17" gives -1.
              const qlonglong n = lblPaidSearch->text().trimmed().toLongLong(&ok);
              return payments::paidHistory(c, ok ? n : -1);
          },
          parent) {
    setObjectName(QStringLiteral("frmShowPaid"));
    setWindowTitle(QStringLiteral("Paid"));

    lblPaidSearch = new QLabel(account);
    lblPaidSearch->setObjectName(QStringLiteral("lblPaidSearch"));
    lblTotals = new QLabel(QStringLiteral("Total:"));
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    for (QLabel* l : {lblPaidSearch, lblTotals}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Wide enough for a ten-digit amount with two decimals in the label's own font.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000000000.00")));
    }
    lblTotals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grdDataGrid->setMinimumSize(660, 260);
    grdDataGrid->horizontalHeader()->setStretchLastSection(true);
    grdDataGrid->setAmountColumns({3}); // the payment
    cmdBack = ui::button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    cmdBack->setAutoDefault(false);
    connect(cmdBack, &QPushButton::clicked, this, &QWidget::close);

    auto* menu = new QMenuBar;
    QAction* print = menu->addAction(QStringLiteral("P&rint"));
    print->setObjectName(QStringLiteral("mnuPrint"));
    connect(print, &QAction::triggered, this, &frmShowPaid::mnuPrint_Click);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Account:")), 0, 0);
    head->addWidget(lblPaidSearch, 0, 1);
    head->setColumnStretch(2, 1);
    head->addWidget(new QLabel(QStringLiteral("Total:")), 0, 3);
    head->addWidget(lblTotals, 0, 4);

    auto* page = new QVBoxLayout(this);
    page->setMenuBar(menu);
    page->addLayout(head);
    page->addWidget(grdDataGrid, 1);
    page->addLayout(ui::buttonRow({cmdBack}));
}

void frmShowPaid::loaded() {
    grdDataGrid->setTitles(m_titles);
    grdDataGrid->setWidths(Widths);
    // The grid grows to fit the widths set above but never shrinks below the size set in the
    // constructor.
    grdDataGrid->setMinimumWidth(qMax(grdDataGrid->minimumWidth(), grdDataGrid->columnsWidth()));
    DisplayGridtotals();
}

void frmShowPaid::DisplayGridtotals() {
    if (!recordset() || recordset()->isEmpty())
        return; // "Total:" or the total shown before stays
    lblTotals->setText(payments::paidTotal(*recordset()).toString());
}

void frmShowPaid::mnuPrint_Click() {
    if (!recordset())
        return; // no report without the rows
    previewReport(
        payments::paidHistoryReport(*recordset(), m_titles, lblPaidSearch->text(), clock().today()),
        this);
}

} // namespace th
