/*
 * A dialog that takes a collector's identifier and name, checks that both are filled in, and adds
 * the collector through admin::collectorExists and admin::insertCollector on the connection it was
 * given. "Add" runs cmdAdd_Click. That either leaves the dialog open with focus on the field to
 * correct, or shows a confirmation and accepts. "&Back" rejects.
 */
#include "admin/frmAddCollector.h"
#include "admin/AccountAdmin.h"
#include "platform/ui/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmAddCollector::frmAddCollector(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("frmAddCollector"));
    setWindowTitle(QStringLiteral("Add New Collector"));
    for (int i = 0; i < 2; ++i) {
        txtCollector[i] = new QLineEdit;
        txtCollector[i]->setObjectName(QStringLiteral("txtCollector_%1").arg(i));
    }
    // The identifier takes at most three characters; the field is sized to four wide letters plus
    // 12 pixels, so a full entry stays visible.
    txtCollector[0]->setMaxLength(3);
    txtCollector[0]->setMaximumWidth(
        txtCollector[0]->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);
    txtCollector[1]->setMaxLength(50);
    txtCollector[1]->setMinimumWidth(280);

    cmdAdd = new QPushButton(QStringLiteral("Add"));
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdBack = new QPushButton(QStringLiteral("&Back"));
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    connect(cmdAdd, &QPushButton::clicked, this, &frmAddCollector::cmdAdd_Click);
    connect(cmdBack, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Collector ID:"), txtCollector[0]);
    form->addRow(QStringLiteral("Collector Name:"), txtCollector[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdBack);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(buttons);
}

void frmAddCollector::cmdAdd_Click() {
    const QString title = QStringLiteral("Enter ColID");
    const QString id = txtCollector[0]->text();
    const QString name = txtCollector[1]->text();
    // Whitespace-only entries count as empty. The identifier is checked before the name, so only
    // the first missing field is reported and focused.
    if (id.trimmed().isEmpty()) {
        prompt().message(QStringLiteral("Please, enter Collector ID"), title,
                         Prompt::Icon::Critical);
        txtCollector[0]->setFocus();
        return;
    }
    if (name.trimmed().isEmpty()) {
        prompt().message(QStringLiteral("Please, enter Collector Name"), title,
                         Prompt::Icon::Critical);
        txtCollector[1]->setFocus();
        return;
    }
    bool taken = false;
    try {
        // The busy cursor lives only for the lookup and the insert, so it is gone before any
        // message box opens. The insert runs only when the lookup found no such identifier.
        BusyCursor busy;
        taken = admin::collectorExists(m_c, id);
        if (!taken)
            admin::insertCollector(m_c, id, name);
    } catch (const DbError& e) {
        // A database failure shows its message and number and leaves the dialog open.
        prompt().message(e.message() + QStringLiteral(": ") + QString::number(e.number()),
                         windowTitle(), Prompt::Icon::Critical);
        return;
    }
    if (taken) {
        prompt().message(QStringLiteral("The Collector ID ") + id.trimmed().toUpper() +
                             QStringLiteral(" is already in the Collector's List!"),
                         title, Prompt::Icon::Critical);
        txtCollector[0]->setFocus();
        txtCollector[0]->selectAll();
        return;
    }
    prompt().message(name + QStringLiteral(" was added to the Collector's List!"),
                     QStringLiteral("Collector was added!"), Prompt::Icon::Information);
    accept();
}

} // namespace th
