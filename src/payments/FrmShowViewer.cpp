/*
 * An invoice viewer that searches by account, invoice or item number and lists the matches in a
 * grid. It uses its own connection, opened through a log-on on the first search from the
 * connection text it was given. Each activation reruns the account search. FindRecords leaves
 * m_failed set when the search fails, so the activation helper sees the failure. A search that
 * finds no rows shows "Not Found" and then closes the window, which deletes itself.
 */
#include "payments/FrmShowViewer.h"
#include "payments/FindBoxes.h"
#include "platform/db/Logon.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ReloadOnActivate.h"
#include "platform/ui/Ui.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace th {

using payments::SearchMode;

const QString FrmShowViewer::GridFormat =
    QStringLiteral("<Invoice |<Name |<Address 1 |<Address 2 |<City |<St |<Zip |<Ctry |<Phone1 "
                   "|<Phone2 |<Fax |<Ref");

namespace {
const std::vector<int> GridWidths{800, 1156, 1276, 656, 1100, 536, 723, 460, 1260, 1273, 1311};
} // namespace

FrmShowViewer::FrmShowViewer(const QString& connectionText, const QString& account, QWidget* parent)
    : QMainWindow(parent), m_connectionText(connectionText) {
    setObjectName(QStringLiteral("FrmShowViewer"));
    setWindowTitle(QStringLiteral("Invoice Viewer"));
    setAttribute(Qt::WA_DeleteOnClose);

    const FindBoxes find(this);
    txtAccount = find.txtAccount;
    // txtAccount must be assigned before setAccount writes into it.
    setAccount(account);
    txtInvoice = find.txtInvoice;
    txtAirBill = find.txtAirBill;
    CmdFindAccount = find.CmdFindAccount;
    CmdFindInvoice = find.CmdFindInvoice;
    CmdFindAirBill = find.CmdFindAirBill;
    // Each button runs the search for its own box.
    connect(CmdFindAccount, &QPushButton::clicked, this,
            [this] { FindRecords(SearchMode::Account); });
    connect(CmdFindInvoice, &QPushButton::clicked, this,
            [this] { FindRecords(SearchMode::Invoice); });
    connect(CmdFindAirBill, &QPushButton::clicked, this, [this] { FindRecords(SearchMode::Item); });

    QGridLayout* boxes = find.layout;
    // The empty fourth column takes the spare width, so the boxes stay at their natural size on
    // the left.
    boxes->setColumnStretch(3, 1);

    MSFlexGrid1 = new FlexGrid(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SetTitles();
    MSFlexGrid1->setMinimumHeight(240);

    cmdBack = ui::button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    connect(cmdBack, &QPushButton::clicked, this, &QWidget::close);

    auto* central = new QWidget;
    auto* page = new QVBoxLayout(central);
    page->addLayout(boxes);
    page->addWidget(MSFlexGrid1, 1);
    page->addLayout(ui::buttonRow({cmdBack}));
    setCentralWidget(central);

    addBackMenu(this);

    addStatusPanels(this, panel1, panel2);
    panel2->setText(QStringLiteral("Ready."));

    resize(MSFlexGrid1->minimumWidth() + 40, 420);
    // The lambda reports the result of the account search that Form_Activate runs.
    new ReloadOnActivate(this, [this] {
        Form_Activate();
        return !m_failed;
    });
}

FrmShowViewer::~FrmShowViewer() = default;

void FrmShowViewer::SetTitles() {
    MSFlexGrid1->setFormat(GridFormat, GridWidths);
    MSFlexGrid1->fitWidth();
}

void FrmShowViewer::setAccount(const QString& account) {
    txtAccount->setText(account);
}

void FrmShowViewer::Form_Activate() {
    // Focus goes to the account box before the search. A "Not Found" message then returns to it
    // before the window closes.
    txtAccount->setFocus();
    FindRecords(SearchMode::Account);
}

void FrmShowViewer::enableFinds(bool on) {
    for (QPushButton* b : {CmdFindAccount, CmdFindInvoice, CmdFindAirBill})
        b->setEnabled(on);
}

bool FrmShowViewer::FindRecords(SearchMode mode) {
    m_mode = mode;
    // m_failed stays true on every early return and is cleared only once the query succeeds.
    m_failed = true;
    panel2->setText(QStringLiteral("Searching..."));
    SetTitles();
    const QString typed = mode == SearchMode::Account   ? txtAccount->text()
                          : mode == SearchMode::Invoice ? txtInvoice->text()
                                                        : txtAirBill->text();
    ResultSet r;
    try {
        // The connection is opened lazily on the first search and kept for later ones. If
        // openWithLogon throws, m_own stays empty and the next search tries again.
        if (!m_own)
            m_own = openWithLogon(m_connectionText);
        // The busy cursor lasts only for the query. It is gone before any error message is shown.
        const BusyCursor busy;
        r = payments::viewerSearch(*m_own, mode, typed);
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        panel2->setText(QStringLiteral("Ready."));
        enableFinds(true);
        return false;
    }
    m_failed = false;
    // whatever the search, the state reads "Item"
    panel2->setText(panel2->text() + QStringLiteral(" Item"));
    m_state = QStringLiteral("Item");
    std::vector<QStringList> rows;
    rows.reserve(r.rows.size());
    for (const QVariantList& v : r.rows) {
        QStringList cells;
        for (const QVariant& x : v)
            cells << format::display(x);
        rows.push_back(cells);
    }
    MSFlexGrid1->setRows(rows);
    MSFlexGrid1->fitWidth();
    // The window only ever grows to fit the widened grid; it never shrinks.
    if (width() < MSFlexGrid1->minimumWidth() + 40)
        resize(MSFlexGrid1->minimumWidth() + 40, height());
    m_found = int(rows.size());
    // One row gives "1 record ", and 12 rows give "12 records ".
    panel1->setText(m_found == 1 ? QStringLiteral("1 record ")
                                 : QString::number(m_found) + QStringLiteral(" records "));
    panel2->setText(m_state);
    enableFinds(true);
    if (m_found == 0) {
        prompt().message(QStringLiteral("Not Found"));
        enableFinds(true);
        // The close is queued so that the caller, whether a button, a key filter or the activation
        // helper, returns before the window deletes itself.
        QTimer::singleShot(0, this, &QWidget::close);
        return false;
    }
    return true;
}

bool FrmShowViewer::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtAirBill && entersFromAnotherControl(e)) {
        MSFlexGrid1->clearTexts(); // the item box starts a new search
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == CmdFindAccount && enter) {
        FindRecords(SearchMode::Account);
        return true;
    }
    if (watched == txtInvoice && enter) {
        FindRecords(SearchMode::Invoice);
        return true;
    }
    // Any key in the item box moves the account mode to None. Other modes stay as they are.
    if (watched == txtAirBill) {
        if (m_mode == SearchMode::Account)
            m_mode = SearchMode::None;
        // The box's length is counted before the key lands, so the queued search reads the box
        // with the key already in it. Only Enter is consumed.
        if (payments::itemKeySearches(key, int(txtAirBill->text().size()))) {
            // the search reads the box once the key is in it
            QTimer::singleShot(0, this, [this] { FindRecords(SearchMode::Item); });
            return enter;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

} // namespace th
