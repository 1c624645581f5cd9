/*
 * Asks for the value of one account search. The kind gives the caption and the prompt, and decides
 * which box is visible. A start-date kind shows the masked date box and any other kind shows the
 * plain text box; that box takes focus on every showing. "&Search" stores value() in the result,
 * even when it is empty, and accepts, while "&Cancel" rejects.
 */
#include "workbench/frmSearchEntry.h"
#include "workbench/AccountLists.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

// Only a reference to the kind is kept, so the SearchKind must outlive the dialog. A kind whose
// column is "Start" makes this a date entry.
frmSearchEntry::frmSearchEntry(const SearchKind& kind, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_date(kind.column == u"Start") {
    setObjectName(QStringLiteral("frmSearchEntry"));
    setWindowTitle(kind.caption);
    setMinimumWidth(320);
    lblPrompt = new QLabel(kind.prompt);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    Text1 = new QLineEdit;
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(280);
    MaskBox1 = new QLineEdit;
    MaskBox1->setObjectName(QStringLiteral("MaskBox1"));
    MaskBox1->setInputMask(QStringLiteral("##/##/##"));
    MaskBox1->setMaximumWidth(
        MaskBox1->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00")) + 24);
    // The prompt's buddy is whichever box is visible, so the prompt's shortcut reaches the box in
    // use.
    lblPrompt->setBuddy(m_date ? MaskBox1 : Text1);
    Text1->setVisible(!m_date);
    MaskBox1->setVisible(m_date);

    auto* search = new QPushButton(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("cmdSearch"));
    search->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(search, &QPushButton::clicked, this, &frmSearchEntry::cmdSearch_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(search);
    buttons->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblPrompt);
    l->addWidget(Text1);
    l->addWidget(MaskBox1);
    l->addLayout(buttons);
}

void frmSearchEntry::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    (m_date ? MaskBox1 : Text1)->setFocus();
}

// Date example: with nothing typed the box shows "  /  /  ", which holds no digit and gives an
// empty value. Typing "08/2" shows "08/2 /  ", which is returned with its blanks.
QString frmSearchEntry::value() const {
    if (!m_date)
        return Text1->text().trimmed();
    // a date box in which no digit was typed counts as empty
    const QString shown = MaskBox1->displayText();
    for (const QChar c : shown)
        if (c.isDigit())
            return shown;
    return {};
}

void frmSearchEntry::cmdSearch_Click() {
    const QString typed = value();
    m_result = Result{typed};
    accept();
}

} // namespace th
