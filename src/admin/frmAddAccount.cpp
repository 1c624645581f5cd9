#include "admin/frmAddAccount.h"
#include "platform/Ui.h"
#include "admin/AccountAdmin.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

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
// Fields that are stored as "0" when left empty.
const int ZeroWhenEmpty[] = {1, 2, 3, 4, 5, 6, 8, 9, 13};
} // namespace

const std::array<const char*, frmAddAccount::FieldCount>& frmAddAccount::fieldLabels() {
    static const std::array<const char*, FieldCount> labels{
        "Account:",  "Company", "Address", "Address",   "City",  "State",  "Zip",
        "Portfolio", "Email",   "Contact", "Collector", "Start", "Status", "Placed Amount"};
    return labels;
}

frmAddAccount::frmAddAccount(Connection& c, QWidget* parent) : QDialog(parent), m_c(&c) {
    setObjectName(QStringLiteral("frmAddAccount"));
    setWindowTitle(QStringLiteral("Add New Account"));

    for (int i = 0; i < FieldCount; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        txtFields[i] = e;
    }
    txtFields[5]->setMaxLength(2);
    txtFields[6]->setMaxLength(10);
    txtFields[8]->setMaxLength(35);
    txtFields[9]->setMaxLength(30); // as long as the account's contact may be
    txtFields[10]->setMaxLength(3);
    txtFields[12]->setMaxLength(3);
    for (int hidden : {7, 10, 11, 12})
        txtFields[hidden]->hide();

    cboSelectPortfolio = new QComboBox;
    cboSelectPortfolio->setObjectName(QStringLiteral("cboSelectPortfolio"));
    cboSelectCollector = new QComboBox;
    cboSelectCollector->setObjectName(QStringLiteral("cboSelectCollector"));
    for (QComboBox* box : {cboSelectPortfolio, cboSelectCollector})
        box->setMinimumContentsLength(8);
    connect(cboSelectPortfolio, &QComboBox::currentTextChanged, txtFields[7], &QLineEdit::setText);
    connect(cboSelectCollector, &QComboBox::currentTextChanged, txtFields[10], &QLineEdit::setText);

    lblExample = new QLabel(QStringLiteral("ex: Harbor Freight Lines Inc."));
    lblExample->setObjectName(QStringLiteral("lblExample"));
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

    const auto label = &ui::buddyLabel;
    auto* g = new QGridLayout;
    g->addWidget(label(QStringLiteral("Account:"), txtFields[0]), 0, 0);
    g->addWidget(txtFields[0], 0, 1);
    g->addWidget(label(QStringLiteral("Company"), txtFields[1]), 1, 0);
    g->addWidget(txtFields[1], 1, 1, 1, 5);
    g->addWidget(label(QStringLiteral("Address"), txtFields[2]), 2, 0);
    g->addWidget(txtFields[2], 2, 1, 1, 5);
    g->addWidget(txtFields[3], 3, 1, 1, 5);
    g->addWidget(label(QStringLiteral("City"), txtFields[4]), 4, 0);
    g->addWidget(txtFields[4], 4, 1);
    g->addWidget(label(QStringLiteral("State"), txtFields[5]), 4, 2);
    g->addWidget(txtFields[5], 4, 3);
    g->addWidget(label(QStringLiteral("Zip"), txtFields[6]), 4, 4);
    g->addWidget(txtFields[6], 4, 5);
    g->addWidget(label(QStringLiteral("Portfolio"), cboSelectPortfolio), 5, 0);
    g->addWidget(cboSelectPortfolio, 5, 1);
    g->addWidget(label(QStringLiteral("Collector"), cboSelectCollector), 5, 2);
    g->addWidget(cboSelectCollector, 5, 3, 1, 3);
    g->addWidget(label(QStringLiteral("Email"), txtFields[8]), 6, 0);
    g->addWidget(txtFields[8], 6, 1, 1, 5);
    g->addWidget(label(QStringLiteral("Contact"), txtFields[9]), 7, 0);
    g->addWidget(txtFields[9], 7, 1, 1, 5);
    g->addWidget(label(QStringLiteral("Placed Amount"), txtFields[13]), 8, 0);
    g->addWidget(txtFields[13], 8, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(5, 2);
    txtFields[5]->setMaximumWidth(
        txtFields[5]->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
    txtFields[1]->setMinimumWidth(360);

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

    clearEntry();
}

void frmAddAccount::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void frmAddAccount::Form_Activate() {
    lblStatus->clear();
    cboSelectPortfolio->clear();
    cboSelectCollector->clear();
    try {
        txtFields[0]->setText(QString::number(admin::nextAccountNumber(*m_c)));
        cboSelectPortfolio->addItems(admin::portfolios(*m_c));
        cboSelectCollector->addItems(admin::accountCollectors(*m_c));
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
    }
    cboSelectPortfolio->setCurrentIndex(cboSelectPortfolio->count() > 0 ? 0 : -1);
    cboSelectCollector->setCurrentIndex(cboSelectCollector->count() > 0 ? 0 : -1);
    txtFields[7]->setText(cboSelectPortfolio->currentText());
    txtFields[10]->setText(cboSelectCollector->currentText());
    txtFields[1]->setFocus();
}

void frmAddAccount::refuse(int field, const QString& message, bool emptyField) {
    prompt().message(message, ErrorTitle, Prompt::Icon::Information);
    if (emptyField)
        txtFields[field]->clear();
    QWidget* focus = field == 7 ? static_cast<QWidget*>(cboSelectPortfolio) : txtFields[field];
    focus->setFocus();
}

void frmAddAccount::cmdAdd_Click() {
    for (int i : ZeroWhenEmpty)
        if (txtFields[i]->text().trimmed().isEmpty())
            txtFields[i]->setText(QStringLiteral("0"));
    txtFields[7]->setText(cboSelectPortfolio->currentText());
    txtFields[10]->setText(cboSelectCollector->currentText());

    const auto label = [](int i) { return QString::fromLatin1(fieldLabels()[i]); };
    const auto emptyMessage = [&](int i) {
        return QStringLiteral("The field ") + label(i) + QStringLiteral(" can not be empty!");
    };
    const auto numericMessage = [&](int i) {
        return QStringLiteral("The field ") + label(i) + QStringLiteral(" is numeric only!");
    };
    if (txtFields[0]->text().trimmed().isEmpty())
        return refuse(0, emptyMessage(0), false);
    const std::optional<qlonglong> account = admin::wholeNumber(txtFields[0]->text());
    if (!account)
        return refuse(0, numericMessage(0), true);
    if (txtFields[7]->text().trimmed().isEmpty())
        return refuse(7, emptyMessage(7), false);
    // checked here so that both kinds of database refuse it alike
    const std::optional<Money> amount = admin::typedAmount(txtFields[13]->text());
    if (!amount)
        return refuse(13, numericMessage(13), true);

    txtFields[1]->setText(txtFields[1]->text().replace(u'\'', u'`'));

    admin::NewAccount a;
    a.account = *account;
    a.company = txtFields[1]->text();
    a.address1 = txtFields[2]->text();
    a.address2 = txtFields[3]->text();
    a.city = txtFields[4]->text();
    a.state = txtFields[5]->text();
    a.zip = txtFields[6]->text();
    a.portfolio = txtFields[7]->text();
    a.email = txtFields[8]->text();
    a.contact = txtFields[9]->text();
    a.collector = txtFields[10]->text();
    a.status = txtFields[12]->text().trimmed();
    a.start = clock().today(); // the day of entry, always
    a.balance = *amount;
    try {
        admin::insertAccount(*m_c, a);
    } catch (const DbError& e) {
        prompt().message(e.message() + QStringLiteral(": ") + QString::number(e.number()),
                         ErrorTitle, Prompt::Icon::Critical);
        return; // the window stays open with its entry
    }
    m_added = *account;
    clearEntry();
    QDialog::accept();
}

void frmAddAccount::cmdCancel_Click() {
    lblStatus->setText(QStringLiteral("Cancel"));
    QDialog::reject();
}

void frmAddAccount::cmdBack_Click() {
    lblStatus->setText(QStringLiteral("Cancel"));
    clearEntry();
    QDialog::reject();
}

void frmAddAccount::reject() {
    cmdCancel_Click();
}

void frmAddAccount::clearEntry() {
    for (QLineEdit* e : txtFields)
        e->clear();
    txtFields[11]->setText(format::shortDate(clock().today()));
    txtFields[12]->setText(QStringLiteral("AD"));
}

} // namespace th
