#include "workbench/frmEditAccount.h"
#include "platform/Ui.h"
#include "admin/AccountAdmin.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace th {

namespace {
const int Shown[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15};
} // namespace

frmEditAccount::frmEditAccount(Exchange& exchange, Commit commit, QWidget* parent)
    : QDialog(parent), m_x(exchange), m_commit(std::move(commit)) {
    setObjectName(QStringLiteral("frmEditAccount"));
    setWindowTitle(QStringLiteral("Edit Account"));
    for (int i : Shown) {
        txtFields[i] = new QLineEdit;
        txtFields[i]->setObjectName(QStringLiteral("txtFields_%1").arg(i));
    }
    txtFields[5]->setMaxLength(2);
    txtFields[6]->setMaxLength(10);
    txtFields[8]->setMaxLength(35);
    txtFields[9]->setMaxLength(30);
    txtFields[10]->setMaxLength(3);
    // a start typed is checked when the box is left
    connect(txtFields[11], &QLineEdit::editingFinished, this, [this] { checkStart(); });
    connect(txtFields[11], &QLineEdit::textEdited, this, [this] { m_startRefused = false; });
    txtFields[11]->installEventFilter(this);

    cmdUpdate = new QPushButton(QStringLiteral("&Update"));
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdBack = new QPushButton(QStringLiteral("&Back"));
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    connect(cmdUpdate, &QPushButton::clicked, this, &frmEditAccount::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditAccount::reject);
    connect(cmdBack, &QPushButton::clicked, this, &frmEditAccount::reject);

    const auto label = &ui::buddyLabel;
    auto* g = new QGridLayout;
    g->addWidget(label(QStringLiteral("Account:"), txtFields[0]), 0, 0);
    g->addWidget(txtFields[0], 0, 1);
    g->addWidget(label(QStringLiteral("Portfolio"), txtFields[7]), 0, 2);
    g->addWidget(txtFields[7], 0, 3, 1, 3);
    g->addWidget(label(QStringLiteral("Company:"), txtFields[1]), 1, 0);
    g->addWidget(txtFields[1], 1, 1, 1, 5);
    g->addWidget(label(QStringLiteral("Address:"), txtFields[2]), 2, 0);
    g->addWidget(txtFields[2], 2, 1, 1, 5);
    g->addWidget(txtFields[3], 3, 1, 1, 5);
    g->addWidget(label(QStringLiteral("City"), txtFields[4]), 4, 0);
    g->addWidget(txtFields[4], 4, 1);
    g->addWidget(label(QStringLiteral("State"), txtFields[5]), 4, 2);
    g->addWidget(txtFields[5], 4, 3);
    g->addWidget(label(QStringLiteral("Zip"), txtFields[6]), 4, 4);
    g->addWidget(txtFields[6], 4, 5);
    g->addWidget(label(QStringLiteral("Email"), txtFields[8]), 5, 0);
    g->addWidget(txtFields[8], 5, 1, 1, 5);
    g->addWidget(label(QStringLiteral("Contact"), txtFields[9]), 6, 0);
    g->addWidget(txtFields[9], 6, 1, 1, 5);
    g->addWidget(label(QStringLiteral("Collector"), txtFields[10]), 7, 0);
    g->addWidget(txtFields[10], 7, 1);
    g->addWidget(label(QStringLiteral("Start"), txtFields[11]), 7, 2);
    g->addWidget(txtFields[11], 7, 3, 1, 3);
    g->addWidget(label(QStringLiteral("Balance"), txtFields[15]), 8, 0);
    g->addWidget(txtFields[15], 8, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(5, 2);
    const QFontMetrics fm = fontMetrics();
    txtFields[5]->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("WWW")) + 12);
    txtFields[1]->setMinimumWidth(360);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdBack);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addStretch();
    l->addLayout(buttons);
}

QStringList frmEditAccount::fields() const {
    QStringList f;
    for (const QLineEdit* e : txtFields)
        f << (e ? e->text() : QString());
    return f;
}

void frmEditAccount::refuse(QLineEdit* box, const QString& message, const QString& title) {
    prompt().message(message, title, Prompt::Icon::Information);
    box->setFocus();
}

bool frmEditAccount::checkStart() {
    const QString start = txtFields[11]->text().trimmed();
    if (start.isEmpty() || format::parseDate(start).isValid())
        return true;
    prompt().message(QStringLiteral("Must be a date such as 10/10/03"));
    txtFields[11]->clear();
    m_startRefused = true;
    txtFields[11]->setFocus();
    return false;
}

bool frmEditAccount::eventFilter(QObject* o, QEvent* e) {
    if (o == txtFields[11] && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !checkStart())
            return true; // the refusal is all this Enter does
    }
    return QDialog::eventFilter(o, e);
}

void frmEditAccount::cmdUpdate_Click() {
    if (!admin::wholeNumber(txtFields[0]->text())) {
        refuse(txtFields[0], QStringLiteral("Account Number is numeric field only"), QString());
        return;
    }
    // a zip and a balance are numbers: an emptied box is refused like any
    // other text that is not one, so a balance is never replaced by nothing
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QString zip = txtFields[6]->text().trimmed();
    const QString balance = txtFields[15]->text().trimmed();
    const std::optional<Money> amount = admin::typedAmount(balance); // commas dropped
    const auto numeric = [this](int i, const QString& label) {
        txtFields[i]->clear();
        refuse(txtFields[i],
               QStringLiteral("The field ") + label + QStringLiteral(" is numeric only!"),
               QStringLiteral("Add Account Error"));
    };
    if (!digits.match(zip).hasMatch())
        return numeric(6, QStringLiteral("Zip"));
    if (!amount)
        return numeric(15, QStringLiteral("Balance"));
    if (m_startRefused) {
        // the start was refused: the emptied box is not what is to be stored
        prompt().message(QStringLiteral("Must be a date such as 10/10/03"));
        txtFields[11]->setFocus();
        return;
    }
    if (!checkStart())
        return;
    txtFields[1]->setText(txtFields[1]->text().replace(u'\'', u'`'));

    QStringList values = fields();
    values[15] = amount->toString();
    if (m_commit && m_commit(values) == u"error")
        return; // the message has been shown; the window stays open
    accept();
}

void frmEditAccount::reject() {
    m_x.value[0] = QStringLiteral("Cancel");
    QDialog::reject();
}

} // namespace th
