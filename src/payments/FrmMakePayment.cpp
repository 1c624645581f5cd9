/*
 * Builds the payment screen's widgets and wires them to a PaymentDesk, which holds the screen's
 * state and carries out its commands. Input flows one way: box edits go to setBox, while buttons,
 * menu items and filtered keys call desk commands. The desk answers with its changed,
 * linesChanged, batchChanged, auditChanged and focusRequested signals, and the window redraws from
 * the desk's getters. m_showing stops the search grid's current-cell signal from echoing back into
 * the desk while showLines refills it. The window deletes itself when closed and calls Activate
 * when it is reached from another window.
 */
#include "payments/FrmMakePayment.h"
#include "payments/FindBoxes.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ReloadOnActivate.h"
#include "platform/ui/Ui.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace th {

using payments::PaymentDesk;
using Box = PaymentDesk::Box;

// amounts right-aligned
const QString FrmMakePayment::GridFormat =
    QStringLiteral("<Customer Name |<Invoice |<Account |<A/N |<Org |<Dst |<Air Way |>Charge |<Pay "
                   "|<Paid");
// Each '|'-separated title carries its alignment, '<' left or '>' right. AuditWidths gives one
// width for each of the three titles.
const QString FrmMakePayment::AuditFormat = QStringLiteral("<Account |>Total |>Count");

namespace {
// Column widths in twips, one per title in the matching format or title list. The search grid has
// ten, the batch twelve and the audit three.
const std::vector<int> GridWidths{2200, 960, 880, 400, 440, 540, 960, 980, 408, 940};
const std::vector<int> BatchWidths{1100, 1100, 650, 500, 500, 900, 1200, 300, 300, 400, 1400, 800};
const std::vector<int> AuditWidths{900, 1080, 800};

QLineEdit* box(const QString& name, int chars) {
    auto* b = new QLineEdit;
    b->setObjectName(name);
    // Fits chars zeros of the current font, plus 12 pixels for the frame.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QString(chars, u'0')) + 12);
    return b;
}

QLabel* panel(const QString& name) {
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    // Sized for "$000,000.00" plus 12 pixels.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("$000,000.00")) + 12);
    return l;
}

void setText(QLineEdit* b, const QString& t) {
    // refresh can write back the text the clerk has just typed. Setting identical text would still
    // reset the box's cursor and undo history mid-typing.
    if (b->text() != t)
        b->setText(t);
}

// The batch table's columns under readable titles.
const QStringList BatchTitles{
    QStringLiteral("Account"),    QStringLiteral("Invoice"),       QStringLiteral("A/N"),
    QStringLiteral("Org"),        QStringLiteral("Dst"),           QStringLiteral("Air Way"),
    QStringLiteral("Payment"),    QStringLiteral("Customer Name"), QStringLiteral("Page"),
    QStringLiteral("Adjustment"), QStringLiteral("Checked"),       QStringLiteral("ID")};
} // namespace

FrmMakePayment::FrmMakePayment(Connection& c, const QString& workDir, const QString& dbDirectory,
                               QWidget* parent)
    : QMainWindow(parent), m_desk(std::make_unique<PaymentDesk>(c, workDir, dbDirectory)) {
    setObjectName(QStringLiteral("FrmMakePayment"));
    // Back, Escape, cmdBack and a New Batch that returns true all close the window, which then
    // deletes itself and its desk.
    setAttribute(Qt::WA_DeleteOnClose);
    PaymentDesk* d = m_desk.get();

    // ---- "Pay by..."
    const FindBoxes find(this);
    txtAccount = find.txtAccount;
    txtInvoice = find.txtInvoice;
    txtAirBill = find.txtAirBill;
    CmdFindAccount = find.CmdFindAccount;
    CmdFindInvoice = find.CmdFindInvoice;
    CmdFindAirBill = find.CmdFindAirBill;
    txtName = box(QStringLiteral("txtName"), 22);
    txtName->installEventFilter(this);
    CmdFindName = ui::button(QStringLiteral("CmdFindName"), QStringLiteral("Find Name"));
    fraPayBy = new QGroupBox(QStringLiteral("Pay by..."));
    fraPayBy->setObjectName(QStringLiteral("fraPayBy"));
    // Installing the shared layout reparents the find boxes and buttons into the group box.
    fraPayBy->setLayout(find.layout);

    auto* byName = new QGroupBox(QStringLiteral("Customer name"));
    auto* nameRow = new QHBoxLayout(byName);
    nameRow->addWidget(txtName, 1);
    nameRow->addWidget(CmdFindName);

    // ---- totals
    txtTotal = box(QStringLiteral("txtTotal"), 12);
    txtSubTotal = box(QStringLiteral("txtSubTotal"), 12);
    // Both totals are display only and are filled through amountText.
    for (QLineEdit* b : {txtTotal, txtSubTotal}) {
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight);
    }
    lblPage = panel(QStringLiteral("lblPage"));
    lblTickerTotal = panel(QStringLiteral("lblTickerTotal"));
    lblTickerTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* totals = new QFormLayout;
    totals->addRow(QStringLiteral("Grand Total:"), txtTotal);
    totals->addRow(QStringLiteral("Sub Total:"), txtSubTotal);
    totals->addRow(QStringLiteral("Page:"), lblPage);
    totals->addRow(QStringLiteral("Ticker Total:"), lblTickerTotal);

    auto* top = new QHBoxLayout;
    top->addWidget(fraPayBy);
    auto* middle = new QVBoxLayout;
    middle->addWidget(byName);
    middle->addStretch();
    top->addLayout(middle, 1);
    top->addLayout(totals);

    // ---- the search grid and its buttons
    MSFlexGrid1 = new FlexGrid(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFormat(GridFormat, GridWidths);
    MSFlexGrid1->fitWidth();
    MSFlexGrid1->setMinimumHeight(180);
    CmdPayAll = ui::button(QStringLiteral("CmdPayAll"), QStringLiteral("&Pay Item"));
    CmdTagAll = ui::button(QStringLiteral("CmdTagAll"), QStringLiteral("&Tag"));
    cmdBack = ui::button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));

    // ---- the ticker tape and the audit grid
    lblRecord = new QLabel;
    lblRecord->setObjectName(QStringLiteral("lblRecord"));
    lblRecord->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblRecord->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* tape = new QScrollArea;
    tape->setWidget(lblRecord);
    tape->setWidgetResizable(true);
    // Wide enough for "000000.00" plus 40 pixels.
    tape->setMinimumWidth(lblRecord->fontMetrics().horizontalAdvance(QStringLiteral("000000.00")) +
                          40);
    Flex2 = new FlexGrid(QStringLiteral("Flex2"));
    Flex2->setFormat(AuditFormat, AuditWidths);
    Flex2->fitWidth();

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Ticker tape")));
    side->addWidget(tape, 1);
    side->addWidget(new QLabel(QStringLiteral("Audit")));
    side->addWidget(Flex2, 1);

    auto* searchRow = new QHBoxLayout;
    auto* searchCol = new QVBoxLayout;
    searchCol->addWidget(MSFlexGrid1, 1);
    searchCol->addLayout(ui::buttonRow({CmdPayAll, CmdTagAll, cmdBack}));
    searchRow->addLayout(searchCol, 1);
    searchRow->addLayout(side);

    // ---- the batch
    dbGrid1 = new DataGrid(QStringLiteral("dbGrid1"));
    dbGrid1->setMinimumHeight(160);
    dbGrid1->setTitles(BatchTitles);
    // The amount columns are looked up by title, so they follow the titles if BatchTitles is
    // reordered.
    dbGrid1->setAmountColumns({int(BatchTitles.indexOf(QStringLiteral("Payment"))),
                               int(BatchTitles.indexOf(QStringLiteral("Adjustment")))});
    // A failure reported by the batch grid is shown as a plain message.
    connect(dbGrid1, &DataGrid::failed, this, [](const QString& m) { prompt().message(m); });

    auto* central = new QWidget;
    auto* page = new QVBoxLayout(central);
    page->addLayout(top);
    page->addLayout(searchRow, 3);
    page->addWidget(new QLabel(QStringLiteral("Batch")));
    page->addWidget(dbGrid1, 2);
    setCentralWidget(central);

    // ---- menus
    // Alt+T is "&Tag", Alt+P "&Pay Item"
    QMenu* tools = menuBar()->addMenu(QStringLiteral("T&ools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    menuItem(tools, QStringLiteral("mnuFindAirwaybill"), QStringLiteral("&Find Airwaybill"),
             &PaymentDesk::FindAirwaybill);
    menuItem(tools, QStringLiteral("mnuPrintReport"), QStringLiteral("&Print Report"),
             &PaymentDesk::PrintReport);
    menuItem(tools, QStringLiteral("mnuAuditInvoices"), QStringLiteral("&Audit Invoices"),
             &PaymentDesk::AuditInvoices);
    menuItem(tools, QStringLiteral("mnuCheckRecord"), QStringLiteral("&Check Record"),
             &PaymentDesk::CheckRecord);
    menuItem(tools, QStringLiteral("mnuDeleteRecord"), QStringLiteral("&Delete Record"),
             &PaymentDesk::DeleteRecord);
    QAction* newBatch = tools->addAction(QStringLiteral("&New Batch"));
    newBatch->setObjectName(QStringLiteral("mnuNewBatch"));
    // A true result from NewBatch closes the screen. A false one leaves it open.
    connect(newBatch, &QAction::triggered, this, [this] {
        if (m_desk->NewBatch())
            close();
    });
    QMenu* pages = menuBar()->addMenu(QStringLiteral("Pa&ge"));
    pages->setObjectName(QStringLiteral("mnuPage"));
    menuItem(pages, QStringLiteral("mnuPageView"), QStringLiteral("&View"), &PaymentDesk::PageView);
    menuItem(pages, QStringLiteral("mnuPageNew"), QStringLiteral("&New"), &PaymentDesk::PageNew);
    menuItem(pages, QStringLiteral("mnuPageDelete"), QStringLiteral("&Delete"),
             &PaymentDesk::PageDelete);
    QAction* settings = menuBar()->addAction(QStringLiteral("&Settings"));
    settings->setObjectName(QStringLiteral("mnuSettings"));
    connect(settings, &QAction::triggered, d, &PaymentDesk::Settings);
    // Escape would lose the ticker tape, which lives only in this window
    addBackMenu(this, [d] {
        // With an empty tape, Escape closes at once. Otherwise the clerk's answer to the question
        // decides.
        return d->ticker().isEmpty() ||
               prompt().question(QStringLiteral("Close the payment screen? The ticker tape and "
                                                "its total will be lost."),
                                 QStringLiteral("Aerovell Payment Screen"));
    });

    // ---- status bar
    addStatusPanels(this, panel1, panel2);

    // ---- what the clerk does
    connect(CmdFindAccount, &QPushButton::clicked, d, &PaymentDesk::CmdFindAccount);
    connect(CmdFindInvoice, &QPushButton::clicked, d, &PaymentDesk::CmdFindInvoice);
    connect(CmdFindAirBill, &QPushButton::clicked, d, [d] { d->CmdFindAirBill(); });
    connect(CmdFindName, &QPushButton::clicked, d, &PaymentDesk::CmdFindName);
    connect(CmdPayAll, &QPushButton::clicked, d, &PaymentDesk::CmdPayAll);
    connect(CmdTagAll, &QPushButton::clicked, d, &PaymentDesk::CmdTagAll);
    connect(cmdBack, &QPushButton::clicked, this, &QWidget::close);
    // Each box is paired with the desk's name for it, so one loop wires all four edits to setBox.
    const std::pair<QLineEdit*, Box> boxes[] = {{txtAccount, Box::Account},
                                                {txtInvoice, Box::Invoice},
                                                {txtAirBill, Box::AirBill},
                                                {txtName, Box::Name}};
    for (const auto& [b, which] : boxes) {
        connect(b, &QLineEdit::textChanged, d,
                [d, which = which](const QString& t) { d->setBox(which, t); });
    }
    connect(MSFlexGrid1, &QTableWidget::cellClicked, d, &PaymentDesk::GridClick);
    MSFlexGrid1->installEventFilter(this); // Space tags the current line
    // The lambda takes only the new row of the (row, column, previous row, previous column)
    // signal. While showLines moves the cell itself, the desk is not told.
    connect(MSFlexGrid1, &QTableWidget::currentCellChanged, d, [this](int row) {
        if (!m_showing)
            m_desk->setCurrentLine(row);
    });

    connect(d, &PaymentDesk::changed, this, &FrmMakePayment::refresh);
    connect(d, &PaymentDesk::linesChanged, this, &FrmMakePayment::showLines);
    connect(d, &PaymentDesk::batchChanged, this, &FrmMakePayment::showBatch);
    connect(d, &PaymentDesk::auditChanged, this, &FrmMakePayment::showAudit);
    connect(d, &PaymentDesk::focusRequested, this, &FrmMakePayment::focusBox);

    d->Load(); // throws DbError: the command that opens the window shows it
    // After Load the widgets still hold constructor defaults, so they are filled once here. Later
    // updates arrive through the changed signal.
    refresh();
    // At least 980 pixels wide, or the search grid plus 260 pixels for the tape and audit column.
    resize(qMax(MSFlexGrid1->minimumWidth() + 260, 980), 720);
    // Activate runs only when the window becomes active coming from another window.
    new ReloadOnActivate(
        this,
        [this] {
            m_desk->Activate();
            return true;
        },
        ReloadOnActivate::When::FromAnotherWindow);
}

FrmMakePayment::~FrmMakePayment() {
    // m_desk is destroyed before the QMainWindow base deletes the child grid. Detaching first
    // keeps the grid from holding the desk's batch after the desk is gone.
    dbGrid1->setRecordset(nullptr);
}

QAction* FrmMakePayment::menuItem(QMenu* menu, const QString& name, const QString& caption,
                                  void (PaymentDesk::*command)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, m_desk.get(), command);
    return a;
}

// Redraws every box, label, panel and enabled state from the desk in one pass, so any desk change
// can use the same method.
void FrmMakePayment::refresh() {
    const PaymentDesk& d = *m_desk;
    setWindowTitle(d.caption());
    setText(txtAccount, d.box(Box::Account));
    setText(txtInvoice, d.box(Box::Invoice));
    setText(txtAirBill, d.box(Box::AirBill));
    setText(txtName, d.box(Box::Name));
    setText(txtTotal, amountText(d.total()));
    setText(txtSubTotal, amountText(d.subTotal()));
    lblPage->setText(QString::number(d.page()));
    lblRecord->setText(d.ticker().join(u'\n'));
    lblTickerTotal->setText(d.tickerTotal());
    panel1->setText(d.status(1));
    panel2->setText(d.status(2));
    CmdTagAll->setText(d.tagCaption());
    // The three find buttons share a single enabled state; CmdFindName keeps its own.
    for (QPushButton* b : {CmdFindAccount, CmdFindInvoice, CmdFindAirBill})
        b->setEnabled(d.findEnabled());
    CmdPayAll->setEnabled(d.payEnabled());
    dbGrid1->setEnabled(d.batchEnabled());
}

void FrmMakePayment::showLines() {
    const PaymentDesk& d = *m_desk;
    m_showing = true;
    // The format, meaning titles and widths, is reset only when the number of lines changes or the
    // desk shows titles.
    if (MSFlexGrid1->rowCount() != int(d.lines().size()) || d.titlesShown())
        MSFlexGrid1->setFormat(GridFormat, GridWidths);
    std::vector<QStringList> rows;
    rows.reserve(d.lines().size());
    for (const PaymentDesk::Line& l : d.lines())
        rows.push_back(QStringList(l.begin(), l.end()));
    MSFlexGrid1->setRows(rows);
    // When the desk reports no titles shown, clearTexts runs after the rows are filled.
    if (!d.titlesShown())
        MSFlexGrid1->clearTexts();
    if (d.currentLine() >= 0)
        MSFlexGrid1->setCurrentCell(d.currentLine(), qMax(0, MSFlexGrid1->currentColumn()));
    m_showing = false;
}

void FrmMakePayment::showBatch() {
    // The recordset is reassigned only when the desk hands over a different batch. The widths and
    // current row are reapplied every time.
    if (dbGrid1->recordset() != m_desk->batch())
        dbGrid1->setRecordset(m_desk->batch());
    dbGrid1->setWidths(BatchWidths);
    dbGrid1->showCurrent();
}

void FrmMakePayment::showAudit() {
    std::vector<QStringList> rows;
    for (const payments::AuditRow& r : m_desk->auditRows())
        rows.push_back({r.account, r.total.toString(), QString::number(r.records)});
    Flex2->setFormat(AuditFormat, AuditWidths);
    Flex2->setRows(rows);
}

void FrmMakePayment::focusBox(Box b) {
    switch (b) {
    case Box::Account:
        txtAccount->setFocus();
        break;
    case Box::Invoice:
        txtInvoice->setFocus();
        break;
    case Box::AirBill:
        txtAirBill->setFocus();
        break;
    case Box::Name:
        txtName->setFocus();
        break;
    case Box::Grid:
        MSFlexGrid1->setFocus();
        break;
    }
}

bool FrmMakePayment::eventFilter(QObject* watched, QEvent* e) {
    // The focus test comes first because it is not a key press. Entering the item box from another
    // control clears the shown results, and the event still passes on.
    if (watched == txtAirBill && entersFromAnotherControl(e)) {
        m_desk->ClearShow();
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((watched == CmdFindAccount || watched == txtAccount) && enter) {
        m_desk->CmdFindAccount();
        return true;
    }
    // Space with no modifier marks the current line for payment. It is consumed even when no line
    // is current.
    if (watched == MSFlexGrid1 && key == Qt::Key_Space &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        if (MSFlexGrid1->currentRow() >= 0)
            m_desk->GridClick(MSFlexGrid1->currentRow(), PaymentDesk::Pay);
        return true;
    }
    if (watched == txtInvoice && enter) {
        m_desk->CmdFindInvoice();
        return true;
    }
    if (watched == txtName && enter) {
        m_desk->CmdFindName();
        return true;
    }
    // ItemKey judges the key against the box's length before the key is inserted, for example 7
    // while the eighth digit is being typed. The search is queued so it runs after the character
    // lands. Only Enter is consumed; other keys still reach the box.
    if (watched == txtAirBill && m_desk->ItemKey(key, int(txtAirBill->text().size()))) {
        // the search reads the box once the key is in it
        QTimer::singleShot(0, m_desk.get(), &PaymentDesk::ItemEntered);
        return enter;
    }
    return QMainWindow::eventFilter(watched, e);
}

} // namespace th
