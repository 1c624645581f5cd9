#include "recalls/frmEditRecall.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "recalls/Recalls.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {
// The text of a field as the value to look the recall up by: a date or time
// when it reads as one, otherwise the text for the database to judge.
QVariant keyValue(const QString& text, ColumnType type) {
    return format::fromDisplay(text, type);
}
} // namespace

frmEditRecall::frmEditRecall(Connection& shared, QWidget* parent) : QDialog(parent), m_c(shared) {
    setObjectName(QStringLiteral("frmEditRecall"));
    setWindowTitle(QStringLiteral("Edit Recall"));
    for (int i = 0; i < 6; ++i) {
        txtFields[i] = new QLineEdit;
        txtFields[i]->setObjectName(QStringLiteral("txtFields_%1").arg(i));
    }
    txtFields[1]->setEnabled(false); // the account is not changed here
    txtFields[5]->setMinimumWidth(420);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Account #"), txtFields[1]);
    form->addRow(QStringLiteral("Status"), txtFields[0]);
    form->addRow(QStringLiteral("Collector"), txtFields[2]);
    form->addRow(QStringLiteral("Recall Date"), txtFields[3]);
    form->addRow(QStringLiteral("Recall Time"), txtFields[4]);
    form->addRow(QStringLiteral("Task"), txtFields[5]);
    for (int i : {1, 0, 2, 3, 4})
        txtFields[i]->setMaximumWidth(200);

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

void frmEditRecall::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_loaded)
        Form_Activate();
}

void frmEditRecall::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) {
        if (!isActiveWindow())
            m_stale = true;
        else if (m_stale)
            Form_Activate();
    }
    QDialog::changeEvent(e);
}

void frmEditRecall::openRecall() {
    m_rs.reset();
    m_rs = std::make_unique<Recordset>(
        m_c,
        recalls::recallAt(keyValue(txtFields[1]->text(), ColumnType::Integer),
                          keyValue(txtFields[3]->text(), ColumnType::Date),
                          keyValue(txtFields[4]->text(), ColumnType::Time)),
        LockType::Optimistic);
}

void frmEditRecall::Form_Activate() {
    m_loaded = true;
    m_stale = false;
    try {
        openRecall();
    } catch (const DbError&) {
        // a key the database refuses: "EDIT" looks again and shows why
        m_rs.reset();
    }
}

void frmEditRecall::cmdEdit_Click() {
    // the day and time are checked here, so that both kinds of database refuse the same text
    const QString day = txtFields[3]->text().trimmed();
    if (!day.isEmpty() && !format::parseDate(day).isValid()) {
        prompt().message(QStringLiteral("The recall date \"%1\" is not a date.").arg(day));
        return;
    }
    const QString time = txtFields[4]->text().trimmed();
    if (!time.isEmpty() && !format::parseTime(time).isValid()) {
        prompt().message(QStringLiteral("The recall time \"%1\" is not a time of day.").arg(time));
        return;
    }
    try {
        if (!m_rs)
            openRecall();
        m_rs->moveFirst();
        for (int i = 0; i < 6; ++i) {
            const QString text = txtFields[i]->text();
            if (format::display(m_rs->value(i)) != text)
                m_rs->setValue(i, format::fromDisplay(text, m_rs->fieldType(i)));
        }
        m_rs->update();
    } catch (const DbError& e) {
        if (m_rs && m_rs->editMode() != Recordset::EditMode::None)
            m_rs->cancelUpdate();
        prompt().message(e.message());
        return;
    }
    m_rs.reset();
    accept();
}

void frmEditRecall::cmdCancel_Click() {
    m_rs.reset();
    reject();
}

} // namespace th
