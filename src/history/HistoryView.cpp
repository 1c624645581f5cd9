/*
 * Builds the dialog every history window derives from: a read-only grid over a ReportModel, a
 * totals label, and Print, Save As and Close buttons. The constructor makes the widgets but lays
 * out only the empty filter row; a subclass adds its filters through placeDays, placeUser or
 * filters(), then calls filtersPlaced to add the grid, totals and buttons below. refresh asks the
 * subclass's read for a new ReportData, shows a database error instead of passing it on, and fits
 * the columns again. Printing and saving both use the report the model holds now.
 */
#include "history/HistoryView.h"

#include "history/ChangeHistory.h"
#include "platform/db/Database.h"
#include "platform/format/Clock.h"
#include "platform/format/Csv.h"
#include "platform/report/Report.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

HistoryView::HistoryView(const QString& objectName, QWidget* parent) : QDialog(parent) {
    setObjectName(objectName);
    setSizeGripEnabled(true);

    m_model = new ReportModel(this);
    grdHistory = new QTableView;
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    grdHistory->setModel(m_model);
    grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdHistory->verticalHeader()->hide();
    // Every row gets one fixed height, the font's line plus 8 pixels.
    grdHistory->verticalHeader()->setDefaultSectionSize(grdHistory->fontMetrics().height() + 8);
    grdHistory->horizontalHeader()->setStretchLastSection(true);
    grdHistory->setMinimumSize(900, 360);

    lblTotals = new QLabel;
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    lblTotals->setFrameShape(QFrame::Panel);
    lblTotals->setFrameShadow(QFrame::Sunken);
    lblTotals->setWordWrap(true);

    cmdPrint = ui::button(QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    cmdSaveAs = ui::button(QStringLiteral("cmdSaveAs"), QStringLiteral("Save &As..."));
    cmdClose = ui::button(QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    // Not auto-default, so Enter in a filter presses no button.
    for (QPushButton* b : {cmdPrint, cmdSaveAs, cmdClose})
        b->setAutoDefault(false);
    connect(cmdPrint, &QPushButton::clicked, this, &HistoryView::cmdPrint_Click);
    connect(cmdSaveAs, &QPushButton::clicked, this, &HistoryView::cmdSaveAs_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // Both days start at today.
    dtpFrom = new DateBox(QStringLiteral("dtpFrom"), clock().today());
    dtpTo = new DateBox(QStringLiteral("dtpTo"), clock().today());
    cboUser = new QComboBox;
    cboUser->setObjectName(QStringLiteral("cboUser"));
    cboUser->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    m_filters = new QHBoxLayout;
    m_page = new QVBoxLayout(this);
    m_page->addLayout(m_filters);
}

void HistoryView::placeDays() {
    m_filters->addWidget(ui::buddyLabel(QStringLiteral("F&rom:"), dtpFrom));
    m_filters->addWidget(dtpFrom);
    m_filters->addWidget(ui::buddyLabel(QStringLiteral("&To:"), dtpTo));
    m_filters->addWidget(dtpTo);
}

void HistoryView::placeUser() {
    m_filters->addWidget(ui::buddyLabel(QStringLiteral("&User:"), cboUser));
    m_filters->addWidget(cboUser);
}

history::Span HistoryView::days() const {
    return {dtpFrom->date(), dtpTo->date()};
}

// Called after the filters are added, so the grid's stretch factor of 1 gives it the space left
// over.
void HistoryView::filtersPlaced() {
    // placed after the filters, they follow them in the Tab order
    m_page->addWidget(grdHistory, 1);
    m_page->addWidget(lblTotals);
    m_page->addLayout(ui::buttonRow({cmdPrint, cmdSaveAs, cmdClose}));
}

// Rebuilds the list and keeps the previous choice when it is still among the values: a value at
// position 2 returns at index 3; a value that has gone gives indexOf -1, plus one is 0, which is
// "(all)".
void HistoryView::offer(QComboBox* box, const QStringList& values) {
    const QString was = chosen(box);
    box->clear();
    box->addItem(QStringLiteral("(all)"));
    box->addItems(values);
    box->setCurrentIndex(qMax(0, int(values.indexOf(was)) + 1));
}

// Index 0 is "(all)" and -1 is an empty box; both mean no filter.
QString HistoryView::chosen(const QComboBox* box) {
    return box->currentIndex() <= 0 ? QString() : box->currentText();
}

const ReportData& HistoryView::report() const {
    return m_model->report();
}

// On a DbError r stays an empty ReportData, so the grid and the totals are cleared rather than
// left showing the old rows.
void HistoryView::refresh() {
    ReportData r;
    try {
        // The busy cursor ends with the try block, before any message box appears.
        BusyCursor busy;
        r = read();
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
    }
    m_model->setReport(r);
    fitColumns();
    lblTotals->setText(r.footer.join(QStringLiteral("    ")));
}

// For n = 1000 it measures rows 0 to 99, then 100 + 800*k/100 for k from 0 to 99 (100, 108, ...
// 892), then 900 to 999: 300 rows in all.
void HistoryView::fitColumns() {
    // the rows it is measured on: the first and the last hundred and a
    // hundred spread between, so that a long history is not read through
    const int n = m_model->rowCount();
    std::vector<int> rows;
    const auto take = [&rows](int from, int to) {
        for (int i = from; i < to; ++i)
            rows.push_back(i);
    };
    if (n <= 300) {
        take(0, n);
    } else {
        take(0, 100);
        for (int k = 0; k < 100; ++k)
            rows.push_back(100 + int(qint64(n - 200) * k / 100));
        take(n - 100, n);
    }
    // Each width starts at its header's hint, so a column is never narrower than its title.
    std::vector<int> widths(size_t(m_model->columnCount()));
    for (int c = 0; c < int(widths.size()); ++c)
        widths[size_t(c)] = grdHistory->horizontalHeader()->sectionSizeHint(c);
    for (const int row : rows) // row by row: each line is made once
        for (int c = 0; c < int(widths.size()); ++c)
            widths[size_t(c)] = std::max(
                widths[size_t(c)], grdHistory->sizeHintForIndex(m_model->index(row, c)).width());
    for (int c = 0; c < int(widths.size()); ++c)
        grdHistory->setColumnWidth(c, widths[size_t(c)] + 1 + 4); // the grid line, a little air
}

void HistoryView::cmdPrint_Click() {
    previewReport(report(), this);
}

// Writes the report the model holds, not a fresh read, so the file matches the grid. A cancelled
// dialog returns false with no message.
bool HistoryView::cmdSaveAs_Click() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), fileName(),
                                     QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!csv::writeFile(path, history::csvOf(report()), &error)) {
        prompt().message(error, windowTitle(), Prompt::Icon::Critical);
        return false;
    }
    return true;
}

} // namespace th
