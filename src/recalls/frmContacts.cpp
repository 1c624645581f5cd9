#include "recalls/frmContacts.h"
#include "platform/ListMoves.h"
#include "platform/Logon.h"
#include "platform/Prompt.h"
#include "platform/ReloadOnActivate.h"
#include "recalls/Contacts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace th {

frmContacts::frmContacts(const QString& connectionText, const QString& account, QWidget* parent)
    : QDialog(parent), m_connectionText(connectionText), m_account(account) {
    setObjectName(QStringLiteral("frmContacts"));
    new ReloadOnActivate(this, [this] {
        Form_Activate();
        return !m_failed;
    });
    setWindowTitle(QStringLiteral("Contacts"));

    Label1 = new QLabel(QStringLiteral("Account"));
    Label1->setObjectName(QStringLiteral("Label1"));
    lblContactSearch = new QLabel;
    lblContactSearch->setObjectName(QStringLiteral("lblContactSearch"));
    lblContactSearch->setFrameShape(QFrame::Panel);
    lblContactSearch->setFrameShadow(QFrame::Sunken);
    lblContactSearch->setMinimumWidth(90);

    msfContacts = new QTableWidget(0, int(contacts::ListWidths.size()));
    msfContacts->setObjectName(QStringLiteral("msfContacts"));
    msfContacts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msfContacts->setSelectionBehavior(QAbstractItemView::SelectRows);
    msfContacts->verticalHeader()->hide();
    msfContacts->verticalHeader()->setDefaultSectionSize(22);
    msfContacts->setWordWrap(false);
    setGridFormat();
    msfContacts->setMinimumHeight(200);
    fitWidth();

    cmdAdd = new QPushButton(QStringLiteral("&New"));
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdBack = new QPushButton(QStringLiteral("&Back"));
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setAutoDefault(false);
    connect(cmdAdd, &QPushButton::clicked, this, &frmContacts::cmdAdd_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmContacts::cmdBack_Click);

    auto* head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addWidget(lblContactSearch);
    head->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdBack);
    auto* page = new QVBoxLayout(this);
    page->addLayout(head);
    page->addWidget(msfContacts, 1);
    page->addLayout(buttons);
}

frmContacts::~frmContacts() = default;

void frmContacts::setGridFormat() {
    const std::vector<contacts::GridColumn> columns = contacts::parseFormat(contacts::ListFormat);
    msfContacts->setColumnCount(int(columns.size()));
    const QFontMetrics fm = msfContacts->horizontalHeader()->fontMetrics();
    for (int c = 0; c < int(columns.size()); ++c) {
        auto* item = new QTableWidgetItem(columns[c].title);
        item->setTextAlignment(columns[c].alignment | Qt::AlignVCenter);
        msfContacts->setHorizontalHeaderItem(c, item);
        // the design's width, or what the heading needs at this font
        const int twips = c < int(contacts::ListWidths.size()) ? contacts::ListWidths[c] : 1000;
        msfContacts->setColumnWidth(c,
                                    qMax(twips / 15, fm.horizontalAdvance(columns[c].title) + 16));
    }
}

void frmContacts::Form_Activate() {
    m_failed = true; // until the list is read
    lblContactSearch->setText(m_account);
    // down to the header row
    msfContacts->clearContents();
    msfContacts->setRowCount(0);
    setGridFormat();
    try {
        if (!m_own)
            m_own = openWithLogon(m_connectionText);
    } catch (const DbError& e) {
        prompt().message(QStringLiteral("The contacts cannot be shown: there is no connection to "
                                        "the database.\n") +
                             e.message(),
                         windowTitle(), Prompt::Icon::Critical);
        return;
    }
    bool numeric = false;
    const qlonglong account = m_account.trimmed().toLongLong(&numeric);
    if (!numeric)
        return;
    std::vector<QStringList> rows;
    try {
        rows = contacts::listOf(*m_own, account);
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        return;
    }
    m_failed = false;
    const std::vector<contacts::GridColumn> columns = contacts::parseFormat(contacts::ListFormat);
    msfContacts->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < rows[r].size() && c < msfContacts->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            item->setTextAlignment(columns[c].alignment | Qt::AlignVCenter);
            msfContacts->setItem(r, c, item);
        }
    }
    // the design's widths, or what the values need at this font
    for (int c = 0; c < msfContacts->columnCount(); ++c)
        msfContacts->setColumnWidth(
            c, qMax(msfContacts->columnWidth(c),
                    static_cast<QAbstractItemView*>(msfContacts)->sizeHintForColumn(c)));
    fitWidth();
}

void frmContacts::fitWidth() {
    int width =
        2 * msfContacts->frameWidth() + msfContacts->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < msfContacts->columnCount(); ++c)
        width += msfContacts->columnWidth(c);
    msfContacts->setMinimumWidth(qMax(msfContacts->minimumWidth(), width));
}

void frmContacts::cmdAdd_Click() {
    m_own.reset();
    m_result.keyword = keywords::AddContact;
    accept(); // hides the window: the workbench opens the entry window
}

void frmContacts::cmdBack_Click() {
    m_own.reset();
    reject();
}

} // namespace th
