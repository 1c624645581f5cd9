/*
 * A modal or non-modal dialog that stores one new account through admin::insertAccount. It builds
 * 14 line edits from the Entries table; four of them stay hidden and hold the portfolio,
 * collector, start and status, and the two combo boxes copy their choice into the first two. Every
 * showing runs Form_Activate, which proposes the next account number and reloads both lists.
 * cmdAdd_Click checks the entry, inserts, records m_added and accepts. Cancel and Escape keep the
 * typing, while Back and a successful addition clear it.
 */
#include "admin/frmAddAccount.h"
#include "admin/AccountAdmin.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {
const QString ErrorTitle = QStringLiteral("Add Account Error");

// The window's fields in the order of its array: the account field each
// stands for, its label as the messages name it, and whether it is shown.
// A field left empty is stored empty; an empty placed amount is 0.
struct Entry {
    Field field;
    const char* label;
    bool shown;
};
// The order sets each field's index in txtFields, and box() finds that index through slotOf.
const std::array<Entry, frmAddAccount::FieldCount> Entries{{
    {Field::Account, "Account:", true},
    {Field::Company, "Company", true},
    {Field::Address1, "Address", true},
    {Field::Address2, "Address", true},
    {Field::City, "City", true},
    {Field::State, "State", true},
    {Field::Zip, "Zip", true},
    {Field::Portfolio, "Portfolio", false},
    {Field::Email, "Email", true},
    {Field::Contact, "Contact", true},
    {Field::Collector, "Collector", false},
    {Field::Start, "Start", false},
    {Field::Status, "Status", false},
    {Field::Balance, "Placed Amount", true},
}};

// A linear search over the 14 entries; a field missing from the table stops the program through
// qFatal.
int slotOf(Field f) {
    for (int i = 0; i < frmAddAccount::FieldCount; ++i)
        if (Entries[i].field == f)
            return i;
    qFatal("the new-account window has no such field");
}

QString labelOf(Field f) {
    // The label goes into messages as written, e.g. "The field Account: is numeric only!".
    return QString::fromLatin1(Entries[slotOf(f)].label);
}
} // namespace

QLineEdit* frmAddAccount::box(Field f) const {
    return txtFields[slotOf(f)];
}

frmAddAccount::frmAddAccount(Connection& c, QWidget* parent) : QDialog(parent), m_c(&c) {
    setObjectName(QStringLiteral("frmAddAccount"));
    setWindowTitle(QStringLiteral("Add New Account"));

    for (int i = 0; i < FieldCount; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        // A maxLength of 0 or less leaves Qt's default limit.
        if (const int longest = fieldSpec(Entries[i].field).maxLength; longest > 0)
            e->setMaxLength(longest);
        // Hidden boxes still hold and give their text to cmdAdd_Click.
        e->setVisible(Entries[i].shown);
        txtFields[i] = e;
    }
    // Overrides whatever fieldSpec set for Status.
    box(Field::Status)->setMaxLength(3); // a new account's status code

    cboSelectPortfolio = new QComboBox;
    cboSelectPortfolio->setObjectName(QStringLiteral("cboSelectPortfolio"));
    cboSelectCollector = new QComboBox;
    cboSelectCollector->setObjectName(QStringLiteral("cboSelectCollector"));
    for (QComboBox* box : {cboSelectPortfolio, cboSelectCollector})
        box->setMinimumContentsLength(8);
    // A choice in a list becomes the text of its hidden box.
    connect(cboSelectPortfolio, &QComboBox::currentTextChanged, box(Field::Portfolio),
            &QLineEdit::setText);
    connect(cboSelectCollector, &QComboBox::currentTextChanged, box(Field::Collector),
            &QLineEdit::setText);

    lblExample = new QLabel(QStringLiteral("ex: Harbor Freight Lines Inc."));
    lblExample->setObjectName(QStringLiteral("lblExample"));
    // Parented to the window but never put in a layout, and hidden.
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->hide();

    cmdAdd = new QPushButton(QStringLiteral("&Add"));
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdBack = new QPushButton(QStringLiteral("&Back"));
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    connect(cmdAdd, &QPushButton::clicked, this, &frmAddAccount::cmdAdd_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddAccount::cmdCancel_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmAddAccount::cmdBack_Click);

    // label, control, row, column, columns spanned
    struct Place {
        const char* label;
        QWidget* control;
        int row, column, span;
    };
    // Only the 12 visible controls are placed; the two combo boxes stand in for the hidden
    // Portfolio and Collector boxes. A null label (the second address line) gets no label.
    const Place places[] = {
        {"Account:", box(Field::Account), 0, 0, 1}, {"Company", box(Field::Company), 1, 0, 5},
        {"Address", box(Field::Address1), 2, 0, 5}, {nullptr, box(Field::Address2), 3, 0, 5},
        {"City", box(Field::City), 4, 0, 1},        {"State", box(Field::State), 4, 2, 1},
        {"Zip", box(Field::Zip), 4, 4, 1},          {"Portfolio", cboSelectPortfolio, 5, 0, 1},
        {"Collector", cboSelectCollector, 5, 2, 3}, {"Email", box(Field::Email), 6, 0, 5},
        {"Contact", box(Field::Contact), 7, 0, 5},  {"Placed Amount", box(Field::Balance), 8, 0, 1},
    };
    auto* g = new QGridLayout;
    for (const Place& p : places) {
        // The label goes into the given column and the control into the next one, so City, State
        // and Zip take columns 0-1, 2-3 and 4-5.
        if (p.label)
            g->addWidget(ui::buddyLabel(QString::fromLatin1(p.label), p.control), p.row, p.column);
        g->addWidget(p.control, p.row, p.column + 1, 1, p.span);
    }
    g->setColumnStretch(1, 3);
    g->setColumnStretch(5, 2);
    // Wide enough for "WWW" plus 12 pixels.
    box(Field::State)
        ->setMaximumWidth(
            box(Field::State)->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
    box(Field::Company)->setMinimumWidth(360);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdBack);

    auto* l = new QVBoxLayout(this);
    l->addWidget(lblExample);
    l->addLayout(g);
    l->addStretch();
    l->addLayout(buttons);

    // Tab goes as the boxes are laid out, then to the buttons
    QWidget* previous = nullptr;
    // Tab order follows the places array, then moves through the buttons.
    for (const Place& p : places) {
        if (previous)
            setTabOrder(previous, p.control);
        previous = p.control;
    }
    for (QWidget* b : {cmdAdd, cmdCancel, cmdBack}) {
        setTabOrder(previous, b);
        previous = b;
    }

    // Also sets the hidden Start and Status defaults.
    clearEntry();
}

void frmAddAccount::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Runs on each showing, so a kept or prefilled window keeps its typing but gets a new account
    // number.
    Form_Activate();
}

void frmAddAccount::Form_Activate() {
    lblStatus->clear();
    // Emptied first so a repeated opening does not add the items twice.
    cboSelectPortfolio->clear();
    cboSelectCollector->clear();
    try {
        // If this query throws, the lists stay empty and the message is shown; the window still
        // opens.
        box(Field::Account)->setText(QString::number(admin::nextAccountNumber(*m_c)));
        cboSelectPortfolio->addItems(admin::portfolios(*m_c));
        cboSelectCollector->addItems(admin::accountCollectors(*m_c));
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
    }
    // The first item is chosen, or no choice when a list is empty.
    cboSelectPortfolio->setCurrentIndex(cboSelectPortfolio->count() > 0 ? 0 : -1);
    cboSelectCollector->setCurrentIndex(cboSelectCollector->count() > 0 ? 0 : -1);
    // Set directly, whether or not currentTextChanged fired, so an empty list leaves the hidden
    // box empty.
    box(Field::Portfolio)->setText(cboSelectPortfolio->currentText());
    box(Field::Collector)->setText(cboSelectCollector->currentText());
    box(Field::Company)->setFocus();
}

void frmAddAccount::prefill(const admin::AccountEntry& e) {
    // Only the nine visible text boxes; the account number, lists, start and status keep their own
    // values, and the placed amount is checked only at "&Add".
    const std::pair<Field, const QString*> boxes[] = {
        {Field::Company, &e.company},     {Field::Address1, &e.address1},
        {Field::Address2, &e.address2},   {Field::City, &e.city},
        {Field::State, &e.state},         {Field::Zip, &e.zip},
        {Field::Email, &e.email},         {Field::Contact, &e.contact},
        {Field::Balance, &e.placedAmount}};
    for (const auto& [field, text] : boxes)
        box(field)->setText(*text);
}

// Only number fields are cleared when refused; an empty one is not.
void frmAddAccount::refuse(Field field, const QString& message, bool emptyField) {
    prompt().message(message, ErrorTitle, Prompt::Icon::Information);
    if (emptyField)
        box(field)->clear();
    // The portfolio box is hidden, so focus goes to its list.
    QWidget* focus = field == Field::Portfolio ? static_cast<QWidget*>(cboSelectPortfolio)
                                               : static_cast<QWidget*>(box(field));
    focus->setFocus();
}

void frmAddAccount::cmdAdd_Click() {
    // Copied again so the hidden boxes match what the lists show at this moment.
    box(Field::Portfolio)->setText(cboSelectPortfolio->currentText());
    box(Field::Collector)->setText(cboSelectCollector->currentText());

    const auto emptyMessage = [](Field f) {
        return QStringLiteral("The field ") + labelOf(f) + QStringLiteral(" can not be empty!");
    };
    const auto numericMessage = [](Field f) {
        return QStringLiteral("The field ") + labelOf(f) + QStringLiteral(" is numeric only!");
    };
    const auto text = [this](Field f) { return box(f)->text(); };
    if (text(Field::Account).trimmed().isEmpty())
        return refuse(Field::Account, emptyMessage(Field::Account), false);
    const std::optional<qlonglong> account = admin::wholeNumber(text(Field::Account));
    if (!account)
        return refuse(Field::Account, numericMessage(Field::Account), true);
    // Refused when no portfolio exists yet, since the list then has nothing to choose.
    if (text(Field::Portfolio).trimmed().isEmpty())
        return refuse(Field::Portfolio, emptyMessage(Field::Portfolio), false);
    // checked here so that both kinds of database refuse it alike
    const std::optional<Money> amount = text(Field::Balance).trimmed().isEmpty()
                                            ? std::optional<Money>(Money())
                                            : admin::typedAmount(text(Field::Balance));
    if (!amount)
        return refuse(Field::Balance, numericMessage(Field::Balance), true);

    // Written back into the box, so "O'Neil Co" shows and is stored as "O`Neil Co".
    box(Field::Company)->setText(text(Field::Company).replace(u'\'', u'`'));

    admin::NewAccount a;
    a.account = *account;
    a.company = text(Field::Company);
    a.address1 = text(Field::Address1);
    a.address2 = text(Field::Address2);
    a.city = text(Field::City);
    a.state = text(Field::State);
    a.zip = text(Field::Zip);
    a.portfolio = text(Field::Portfolio);
    a.email = text(Field::Email);
    a.contact = text(Field::Contact);
    a.collector = text(Field::Collector);
    // Only the status is trimmed; the other texts are stored as typed.
    a.status = text(Field::Status).trimmed();
    // The hidden Start box is not read.
    a.start = clock().today(); // the day of entry, always
    a.balance = *amount;
    try {
        admin::insertAccount(*m_c, a);
    } catch (const DbError& e) {
        // The database error's text and its number, e.g. "...: 2627".
        prompt().message(e.message() + QStringLiteral(": ") + QString::number(e.number()),
                         ErrorTitle, Prompt::Icon::Critical);
        return; // the window stays open with its entry
    }
    // Set only after a successful insert; clearing lets a kept window open empty next time.
    m_added = *account;
    clearEntry();
    QDialog::accept();
}

void frmAddAccount::cmdCancel_Click() {
    lblStatus->setText(QStringLiteral("Cancel"));
    // The base reject, so this does not call back into the reject override.
    QDialog::reject();
}

void frmAddAccount::cmdBack_Click() {
    lblStatus->setText(QStringLiteral("Cancel"));
    clearEntry();
    QDialog::reject();
}

void frmAddAccount::reject() {
    // Escape and the close box end up here, keeping the typing for a reused window.
    cmdCancel_Click();
}

void frmAddAccount::clearEntry() {
    for (QLineEdit* e : txtFields)
        e->clear();
    // Start shows today's short date and Status the code "AD"; only Status is read back at "&Add".
    box(Field::Start)->setText(format::shortDate(clock().today()));
    box(Field::Status)->setText(QStringLiteral("AD"));
}

} // namespace th
