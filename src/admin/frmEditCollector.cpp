/*
 * A dialog with a combo box of collector identifiers, read once through admin::collectorIds and
 * preselected with an account's collector by showCollectorOf. "Update" accepts. Any cancel goes
 * through reject, which writes "Cancel" into slot 0 of the shared Exchange before closing.
 */
#include "admin/frmEditCollector.h"
#include "admin/AccountAdmin.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmEditCollector::frmEditCollector(Connection& c, Exchange& exchange,
                                   const QString& accountCollector, QWidget* parent)
    : QDialog(parent), m_x(exchange) {
    setObjectName(QStringLiteral("frmEditCollector"));
    setWindowTitle(QStringLiteral("Edit Collector ID"));
    setMinimumWidth(280);

    lblCollector = new QLabel(accountCollector.trimmed(), this);
    lblCollector->setObjectName(QStringLiteral("lblCollector"));
    lblCollector->hide();
    cboCollectors = new QComboBox;
    cboCollectors->setObjectName(QStringLiteral("cboCollectors"));
    cboCollectors->setMinimumContentsLength(6);
    // If reading fails, the message is shown and the list stays empty; showCollectorOf then offers
    // only the account's own identifier, if any.
    try {
        cboCollectors->addItems(admin::collectorIds(c));
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
    }
    showCollectorOf(accountCollector);

    cmdUpdate = new QPushButton(QStringLiteral("Update"));
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdUpdate, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditCollector::reject);

    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Collector ID:"));
    caption->setBuddy(cboCollectors);
    row->addWidget(caption);
    row->addWidget(cboCollectors, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(row);
    l->addLayout(buttons);
}

void frmEditCollector::showCollectorOf(const QString& accountCollector) {
    const QString own = accountCollector.trimmed();
    lblCollector->setText(own);
    // an entry offered for an earlier account only goes again
    if (const int earlier = cboCollectors->findData(true); earlier >= 0)
        cboCollectors->removeItem(earlier);
    // The match is exact and case-sensitive. With the list ABC, XYZ and the account's collector
    // "abc ", own is "abc", is not found, and is inserted at index 0 tagged with data true. A
    // later call with "XYZ" first removes that tagged entry, then selects XYZ.
    int at = cboCollectors->findText(own, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at < 0 && !own.isEmpty()) {
        cboCollectors->insertItem(0, own, true);
        at = 0;
    }
    // With no match and an empty identifier the first entry is chosen, or index -1 when the list
    // is empty.
    cboCollectors->setCurrentIndex(at >= 0 ? at : (cboCollectors->count() > 0 ? 0 : -1));
}

void frmEditCollector::reject() {
    m_x.value[0] = QStringLiteral("Cancel");
    QDialog::reject();
}

} // namespace th
