/*
 * Edits one recall over a connection that is shared with the window that opened it. The six boxes
 * are filled from the fields as the recall list showed them. Each activation reopens a recordset
 * on the recall through recalls::openRecall, always keyed by m_opened. That keeps the recall
 * edited fixed even when the typed day or time changes. "EDIT" checks the typed fields, reopens
 * the recordset if the last opening failed, stores the fields, then releases the recordset and
 * accepts.
 */
#include "recalls/frmEditRecall.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ReloadOnActivate.h"
#include "recalls/Recalls.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmEditRecall::frmEditRecall(Connection& shared, const recalls::RecallText& shown, QWidget* parent)
    : QDialog(parent), m_c(shared), m_opened(shown) {
    setObjectName(QStringLiteral("frmEditRecall"));
    new ReloadOnActivate(this, [this] {
        Form_Activate();
        return true; // the recall is looked for again at every activation
    });
    setWindowTitle(QStringLiteral("Edit Recall"));
    // The values must follow the Box order, because values[i] fills txtFields[i].
    const QString values[BoxCount] = {shown.status, shown.account, shown.collector,
                                      shown.day,    shown.time,    shown.task};
    for (int i = 0; i < BoxCount; ++i) {
        txtFields[i] = new QLineEdit(values[i]);
        txtFields[i]->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        txtFields[i]->setMaximumWidth(200);
    }
    txtFields[Account]->setEnabled(false); // the account is not changed here
    // Only the task box grows without limit. The others stay at most 200 pixels wide.
    txtFields[Task]->setMaximumWidth(QWIDGETSIZE_MAX);
    txtFields[Task]->setMinimumWidth(420);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Account #"), txtFields[Account]);
    form->addRow(QStringLiteral("Status"), txtFields[Status]);
    form->addRow(QStringLiteral("Collector"), txtFields[Collector]);
    form->addRow(QStringLiteral("Recall Date"), txtFields[Day]);
    form->addRow(QStringLiteral("Recall Time"), txtFields[Time]);
    form->addRow(QStringLiteral("Task"), txtFields[Task]);

    cmdEdit = new QPushButton(QStringLiteral("EDIT"));
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdEdit->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("CANCEL"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdEdit, &QPushButton::clicked, this, &frmEditRecall::cmdEdit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditRecall::cmdCancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdCancel);

    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addSpacing(8);
    page->addLayout(buttons);
}

frmEditRecall::~frmEditRecall() = default;

void frmEditRecall::openRecall() {
    // The old recordset is released before the next is opened. If openRecall throws, m_rs stays
    // empty rather than keeping the old one.
    m_rs.reset();
    m_rs = recalls::openRecall(m_c, m_opened);
}

recalls::RecallText frmEditRecall::typed() const {
    // The account comes from the disabled box, so it is always the account shown at opening.
    return {txtFields[Status]->text(), txtFields[Account]->text(), txtFields[Collector]->text(),
            txtFields[Day]->text(),    txtFields[Time]->text(),    txtFields[Task]->text()};
}

void frmEditRecall::Form_Activate() {
    try {
        openRecall();
    } catch (const DbError&) {
        // a key the database refuses: "EDIT" looks again and shows why
        m_rs.reset();
    }
}

void frmEditRecall::cmdEdit_Click() {
    const recalls::RecallText fields = typed();
    // a day or time that is none is refused before the recall is looked for
    if (const QString refused = recalls::editProblem(fields); !refused.isEmpty()) {
        prompt().message(refused);
        return;
    }
    try {
        // A failed activation is retried here, and this time its error is shown.
        if (!m_rs)
            openRecall();
        recalls::storeEdit(*m_rs, fields);
    } catch (const DbError& e) {
        prompt().message(e.message());
        return;
    }
    // The recordset is released before the window closes.
    m_rs.reset();
    accept();
}

void frmEditRecall::cmdCancel_Click() {
    // Releasing it stores nothing, so the recall stays as it was.
    m_rs.reset();
    reject();
}

} // namespace th
