#include "workbench/frmEditStatus.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

const QStringList& frmEditStatus::statusCodes() {
    static const QStringList codes{QStringLiteral("AD"),  QStringLiteral("AEX"),
                                   QStringLiteral("BAN"), QStringLiteral("OOB"),
                                   QStringLiteral("PIF"), QStringLiteral("PP")};
    return codes;
}

frmEditStatus::frmEditStatus(Exchange& exchange, const QString& status, QWidget* parent)
    : QDialog(parent), m_x(exchange) {
    setObjectName(QStringLiteral("frmEditStatus"));
    setWindowTitle(QStringLiteral("Edit Status"));
    setMinimumWidth(280);
    cboStatus = new QComboBox;
    cboStatus->setObjectName(QStringLiteral("cboStatus"));
    cboStatus->setEditable(true);
    cboStatus->setInsertPolicy(QComboBox::NoInsert);
    cboStatus->addItems(statusCodes());
    cboStatus->lineEdit()->setMaxLength(5); // as long as the account's status
    cboStatus->setMinimumContentsLength(6);
    showStatus(status);

    cmdUpdate = new QPushButton(QStringLiteral("&Update"));
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdUpdate, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditStatus::reject);

    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("STATUS:"));
    caption->setBuddy(cboStatus);
    row->addWidget(caption);
    row->addWidget(cboStatus, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(row);
    l->addLayout(buttons);
}

void frmEditStatus::showStatus(const QString& status) {
    const QString shown = status.trimmed();
    cboStatus->setCurrentText(shown.isEmpty() ? QStringLiteral("AD") : shown);
}

void frmEditStatus::reject() {
    m_x.value[0] = QStringLiteral("Cancel");
    QDialog::reject();
}

} // namespace th
