#include "workbench/frmEditPhone.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {
const QString EmptyMask = QStringLiteral("(___) ___-____");

// A stored number into the mask: its digits fill the places in order, so
// "(312) 555-0147", "312-555-0147" and "3125550147" look alike.
void fill(QLineEdit* box, const QString& stored) {
    QString digits;
    for (QChar ch : stored)
        if (ch.isDigit())
            digits += ch;
    box->setText(digits);
}
} // namespace

const QString& frmEditPhone::mask() {
    static const QString m = QStringLiteral("(###) ###-####;_");
    return m;
}

frmEditPhone::frmEditPhone(Exchange& exchange, const QString& phone, const QString& fax,
                           QWidget* parent)
    : QDialog(parent), m_x(exchange) {
    setObjectName(QStringLiteral("frmEditPhone"));
    setWindowTitle(QStringLiteral("Edit Phone/Fax"));
    setMinimumWidth(280);
    mskPhone = new QLineEdit;
    mskPhone->setObjectName(QStringLiteral("mskPhone"));
    mskFax = new QLineEdit;
    mskFax->setObjectName(QStringLiteral("mskFax"));
    for (QLineEdit* box : {mskPhone, mskFax}) {
        box->setInputMask(mask());
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(EmptyMask) + 24);
    }
    fill(mskPhone, phone);
    fill(mskFax, fax);

    cmdUpdate = new QPushButton(QStringLiteral("&Update"));
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdUpdate, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditPhone::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Phone:"), mskPhone);
    form->addRow(QStringLiteral("Fax:"), mskFax);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(buttons);
}

QString frmEditPhone::valueOf(const QLineEdit* box) {
    const QString shown = box->displayText();
    return shown == EmptyMask ? QString() : shown;
}

void frmEditPhone::reject() {
    m_x.value[0] = QStringLiteral("Cancel");
    QDialog::reject();
}

} // namespace th
