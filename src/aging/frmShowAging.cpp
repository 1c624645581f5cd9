/*
 * Shows the result of an aging pass for one account: a summary grid and chart above stacked line
 * grids, one per bucket, each fed by its own AgingLinesModel that points at one vector in
 * m_buckets. Each time the window becomes active, Form_Activate reads every bucket's invoice lines
 * and then its container lines into m_buckets. It detaches and reattaches each model around every
 * change, lines up the grids' columns, shares the splitter's height among the buckets and
 * refreshes the summary. The buttons then work from m_buckets, the grid selections and the account
 * in status panels 1 and 2. m_loading and m_readAgain stop an activation that arrives during a
 * read from starting a second read at the same time.
 */
#include "aging/frmShowAging.h"
#include "aging/AgingChart.h"
#include "aging/AgingLinesModel.h"
#include "aging/AgingPass.h"
#include "platform/format/Clock.h"
#include "platform/format/GridFormat.h"
#include "platform/report/Report.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ReloadOnActivate.h"
#include "platform/ui/TextEditor.h"
#include "platform/ui/Ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace th {

namespace {

// Used both as the window title and as the title of every error message this window shows.
const QString Caption = QStringLiteral("Invoice Aging");

} // namespace

frmShowAging::frmShowAging(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("frmShowAging"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* menu = new QMenuBar;
    QAction* back = menu->addAction(QStringLiteral("Bac&k"));
    back->setObjectName(QStringLiteral("mnuBack"));
    connect(back, &QAction::triggered, this, &QDialog::reject);

    // the account the pass hands over, not shown but in the status bar
    lblAccountNumber = new QLabel;
    lblAccountNumber->setObjectName(QStringLiteral("lblAccountNumber"));
    lblAccountNumber->hide();
    lblAccountName = new QLabel;
    lblAccountName->setObjectName(QStringLiteral("lblAccountName"));
    lblAccountName->hide();
    lblContainers = new QLabel;
    lblContainers->setObjectName(QStringLiteral("lblContainers"));
    lblContainers->hide();

    // each bucket's totals and their chart
    grdSummary = new FlexGrid(QStringLiteral("grdSummary"));
    grdSummary->setFocusPolicy(Qt::NoFocus);
    grdSummary->setSelectionMode(QAbstractItemView::NoSelection);
    // Four columns named Bucket, Lines, Total and Unpaid; the widths follow the names in the same
    // order.
    grdSummary->setFormat(QStringLiteral("<Bucket|>Lines|>Total|>Unpaid"), {1000, 700, 1500, 1500});
    chart = new AgingChart;
    auto* top = new QHBoxLayout;
    top->addWidget(grdSummary);
    // The stretch of 1 gives the chart all spare width, while the summary grid keeps the width
    // that fitWidth sets in showSummary.
    top->addWidget(chart, 1);

    auto* grids = m_grids = new QSplitter(Qt::Vertical);
    // No bucket block can be dragged down to zero height, and the minimum height set below keeps a
    // header and one row visible.
    grids->setChildrenCollapsible(false);
    for (int i = 0; i < aging::BucketCount; ++i) {
        auto* grid = new QTableView;
        grid->setObjectName(QStringLiteral("msfDataGrid_%1").arg(i));
        // Each model starts with no lines and receives a pointer to m_buckets[i] in Form_Activate;
        // index i is the same for the model, the grid and the bucket.
        m_models[i] = new AgingLinesModel(this);
        grid->setModel(m_models[i]);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setWordWrap(false);
        grid->verticalHeader()->hide();
        // Row height is the font height plus 6 pixels, and the minimum grid height below depends
        // on it.
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        grid->horizontalHeader()->setHighlightSections(false);
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        // an empty bucket gives its room to the others
        grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                               grid->verticalHeader()->defaultSectionSize() +
                               2 * grid->frameWidth());
        // chosenLines reads the selection of msfDataGrid[i] as row numbers into m_buckets[i], so
        // this index must match the model's index.
        msfDataGrid[i] = grid;
        auto* title = new QLabel(aging::bucket(i).title);
        title->setObjectName(QStringLiteral("lblBucket_%1").arg(i));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setBuddy(grid);
        auto* block = new QWidget;
        auto* v = new QVBoxLayout(block);
        v->setContentsMargins(0, 2, 0, 2);
        v->setSpacing(2);
        v->addWidget(title, 0, Qt::AlignLeft);
        v->addWidget(grid, 1);
        grids->addWidget(block);
    }

    cmdSave = ui::button(QStringLiteral("cmdSave"), QStringLiteral("Save and &View"));
    cmdLetter = ui::button(QStringLiteral("cmdLetter"), QStringLiteral("Collection &Letter"));
    cmdPrint = ui::button(QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    cmdBack = ui::button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    cmdSave->setToolTip(QStringLiteral("Writes the aging summary Aging.dat and opens it"));
    cmdLetter->setToolTip(
        QStringLiteral("Writes the collection letter with the unpaid lines chosen in the grids "
                       "(all of them when none is chosen)"));
    connect(cmdSave, &QPushButton::clicked, this, &frmShowAging::saveAndView);
    connect(cmdLetter, &QPushButton::clicked, this, &frmShowAging::collectionLetter);
    connect(cmdPrint, &QPushButton::clicked, this, &frmShowAging::print);
    connect(cmdBack, &QPushButton::clicked, this, &QDialog::reject);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Three panels: 0 holds the fixed "Account:", 1 the account number and 2 the name; only panel
    // 2 stretches. SaveAgingFile and print read the account back from panels 1 and 2, so
    // setAccount must run before them.
    for (int i = 0; i < 3; ++i) {
        panels[i] = new QLabel;
        panels[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i + 1));
        StatusBar1->addWidget(panels[i], i == 2 ? 1 : 0);
    }
    panels[0]->setText(QStringLiteral("Account:"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    // The hidden labels are still placed in the layout; setContainers shows lblContainers in this
    // position.
    layout->addWidget(lblAccountNumber);
    layout->addWidget(lblAccountName);
    layout->addLayout(top);
    layout->addWidget(lblContainers);
    layout->addWidget(grids, 1);
    layout->addLayout(ui::buttonRow({cmdSave, cmdLetter, cmdPrint, cmdBack}));
    layout->addWidget(StatusBar1);
    resize(1040, 900);

    // Every activation of the window reads all buckets again.
    new ReloadOnActivate(this, [this] {
        Form_Activate();
        return true;
    });
}

frmShowAging::~frmShowAging() = default;

// Fills both the hidden labels and the status panels, and the panels are the copy that the file
// and the report use.
void frmShowAging::setAccount(const QString& number, const QString& name) {
    lblAccountNumber->setText(number);
    lblAccountName->setText(name);
    panels[1]->setText(number);
    panels[2]->setText(name);
}

// Until this is called lblContainers stays hidden; the text only tells whether container lines
// belong to this account's last run.
void frmShowAging::setContainers(aging::Containers containers) {
    lblContainers->setText(
        containers == aging::Containers::OfAccount
            ? QStringLiteral("Invoices aged again; the ACTION lines are those of this account's "
                             "last Run Aging, paid lines are not marked.")
            : QStringLiteral("Invoices only: this account's container (ACTION) lines have not "
                             "been aged; Run Aging ages them. Paid lines are not marked."));
    lblContainers->show();
}

// Each column takes the larger of the configured twip width converted to pixels and the title
// width plus 16 pixels of padding. The loop runs over lineWidths, so lineTitles needs at least as
// many entries.
void frmShowAging::formatGrids() {
    // the design's widths, or what the titles need
    const std::vector<int>& twips = aging::lineWidths();
    for (QTableView* grid : msfDataGrid) {
        const QFontMetrics fm = grid->horizontalHeader()->fontMetrics();
        for (int c = 0; c < int(twips.size()); ++c)
            grid->setColumnWidth(c, qMax(grid::pixelsOf(twips[c]),
                                         fm.horizontalAdvance(aging::lineTitles()[c]) + 16));
    }
}

void frmShowAging::Form_Activate() {
    // the pauses let window events through, and with them another
    // activation: it reads again once this reading is done
    if (m_loading) {
        m_readAgain = true;
        return;
    }
    // The flag is set before the first delay or processEvents, so an activation delivered during
    // those calls only marks m_readAgain.
    m_loading = true;
    BusyCursor busy;
    formatGrids();
    for (int i = 0; i < aging::BucketCount; ++i) {
        clock().delay(0.25);
        // The model lets go of the vector while it is replaced and takes it back afterwards, so it
        // never points at m_buckets[i] while the contents change.
        m_models[i]->setLines(nullptr);
        m_buckets[i] = aging::invoiceLines(m_c, i);
        m_models[i]->setLines(&m_buckets[i]);
    }
    // A second pass appends the container lines after the invoice lines, so each bucket shows its
    // invoices first; the row numbers in chosenLines index this combined order.
    for (int i = 0; i < aging::BucketCount; ++i) {
        QCoreApplication::processEvents();
        std::vector<aging::AgingLine> containers = aging::containerLines(m_c, i);
        m_models[i]->setLines(nullptr);
        m_buckets[i].insert(m_buckets[i].end(), std::make_move_iterator(containers.begin()),
                            std::make_move_iterator(containers.end()));
        m_models[i]->setLines(&m_buckets[i]);
    }
    // wide enough for the lines in view, and the five grids line up
    for (int col = 0; col < aging::AgingLine::Columns - 1; ++col) {
        int width = 0;
        for (QTableView* grid : msfDataGrid)
            width =
                qMax(width, qMax(grid->columnWidth(col),
                                 static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(col)));
        for (QTableView* grid : msfDataGrid)
            grid->setColumnWidth(col, width);
    }
    // the room goes to the buckets with lines
    // (once the window is laid out: it is read before it is first shown)
    QList<int> sizes;
    for (const std::vector<aging::AgingLine>& lines : m_buckets)
        sizes << 3 + int(qBound(size_t(2), lines.size(), size_t(200)));
    // The zero-delay timer waits until the splitter has been laid out. sizes is captured by value,
    // and m_grids as the context drops the call if the splitter is destroyed first.
    QTimer::singleShot(0, m_grids, [grids = m_grids, sizes] {
        int total = 0, weight = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            // value(i) gives 0 for a missing entry, so a splitter with fewer sizes only lowers the
            // total.
            total += grids->sizes().value(i);
            weight += sizes[i];
        }
        QList<int> pixels;
        for (int w : sizes)
            pixels << total * w / weight;
        grids->setSizes(pixels);
    });
    showSummary();
    // Each grid takes focus in turn, so the last grid ends up with the focus.
    for (QTableView* grid : msfDataGrid) {
        grid->repaint();
        grid->setFocus();
    }
    m_loading = false;
    // However many activations arrived during the read, they cause exactly one more read once this
    // one has finished.
    if (m_readAgain) {
        m_readAgain = false;
        Form_Activate();
    }
}

void frmShowAging::showSummary() {
    // One totals entry per bucket for the chart; the summary grid also gets a final Total row,
    // which the chart does not receive.
    std::array<aging::BucketTotals, 5> totals;
    std::vector<QStringList> rows;
    aging::BucketTotals all;
    for (int i = 0; i < aging::BucketCount; ++i) {
        totals[i] = aging::totalsOf(m_buckets[i]);
        all.total += totals[i].total;
        all.unpaid += totals[i].unpaid;
        all.lines += totals[i].lines;
        rows.push_back({aging::bucket(i).title, QString::number(totals[i].lines),
                        format::currency(totals[i].total), format::currency(totals[i].unpaid)});
    }
    rows.push_back({QStringLiteral("Total"), QString::number(all.lines),
                    format::currency(all.total), format::currency(all.unpaid)});
    grdSummary->setRows(rows);
    grdSummary->fitWidth();
    // The fixed height fits the header, every row including Total, and the frame, so the summary
    // never scrolls.
    grdSummary->setFixedHeight(grdSummary->horizontalHeader()->height() +
                               int(rows.size()) *
                                   grdSummary->verticalHeader()->defaultSectionSize() +
                               2 * grdSummary->frameWidth());
    chart->setTotals(totals);
}

// Writes Aging.dat in the process's current directory using the name from panel 2 and the number
// from panel 1; on failure it shows the message and returns false.
bool frmShowAging::SaveAgingFile() {
    QString error;
    if (!aging::writeAgingFile(QDir::current().filePath(QStringLiteral("Aging.dat")),
                               panels[2]->text(), panels[1]->text(), &error)) {
        prompt().message(error, Caption, Prompt::Icon::Critical);
        return false;
    }
    return true;
}

void frmShowAging::saveAndView() {
    // The editor opens only on a file that was just written successfully.
    if (!SaveAgingFile())
        return;
    QString error;
    if (!textEditor().open(QDir::current().filePath(QStringLiteral("Aging.dat")), &error))
        prompt().message(error, Caption, Prompt::Icon::Critical);
}

// Collects the selected rows bucket by bucket, each sorted into screen order, and skips any row
// number past the end of that bucket's vector.
std::vector<aging::AgingLine> frmShowAging::chosenLines() const {
    std::vector<aging::AgingLine> out;
    for (int i = 0; i < aging::BucketCount; ++i) {
        QList<int> rows;
        for (const QModelIndex& index : msfDataGrid[i]->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        for (int r : rows)
            if (r < int(m_buckets[i].size()))
                out.push_back(m_buckets[i][r]);
    }
    return out;
}

void frmShowAging::collectionLetter() {
    const QString path = QDir::current().filePath(QStringLiteral("Dummy.txt"));
    QString error;
    // letterChoice gets both every bucket and the chosen lines, so it can choose which lines go
    // into the letter.
    if (!aging::writeLetter(path, aging::letterChoice(m_buckets, chosenLines()), &error)) {
        prompt().message(error, Caption, Prompt::Icon::Critical);
        return;
    }
    // When composeLetter is set it replaces the text editor as the next step; Dummy.txt has
    // already been written either way.
    if (composeLetter) {
        composeLetter();
        return;
    }
    if (!textEditor().open(path, &error))
        prompt().message(error, Caption, Prompt::Icon::Critical);
}

void frmShowAging::print() {
    // The report uses the account name, the account number and the buckets as last read, and this
    // dialog is the preview's parent.
    previewReport(aging::agingReport(panels[2]->text(), panels[1]->text(), m_buckets), this);
}

} // namespace th
