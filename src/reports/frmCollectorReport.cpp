/*
 * Builds the shared collector report window and fills it during construction: the layout first,
 * then the report is run, bound to the grid and totalled. The three subclasses only choose the
 * report kind, and whether the window borrows the caller's connection or owns one. Back and the
 * destructor detach the grid before the rows go away. Print previews a report built from the same
 * rows.
 */
#include "reports/frmCollectorReport.h"

#include "platform/format/Clock.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {
// in twips, widened to what the titles and values need
const std::vector<int> LedgerWidths{1100, 2800, 1100, 1300, 1300, 1300, 800, 1300};
// One width per column title, in column order: five here, eight in LedgerWidths.
const std::vector<int> PlacementWidths{1100, 1100, 1400, 2800, 1100};
} // namespace

frmCollectorReport::frmCollectorReport(reports::Kind kind, Connection* c,
                                       std::unique_ptr<Connection> own, const QString& collector,
                                       QWidget* parent)
    : QDialog(parent), m_kind(kind), m_collector(collector), m_own(std::move(own)) {
    setWindowTitle(reports::caption(kind));
    setSizeGripEnabled(true);

    grdDataGrid = new DataGrid(QStringLiteral("grdDataGrid"));
    grdDataGrid->setMinimumSize(760, 320);
    grdDataGrid->horizontalHeader()->setStretchLastSection(true);

    lblColID = new QLabel(collector);
    lblColID->setObjectName(QStringLiteral("lblColID"));
    lblTotals = new QLabel(QStringLiteral("Total:"));
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    for (QLabel* l : {lblColID, lblTotals}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    lblColID->setMinimumWidth(lblColID->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")));
    // Sized for the longest total text, so the label keeps its width when the real total replaces
    // "Total:".
    lblTotals->setMinimumWidth(lblTotals->fontMetrics().horizontalAdvance(
        QStringLiteral("Total Balance:  0000000000.00")));

    cmdBack = ui::button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    // Keeps Back from becoming the default button, so Enter does not close the report.
    cmdBack->setAutoDefault(false);
    connect(cmdBack, &QPushButton::clicked, this, &frmCollectorReport::cmdBack_Click);

    auto* menu = new QMenuBar;
    QAction* print = menu->addAction(QStringLiteral("P&rint"));
    print->setObjectName(QStringLiteral("mnuPrint"));
    connect(print, &QAction::triggered, this, &frmCollectorReport::mnuPrint_Click);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Collector:")));
    head->addWidget(lblColID);
    head->addStretch(1);
    head->addWidget(lblTotals);

    auto* page = new QVBoxLayout(this);
    page->setMenuBar(menu);
    page->addLayout(head);
    page->addWidget(grdDataGrid, 1);
    page->addLayout(ui::buttonRow({cmdBack}));

    // An owned connection wins; with neither, the window opens empty with the label "Total:".
    Connection* on = m_own ? m_own.get() : c;
    if (!on)
        return;
    try {
        BusyCursor busy;
        m_rs = reports::run(*on, kind, collector);
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        return; // no rows: the grid stays empty, the label "Total:"
    }
    grdDataGrid->setRecordset(m_rs.get());
    grdDataGrid->setTitles(reports::titles(kind));
    grdDataGrid->setAmountColumns(reports::amountColumns(kind));
    grdDataGrid->setWidths(kind == reports::Kind::LastWorked ? PlacementWidths : LedgerWidths);
    // Widened to the sum of the column widths, but never below the 760 set above.
    grdDataGrid->setMinimumWidth(qMax(grdDataGrid->minimumWidth(), grdDataGrid->columnsWidth()));
    lblTotals->setText(reports::totalText(*m_rs, kind));
}

frmCollectorReport::~frmCollectorReport() {
    // The grid is a child widget and is destroyed after m_rs, so it is detached first and never
    // holds freed rows.
    grdDataGrid->setRecordset(nullptr);
}

void frmCollectorReport::cmdBack_Click() {
    grdDataGrid->setRecordset(nullptr);
    // After Back, m_rs is empty and Print returns without a preview.
    m_rs.reset();
    close();
}

void frmCollectorReport::mnuPrint_Click() {
    if (!m_rs)
        return; // no report without the rows
    previewReport(reports::printed(*m_rs, m_kind, m_collector, clock().today()), this);
}

// Borrows c, which must outlive the window; no connection is owned.
frmBalanceReport::frmBalanceReport(Connection& c, const QString& collector, QWidget* parent)
    : frmCollectorReport(reports::Kind::Balance, &c, nullptr, collector, parent) {
    setObjectName(QStringLiteral("frmBalanceReport"));
}

frmDebtorReport::frmDebtorReport(Connection& c, const QString& collector, QWidget* parent)
    : frmCollectorReport(reports::Kind::Debtor, &c, nullptr, collector, parent) {
    setObjectName(QStringLiteral("frmDebtorReport"));
}

// Passes no borrowed connection, so the report always runs on own.
frmLastWorked::frmLastWorked(std::unique_ptr<Connection> own, const QString& collector,
                             QWidget* parent)
    : frmCollectorReport(reports::Kind::LastWorked, nullptr, std::move(own), collector, parent) {
    setObjectName(QStringLiteral("frmLastWorked"));
}

} // namespace th
