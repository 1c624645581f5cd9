/*
 * Builds the status chooser on PickList from the six fixed codes, passing the status field's
 * maxLength, and shows the account's status as the current entry.
 */
#include "workbench/frmEditStatus.h"
#include "core/AccountFields.h"

#include <QComboBox>
#include <QPushButton>

namespace th {

const QStringList& frmEditStatus::statusCodes() {
    // A function-local static, built once and shared, whose order is the order of the list.
    static const QStringList codes{QStringLiteral("AD"),  QStringLiteral("AEX"),
                                   QStringLiteral("BAN"), QStringLiteral("OOB"),
                                   QStringLiteral("PIF"), QStringLiteral("PP")};
    return codes;
}

frmEditStatus::frmEditStatus(const QString& status, QWidget* parent)
    : PickList(QStringLiteral("frmEditStatus"), QStringLiteral("Edit Status"),
               QStringLiteral("STATUS:"), QStringLiteral("cboStatus"), true,
               fieldSpec(Field::Status).maxLength, parent) {
    cboStatus = list();
    cboStatus->addItems(statusCodes());
    showStatus(status);
    cmdUpdate = addPickButton(QStringLiteral("cmdUpdate"), QStringLiteral("&Update"));
    cmdCancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &PickList::reject);
}

void frmEditStatus::showStatus(const QString& status) {
    // The status is trimmed, and "AD" is given as the entry to show for an account without a
    // status.
    showEntry(status.trimmed(), QStringLiteral("AD"));
}

} // namespace th
