/*
 * Asks for the text of a note. Only "&Save" fills the result, with the text as typed, and then
 * accepts. showEvent empties the result each time the dialog appears, so "&Cancel", Escape or the
 * close box leave no result from an earlier showing.
 */
#include "workbench/frmNoteText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmNoteText::frmNoteText(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNoteText"));
    setWindowTitle(QStringLiteral("Note"));
    Text1 = new QLineEdit;
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(460);
    auto* save = new QPushButton(QStringLiteral("&Save"));
    save->setObjectName(QStringLiteral("cmdSave"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(save, &QPushButton::clicked, this, [this] {
        // The text is kept untrimmed, and an empty box still gives a result, with empty text.
        m_result = Result{Text1->text()};
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Note text:")));
    l->addWidget(Text1);
    l->addLayout(buttons);
}

void frmNoteText::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_result.reset();
    Text1->setFocus();
}

} // namespace th
