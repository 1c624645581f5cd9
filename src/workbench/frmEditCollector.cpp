/*
 * Builds the collector chooser on PickList: the list is filled from admin::collectorIds once, when
 * the window is made, and the account's collector is then shown as the current entry.
 */
#include "workbench/frmEditCollector.h"
#include "admin/AccountAdmin.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace th {

frmEditCollector::frmEditCollector(Connection& c, const QString& accountCollector, QWidget* parent)
    : PickList(QStringLiteral("frmEditCollector"), QStringLiteral("Edit Collector ID"),
               QStringLiteral("Collector ID:"), QStringLiteral("cboCollectors"), false, 0, parent) {
    cboCollectors = list();
    lblCollector = new QLabel(this);
    lblCollector->setObjectName(QStringLiteral("lblCollector"));
    lblCollector->hide();
    try {
        cboCollectors->addItems(admin::collectorIds(c));
    } catch (const DbError& e) {
        // A database error only shows a critical message; the window still opens, with an empty
        // list.
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
    }
    showCollectorOf(accountCollector);
    cmdUpdate = addPickButton(QStringLiteral("cmdUpdate"), QStringLiteral("Update"));
    cmdCancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &PickList::reject);
}

void frmEditCollector::showCollectorOf(const QString& accountCollector) {
    lblCollector->setText(accountCollector.trimmed());
    // The hidden label and the entry both receive the trimmed collector.
    showEntry(accountCollector.trimmed());
}

} // namespace th
