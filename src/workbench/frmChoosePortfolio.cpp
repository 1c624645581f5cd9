/*
 * Lets the user pick one portfolio, with QXCOUT15 added as an extra entry, and reports the combo's
 * current text as the result. The constructor builds empty widgets. showEvent then calls fill,
 * which reads the portfolios on a connection opened from the stored connection text. showChoice
 * copies the current text into the label and the hint. reject empties the combo, so result() is
 * empty after a cancel.
 */
#include "workbench/frmChoosePortfolio.h"
#include "platform/db/Logon.h"
#include "platform/ui/Prompt.h"
#include "workbench/AccountLists.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmChoosePortfolio::frmChoosePortfolio(const QString& connectionText, QWidget* parent)
    : QDialog(parent), m_connection(connectionText) {
    setObjectName(QStringLiteral("frmChoosePortfolio"));
    setWindowTitle(QStringLiteral("Choose Portfolio"));
    cboSelectOne = new QComboBox;
    cboSelectOne->setObjectName(QStringLiteral("cboSelectOne"));
    cboSelectOne->setMinimumWidth(180);
    auto* label = new QLabel(QStringLiteral("Portfolio:"));
    label->setBuddy(cboSelectOne);
    lblSelected = new QLabel;
    lblSelected->setObjectName(QStringLiteral("lblSelected"));
    lblSelected->setMinimumWidth(110);
    lblSelected->setFrameShape(QFrame::Panel);
    lblSelected->setFrameShadow(QFrame::Sunken);
    lblHint = new QLabel;
    lblHint->setObjectName(QStringLiteral("lblHint"));
    connect(cboSelectOne, &QComboBox::currentTextChanged, this, &frmChoosePortfolio::showChoice);

    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChoosePortfolio::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(cboSelectOne, 0, 1);
    grid->addWidget(lblSelected, 0, 2);
    grid->addWidget(lblHint, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addLayout(buttons);
    // Called with empty text so the label and hint start out blank until fill runs.
    showChoice(QString());
}

// The result depends only on the combo's text, not on how the dialog closed. It is empty after
// reject, which clears the combo, and after a failed read in fill.
std::optional<frmChoosePortfolio::Result> frmChoosePortfolio::result() const {
    const QString chosen = cboSelectOne->currentText();
    return chosen.isEmpty() ? std::nullopt : std::optional<Result>(Result{chosen});
}

void frmChoosePortfolio::showEvent(QShowEvent* e) {
    // The list is refilled on every showing, so it picks up changes in the table, and any earlier
    // choice is replaced by the first entry.
    QDialog::showEvent(e);
    fill();
}

void frmChoosePortfolio::fill() {
    // Clearing comes before the read, so a read that fails leaves the list empty rather than
    // stale.
    cboSelectOne->clear();
    QStringList entries;
    try {
        auto c = openWithLogon(m_connection);
        entries = AccountLists::portfolios(*c);
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        return;
    }
    // every portfolio but QXCOUT03 is offered under the name QXCOUT15
    if (!entries.contains(lists::AllButQxcout03)) {
        entries << lists::AllButQxcout03;
        entries.sort();
    }
    cboSelectOne->addItems(entries);
    // Selecting the first entry fires currentTextChanged, which updates the label and hint.
    cboSelectOne->setCurrentIndex(0);
}

void frmChoosePortfolio::showChoice(const QString& text) {
    lblSelected->setText(text);
    // There are three hint texts: one for QXCOUT15, none for empty text, and a general one for any
    // named portfolio.
    lblHint->setText(
        text == lists::AllButQxcout03
            ? QStringLiteral("Every account outside portfolio %1.").arg(lists::Qxcout03)
        : text.isEmpty() ? QString()
                         : QStringLiteral("The accounts of this portfolio."));
}

void frmChoosePortfolio::reject() {
    // Clearing fires currentTextChanged with empty text, which blanks the label and hint and makes
    // result() empty.
    cboSelectOne->clear();
    QDialog::reject();
}

} // namespace th
