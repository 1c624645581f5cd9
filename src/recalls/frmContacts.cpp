/*
 * Lists the contact people of one account in a grid, read on a connection the window opens itself.
 * A ReloadOnActivate helper reruns Form_Activate whenever the window becomes active, and it is
 * told whether that reading succeeded. "&Edit" and "&Delete" both take the chosen row from
 * chosen(), then reread the list. "&New" and "&Back" drop the connection before closing, so the
 * next activation opens a fresh one. "&New" adds nothing itself: it sets result().addContact and
 * accepts.
 */
#include "recalls/frmContacts.h"
#include "platform/db/ListMoves.h"
#include "platform/db/Logon.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ReloadOnActivate.h"
#include "recalls/Contacts.h"
#include "recalls/frmAddContacts.h"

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
    // The callback answers the negation of m_failed, so it reports whether this activation read
    // the list.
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

    msfContacts = new FlexGrid(QStringLiteral("msfContacts"));
    msfContacts->setSelectionBehavior(QAbstractItemView::SelectRows);
    msfContacts->setFormat(contacts::ListFormat, contacts::ListWidths);
    msfContacts->setMinimumHeight(200);
    msfContacts->fitWidth();

    cmdAdd = new QPushButton(QStringLiteral("&New"));
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    // "&New" is the default button. The others have auto-default off, so giving them focus does
    // not change which button Enter presses.
    cmdAdd->setDefault(true);
    cmdEdit = new QPushButton(QStringLiteral("&Edit"));
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"));
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdBack = new QPushButton(QStringLiteral("&Back"));
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    for (QPushButton* b : {cmdEdit, cmdDelete, cmdBack})
        b->setAutoDefault(false);
    connect(cmdAdd, &QPushButton::clicked, this, &frmContacts::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmContacts::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmContacts::cmdDelete_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmContacts::cmdBack_Click);

    auto* head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addWidget(lblContactSearch);
    head->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdBack);
    auto* page = new QVBoxLayout(this);
    page->addLayout(head);
    page->addWidget(msfContacts, 1);
    page->addLayout(buttons);
}

frmContacts::~frmContacts() = default;

void frmContacts::Form_Activate() {
    // Any early return below leaves m_failed set. That makes chosen() refuse every row.
    m_failed = true; // until the list is read
    lblContactSearch->setText(m_account);
    // down to the header row
    msfContacts->setFormat(contacts::ListFormat, contacts::ListWidths);
    try {
        // The connection is opened once and reused by later activations until cmdAdd_Click or
        // cmdBack_Click resets it.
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
    // Surrounding blanks are ignored, so " 12 " reads as 12. "A12" is not numeric, and the window
    // returns with an empty list and no message.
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
    // The flag is cleared only once listOf has returned rows.
    m_failed = false;
    msfContacts->setRows(rows);
    msfContacts->fitWidth();
}

void frmContacts::cmdAdd_Click() {
    m_own.reset();
    m_result.addContact = true;
    accept(); // hides the window: the workbench opens the entry window
}

QStringList frmContacts::chosen() const {
    const int r = msfContacts->currentRow();
    // A row counts only after a successful reading, and only within the grid's rows. Otherwise
    // there is a beep and an empty answer.
    if (!m_own || m_failed || r < 0 || r >= msfContacts->rowCount()) {
        prompt().beep();
        return {};
    }
    QStringList cells;
    for (int c = 0; c < msfContacts->columnCount(); ++c)
        cells << (msfContacts->item(r, c) ? msfContacts->item(r, c)->text() : QString());
    return cells;
}

void frmContacts::cmdEdit_Click() {
    const QStringList contact = chosen();
    if (contact.isEmpty())
        return;
    // The entry window opens modally on this stack frame, and exec blocks until it closes.
    frmAddContacts edit(m_connectionText, m_account, contact, this);
    edit.exec();
    Form_Activate(); // what is stored now
}

void frmContacts::cmdDelete_Click() {
    const QStringList contact = chosen();
    // An empty answer means chosen() has already beeped. The first cell names the contact in the
    // question.
    if (contact.isEmpty() ||
        !prompt().question(QStringLiteral("Delete the contact %1?").arg(contact.value(0)),
                           windowTitle()))
        return;
    try {
        // chosen() passed, so the last reading parsed m_account as a number, and this parse gives
        // the same account.
        contacts::remove(*m_own, m_account.trimmed().toLongLong(), contact);
    } catch (const DbError& e) {
        // A failed removal is only warned about. The list is still reread below.
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Warning);
    }
    Form_Activate();
}

void frmContacts::cmdBack_Click() {
    // The connection is released before the window closes.
    m_own.reset();
    reject();
}

} // namespace th
