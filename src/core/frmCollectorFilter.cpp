/*
 * The collector-choice dialog: a combo box whose first entry is the "Select One" prompt, followed
 * by the collectors passed in, and one default button. Pressing the button, or Return or Enter in
 * the combo box, records the shown text as the result and accepts the dialog. Any other way out
 * leaves the result empty.
 */
#include "core/frmCollectorFilter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmCollectorFilter::frmCollectorFilter(const QStringList& collectors, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmCollectorFilter"));
    setWindowTitle(QStringLiteral("Filter"));
    cboSelectOne = new QComboBox;
    cboSelectOne->setObjectName(QStringLiteral("cboSelectOne"));
    cboSelectOne->addItem(QStringLiteral("Select One"));
    cboSelectOne->addItems(collectors);
    // Index 0 is the prompt entry, so the dialog opens with no collector chosen.
    cboSelectOne->setCurrentIndex(0);
    cboSelectOne->setMinimumWidth(200);
    // The dialog filters the combo box's keys so that Return and Enter act like the button (see
    // eventFilter).
    cboSelectOne->installEventFilter(this);
    auto* label = new QLabel(QStringLiteral("Collector:"));
    label->setBuddy(cboSelectOne);
    cmdFilter = new QPushButton(QStringLiteral("Use Filter"));
    cmdFilter->setObjectName(QStringLiteral("cmdFilter"));
    cmdFilter->setDefault(true);
    connect(cmdFilter, &QPushButton::clicked, this, &frmCollectorFilter::cmdFilter_Click);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cboSelectOne, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdFilter);
    auto* l = new QVBoxLayout(this);
    l->addLayout(row);
    l->addLayout(buttons);
}

void frmCollectorFilter::setButtonCaption(const QString& caption) {
    // Only the visible text changes; the object name stays "cmdFilter".
    cmdFilter->setText(caption);
}

void frmCollectorFilter::cmdFilter_Click() {
    // The text is stored exactly as shown, so "Select One" itself comes back when no collector was
    // picked.
    m_result = Result{cboSelectOne->currentText()};
    accept();
}

bool frmCollectorFilter::eventFilter(QObject* o, QEvent* e) {
    if (o == cboSelectOne && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdFilter_Click();
            // Returning true consumes the key, so the combo box does not also act on it.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace th
