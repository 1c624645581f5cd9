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
// The boxes of the contact's account and name.
const int AccountBox = 0, NameBox = 1;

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
                        {5, "Phone:", "Phone", false},
                        {3, "Fax:", "Fax", false},
                        {4, "MakeCall:", "MakeCall", true},
                        {6, "SendEmail:", "SendEmail", true},
                        {7, "SendFax:", "SendFax", true}};
} // namespace

frmAddContacts::frmAddContacts(const QString& connectionText, const QString& account,
                               QWidget* parent)
    : frmAddContacts(connectionText, account, QStringList(), parent) {}

frmAddContacts::frmAddContacts(const QString& connectionText, const QString& account,
                               const QStringList& contact, QWidget* parent)
    : QDialog(parent), m_connectionText(connectionText), m_account(account), m_contact(contact) {
    setObjectName(QStringLiteral("frmAddContacts"));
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

    qApp->installEventFilter(this);
}

frmAddContacts::~frmAddContacts() {
    qApp->removeEventFilter(this);
    closeTable();
}

void frmAddContacts::closeTable() {
    m_binder->setRecordset(nullptr);
    m_rs.reset();
    m_own.reset();
}

bool frmAddContacts::adding() const {
    return m_rs && m_rs->editMode() == Recordset::EditMode::Add;
}

bool frmAddContacts::editing() const {
    return m_rs && m_editing;
}

void frmAddContacts::Form_Load() {
    bool numeric = false;
    const qlonglong account = m_account.trimmed().toLongLong(&numeric);
    try {
        m_own = openWithLogon(m_connectionText);
        m_rs = std::make_unique<Recordset>(
            *m_own, contacts::entryTable(numeric ? QVariant(account) : QVariant()),
            LockType::Optimistic);
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        closeTable();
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
        if (position == 0) {
            prompt().message(contacts::goneMessage(), windowTitle(), Prompt::Icon::Warning);
            closeTable();
            setAdding(false);
            cmdUpdate->hide();
            return;
        }
        m_rs->setAbsolutePosition(position);
        for (const Field& f : Fields)
            if (f.check)
                chkFields[f.index]->setChecked(m_rs->value(QString::fromLatin1(f.column)).toBool());
        m_editing = true;
        cmdUpdate->setText(QStringLiteral("&Update"));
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
    if (adding())
        lblStatus->setText(QStringLiteral("Add record"));
    else if (editing())
        lblStatus->setText(QStringLiteral("Edit record"));
    else
        lblStatus->setText(m_rs ? moves::statusText(*m_rs) : QString());
}

bool frmAddContacts::takeNumbers() {
    const struct {
        int box;
        int shownAt; // its cell in the contact list
        const char* column;
        const char* what;
    } numbers[] = {{5, 2, "Phone", "phone"}, {3, 3, "Fax", "fax"}};
    for (const auto& n : numbers) {
        const QString typed = txtFields[n.box]->text();
        if (editing() && typed == m_contact.value(n.shownAt))
            continue; // kept as stored, whatever its form
        const std::optional<QString> number = contacts::phoneNumber(typed);
        if (!number) {
            prompt().message(QStringLiteral("The %1 number \"%2\" is not complete: type its ten "
                                            "digits, as (619) 555-0147, or leave it empty.")
                                 .arg(QLatin1String(n.what), typed.trimmed()),
                             windowTitle(), Prompt::Icon::Warning);
            txtFields[n.box]->setFocus();
            txtFields[n.box]->selectAll();
            return false;
        }
        if (*number != typed)
            m_rs->setValue(QString::fromLatin1(n.column),
                           number->isEmpty() ? QVariant() : QVariant(*number));
    }
    return true;
}

void frmAddContacts::cmdUpdate_Click() {
    if (!adding() && !editing())
        return;
    if (!takeNumbers())
        return;
    try {
        // a ticked box sets its mark; a cleared one stores "no"
        for (const Field& f : Fields)
            if (f.check)
                m_rs->setValue(QString::fromLatin1(f.column), chkFields[f.index]->isChecked());
        m_rs->update();
    } catch (const DbError& e) {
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
