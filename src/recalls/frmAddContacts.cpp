/*
 * A dialog that adds a contact for an account, or edits one chosen in a contact list, over its own
 * connection opened from the connection text when the window is first shown. Form_Load opens the
 * table, binds the text boxes to its columns through the FieldBinder, and either moves to the
 * listed contact or starts a new row. The check boxes are not bound; they are set and read by
 * hand. cmdUpdate_Click checks the phone and fax, stores through contacts::store and closes the
 * window. An application-wide event filter turns move keys into record moves, but only while no
 * contact is being entered.
 */
#include "recalls/frmAddContacts.h"
#include "platform/db/ListMoves.h"
#include "platform/db/Logon.h"
#include "platform/format/Clock.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ReloadOnActivate.h"
#include "platform/ui/Ui.h"
#include "recalls/Contacts.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace th {

namespace {
// The slots of the boxes (txtFields, chkFields) the window reads by name.
const int AccountBox = 0, NameBox = 1, FaxBox = 3, MakeCallBox = 4, PhoneBox = 5, SendEmailBox = 6,
          SendFaxBox = 7;

// Each field names its slot in txtFields (or in chkFields when check is set), its label, and the
// column it shows; slot 2, Email, has no named constant because the window never reads it by name.
struct Field {
    int index;
    const char* label;
    const char* column;
    bool check;
};
// in the order the window shows them
const Field Fields[] = {{AccountBox, "Account:", "Account", false},
                        {NameBox, "ContactName:", "ContactName", false},
                        {2, "Email:", "Email", false},
                        {PhoneBox, "Phone:", "Phone", false},
                        {FaxBox, "Fax:", "Fax", false},
                        {MakeCallBox, "MakeCall:", "MakeCall", true},
                        {SendEmailBox, "SendEmail:", "SendEmail", true},
                        {SendFaxBox, "SendFax:", "SendFax", true}};
} // namespace

frmAddContacts::frmAddContacts(const QString& connectionText, const QString& account,
                               QWidget* parent)
    : frmAddContacts(connectionText, account, QStringList(), parent) {}

frmAddContacts::frmAddContacts(const QString& connectionText, const QString& account,
                               const QStringList& contact, QWidget* parent)
    : QDialog(parent), m_connectionText(connectionText), m_account(account), m_contact(contact) {
    setObjectName(QStringLiteral("frmAddContacts"));
    // Form_Load runs once, when the window is first shown, so a failure to connect is reported
    // with the window up, not from the constructor.
    new ReloadOnActivate(
        this,
        [this] {
            Form_Load();
            return true;
        },
        ReloadOnActivate::When::FirstShown);
    setWindowTitle(QStringLiteral("Contacts"));
    m_binder = new FieldBinder(this);
    connect(m_binder, &FieldBinder::failed, this, [](const QString& m) { prompt().message(m); });

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const Field& f : Fields) {
        auto* label = new QLabel(QString::fromLatin1(f.label));
        QWidget* box = nullptr;
        if (f.check) {
            auto* c = new QCheckBox;
            c->setObjectName(QStringLiteral("chkFields_%1").arg(f.index));
            // Only the slots listed in Fields are set here: chkFields gets 4, 6 and 7, and
            // txtFields gets 0, 1, 2, 3 and 5.
            chkFields[f.index] = c;
            box = c;
        } else {
            auto* e = new QLineEdit;
            e->setObjectName(QStringLiteral("txtFields_%1").arg(f.index));
            e->setMinimumWidth(300);
            txtFields[f.index] = e;
            box = e;
        }
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    // The account comes from the caller's text and is only shown; it cannot be typed.
    txtFields[AccountBox]->setReadOnly(true);
    txtFields[AccountBox]->setEnabled(false);
    txtFields[AccountBox]->setMaximumWidth(120);

    auto button = [](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    cmdUpdate = button(QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    cmdUpdate->setDefault(true);
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    cmdBack = button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    cmdFirst = button(QStringLiteral("cmdFirst"), QString());
    cmdPrevious = button(QStringLiteral("cmdPrevious"), QString());
    cmdNext = button(QStringLiteral("cmdNext"), QString());
    cmdLast = button(QStringLiteral("cmdLast"), QString());
    cmdFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    cmdPrevious->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    cmdNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    cmdLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    connect(cmdUpdate, &QPushButton::clicked, this, &frmAddContacts::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddContacts::cmdCancel_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmAddContacts::cmdBack_Click);
    using moves::Move;
    auto move = [this](Move m) {
        // A move with no table open, as after a failed load, does nothing.
        if (!m_rs)
            return;
        try {
            moves::run(m, *m_rs);
        } catch (const DbError& e) {
            prompt().message(e.message());
        }
    };
    connect(cmdFirst, &QPushButton::clicked, this, [move] { move(Move::First); });
    connect(cmdPrevious, &QPushButton::clicked, this, [move] { move(Move::Previous); });
    connect(cmdNext, &QPushButton::clicked, this, [move] { move(Move::Next); });
    connect(cmdLast, &QPushButton::clicked, this, [move] { move(Move::Last); });

    lblStatus = ui::recordStatus();

    auto* moves = new QHBoxLayout;
    moves->setSpacing(2);
    moves->addWidget(cmdFirst);
    moves->addWidget(cmdPrevious);
    moves->addWidget(lblStatus, 1);
    moves->addWidget(cmdNext);
    moves->addWidget(cmdLast);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdBack);

    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addSpacing(8);
    page->addLayout(buttons);
    page->addLayout(moves);

    // Filters every event of the application so move keys are seen even while a text box has
    // focus; the filter is removed in the destructor.
    qApp->installEventFilter(this);
}

frmAddContacts::~frmAddContacts() {
    qApp->removeEventFilter(this);
    closeTable();
}

void frmAddContacts::closeTable() {
    // The binder is detached first so it keeps no pointer to the recordset, and the recordset goes
    // before m_own, the connection it was opened on.
    m_binder->setRecordset(nullptr);
    m_rs.reset();
    m_own.reset();
}

bool frmAddContacts::adding() const {
    return m_rs && m_rs->editMode() == Recordset::EditMode::Add;
}

bool frmAddContacts::editing() const {
    // Editing is a flag, not an edit mode: it stays set after a pending edit is cancelled, until
    // the table is closed.
    return m_rs && m_editing;
}

void frmAddContacts::Form_Load() {
    bool numeric = false;
    // An account that is not a whole number is passed to the entry table as a null value.
    const qlonglong account = m_account.trimmed().toLongLong(&numeric);
    try {
        m_own = openWithLogon(m_connectionText);
        m_rs = std::make_unique<Recordset>(
            *m_own, contacts::entryTable(numeric ? QVariant(account) : QVariant()),
            LockType::Optimistic);
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        closeTable();
        // With no table, the window keeps only Cancel and Back; setAdding(false) also disables the
        // move buttons.
        setAdding(false);
        cmdUpdate->hide();
        return;
    }
    m_binder->clearBindings();
    for (const Field& f : Fields)
        if (!f.check)
            m_binder->bind(txtFields[f.index], QString::fromLatin1(f.column));
    m_binder->setRecordset(m_rs.get());
    connect(m_rs.get(), &Recordset::currentChanged, this, &frmAddContacts::showPosition);

    if (!m_contact.isEmpty()) {
        // the contact chosen in the list, with its marks
        const int position = contacts::positionOf(*m_rs, m_contact);
        // positionOf answers 0 when the listed contact is no longer in the table; otherwise it
        // gives a 1-based position for setAbsolutePosition.
        if (position == 0) {
            prompt().message(contacts::goneMessage(), windowTitle(), Prompt::Icon::Warning);
            closeTable();
            setAdding(false);
            cmdUpdate->hide();
            return;
        }
        m_rs->setAbsolutePosition(position);
        // The check boxes are filled from the row by hand, because the binder binds only the text
        // boxes.
        for (const Field& f : Fields)
            if (f.check)
                chkFields[f.index]->setChecked(m_rs->value(QString::fromLatin1(f.column)).toBool());
        m_editing = true;
        cmdUpdate->setText(QStringLiteral("&Update"));
        // Here setAdding(true) only shows Update and disables the moves; the recordset is not put
        // into Add mode for an edit.
        setAdding(true);
        txtFields[NameBox]->setFocus();
        return;
    }
    // a new contact of the account, no marks set
    m_rs->addNew();
    txtFields[AccountBox]->setText(m_account.trimmed());
    for (QCheckBox* c : chkFields)
        if (c)
            c->setChecked(false);
    setAdding(true);
    txtFields[NameBox]->setFocus();
}

void frmAddContacts::setAdding(bool adding) {
    cmdUpdate->setVisible(adding);
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setEnabled(!adding && m_rs);
    showPosition();
}

void frmAddContacts::showPosition() {
    // Add takes precedence over edit; otherwise the label shows the recordset's position text, or
    // nothing when no table is open.
    if (adding())
        lblStatus->setText(QStringLiteral("Add record"));
    else if (editing())
        lblStatus->setText(QStringLiteral("Edit record"));
    else
        lblStatus->setText(m_rs ? moves::statusText(*m_rs) : QString());
}

contacts::ContactEntry frmAddContacts::entry() const {
    return {txtFields[PhoneBox]->text(), txtFields[FaxBox]->text(),
            chkFields[MakeCallBox]->isChecked(), chkFields[SendEmailBox]->isChecked(),
            chkFields[SendFaxBox]->isChecked()};
}

void frmAddContacts::cmdUpdate_Click() {
    if (!adding() && !editing())
        return;
    const contacts::ContactEntry typed = entry();
    // When editing, the contact's listed values go with the entry; when adding, an empty list
    // does.
    const QStringList listed = editing() ? m_contact : QStringList();
    if (const auto refused = contacts::refusedNumber(typed, listed)) {
        prompt().message(refused->message, windowTitle(), Prompt::Icon::Warning);
        // The refusal names the box at fault: Phone selects the phone box, and anything else
        // selects the fax box.
        QLineEdit* box =
            txtFields[refused->field == contacts::NumberRefusal::Phone ? PhoneBox : FaxBox];
        box->setFocus();
        box->selectAll();
        return;
    }
    try {
        contacts::store(*m_rs, typed, listed);
    } catch (const DbError& e) {
        // A failed edit keeps the window open for another try; a failed add closes the table and
        // the window.
        if (editing()) {
            // changed by another user meanwhile, or refused: said, and the window stays
            prompt().message(e.message(), windowTitle(), Prompt::Icon::Warning);
            if (m_rs->editMode() != Recordset::EditMode::None)
                m_rs->cancelUpdate();
            return;
        }
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        if (m_rs->editMode() != Recordset::EditMode::None)
            m_rs->cancelUpdate();
        closeTable();
        reject();
        return;
    }
    if (editing()) {
        closeTable(); // the list shows the contact as stored now
        accept();
        return;
    }
    setAdding(false);
    closeTable();
    clock().delay(2);
    prompt().message(QStringLiteral("Added new contact"));
    accept();
}

void frmAddContacts::cmdCancel_Click() {
    // Cancel drops a pending new row, or a pending change to the listed contact, before the window
    // closes; nothing is stored.
    if (adding() || (editing() && m_rs->editMode() != Recordset::EditMode::None))
        m_rs->cancelUpdate(); // back to the row that was current before, or as it was
    reject();
}

void frmAddContacts::cmdBack_Click() {
    closeTable(); // a new contact that was not added is dropped
    reject();
}

bool frmAddContacts::eventFilter(QObject* watched, QEvent* e) {
    const moves::Move m = ui::previewMove(watched, e, this);
    if (m == moves::Move::None)
        return QDialog::eventFilter(watched, e);
    if (adding() || editing())
        // while a contact is entered the window's keys do nothing; Esc must
        // not close the window either, the other keys stay with the field
        return m == moves::Move::Close;
    // Esc closes the window only while no contact is being entered; each other move runs on the
    // table, and the event is consumed either way.
    if (m == moves::Move::Close) {
        reject();
    } else if (m_rs) {
        try {
            moves::run(m, *m_rs);
        } catch (const DbError& e) {
            prompt().message(e.message());
        }
    }
    return true;
}

} // namespace th
