/*
 * Offers a fixed list of restriction reasons and hands back the one chosen through result().
 * "&OK", a double click on a row and Enter in the list all go through cmdOK_Click, which accepts
 * only when the current row is also selected. "&Cancel", Escape and the close box go through
 * reject, which empties the result, so result() holds a reason only after an accepted choice.
 */
#include "workbench/frmCashRestrict.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

// Built once, on the first call. The constructor uses both its order, for the rows, and its size,
// for the list's height.
const QStringList& frmCashRestrict::reasons() {
    static const QStringList r{QStringLiteral("NSF"), QStringLiteral("Loss Prevention"),
                               QStringLiteral("Bankruptcy"), QStringLiteral("Close Out")};
    return r;
}

frmCashRestrict::frmCashRestrict(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCashRestrict"));
    setWindowTitle(QStringLiteral("Cash Restrict"));
    lstReasons = new QListWidget;
    lstReasons->setObjectName(QStringLiteral("lstReasons"));
    lstReasons->addItems(reasons());
    lstReasons->setMinimumWidth(220);
    // Sizes the list to show every reason without a scroll bar: one row's height times the number
    // of reasons, plus both frame edges, plus 4 pixels. For example, 20-pixel rows and a 1-pixel
    // frame give 20*4+2+4 = 86.
    lstReasons->setFixedHeight(lstReasons->sizeHintForRow(0) * int(reasons().size()) +
                               2 * lstReasons->frameWidth() + 4);
    lstReasons->installEventFilter(this);
    connect(lstReasons, &QListWidget::itemDoubleClicked, this, &frmCashRestrict::cmdOK_Click);

    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setEnabled(false); // until a reason is chosen
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // OK follows the selection, so it turns off again if the selection is cleared.
    connect(lstReasons, &QListWidget::itemSelectionChanged, this,
            [this] { cmdOK->setEnabled(!lstReasons->selectedItems().isEmpty()); });
    connect(cmdOK, &QPushButton::clicked, this, &frmCashRestrict::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCashRestrict::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Reason for the restriction:"));
    caption->setBuddy(lstReasons);
    l->addWidget(caption);
    l->addWidget(lstReasons);
    l->addLayout(buttons);
}

void frmCashRestrict::cmdOK_Click() {
    const QListWidgetItem* item = lstReasons->currentItem();
    // In Qt a row can be current without being selected, so both checks are needed before a reason
    // is taken.
    if (!item || !item->isSelected())
        return; // nothing chosen yet
    m_result = Result{item->text()};
    accept();
}

bool frmCashRestrict::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lstReasons && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK_Click();
            // Consuming the key keeps Enter from also reaching the list or the dialog's own Enter
            // handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmCashRestrict::reject() {
    // Clearing here means that if the dialog is shown again and then cancelled, it does not keep a
    // reason from an earlier accepted showing.
    m_result.reset();
    QDialog::reject();
}

} // namespace th
