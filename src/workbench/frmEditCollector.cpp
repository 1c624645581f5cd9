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
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
    }
    showCollectorOf(accountCollector);
    cmdUpdate = addButton(QStringLiteral("cmdUpdate"), QStringLiteral("Update"));
    cmdCancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    connect(cmdUpdate, &QPushButton::clicked, this, [this] {
        m_result = Result{entry()};
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditCollector::reject);
}

void frmEditCollector::showCollectorOf(const QString& accountCollector) {
    lblCollector->setText(accountCollector.trimmed());
    showEntry(accountCollector.trimmed());
    m_result.reset();
}

void frmEditCollector::reject() {
    m_result.reset();
    QDialog::reject();
}

} // namespace th
