#include "recalls/frmEditRecall.h"
#include "platform/format/Format.h"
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

namespace {
// The text of a field as the value to look the recall up by: a date or time
// when it reads as one, otherwise the text for the database to judge.
QVariant keyValue(const QString& text, ColumnType type) {
    return format::fromDisplay(text, type);
}
} // namespace

frmEditRecall::frmEditRecall(Connection& shared, const QStringList& values, QWidget* parent)
    : QDialog(parent), m_c(shared), m_opened(values) {
    setObjectName(QStringLiteral("frmEditRecall"));
    new ReloadOnActivate(this, [this] {
        Form_Activate();
        return true; // the recall is looked for again at every activation
    });
    setWindowTitle(QStringLiteral("Edit Recall"));
    for (int i = 0; i < BoxCount; ++i) {
        txtFields[i] = new QLineEdit(values.value(i));
        txtFields[i]->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        txtFields[i]->setMaximumWidth(200);
    }
    txtFields[Account]->setEnabled(false); // the account is not changed here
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
    m_rs.reset();
    m_rs = std::make_unique<Recordset>(
        m_c,
        recalls::recallAt(keyValue(m_opened.value(Account), ColumnType::Integer),
                          keyValue(m_opened.value(Day), ColumnType::Date),
                          keyValue(m_opened.value(Time), ColumnType::Time)),
        LockType::Optimistic);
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
    // the day and time are checked here, so that both kinds of database refuse the same text
    const QString day = txtFields[Day]->text().trimmed();
    if (!day.isEmpty() && !format::parseDate(day).isValid()) {
        prompt().message(QStringLiteral("The recall date \"%1\" is not a date.").arg(day));
        return;
    }
    const QString time = txtFields[Time]->text().trimmed();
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
