#include "workbench/frmCodes.h"
#include "platform/ui/Prompt.h"
#include "workbench/Notes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmCodes::frmCodes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCodes"));
    setWindowTitle(QStringLiteral("Codes"));
    lstCodes = new QListWidget;
    lstCodes->setObjectName(QStringLiteral("lstCodes"));
    lstCodes->addItems(notes::codes());
    // the code that looks chosen is the one chosen: the first, current and
    // selected, so Enter at once gives a code and never a note without one
    lstCodes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstCodes->setCurrentRow(0);
    lstCodes->installEventFilter(this);
    lstCodes->setMinimumSize(220, 260);
    connect(lstCodes, &QListWidget::itemDoubleClicked, this, &frmCodes::cmdOK);
    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmCodes::cmdOK);
    connect(cancel, &QPushButton::clicked, this, &frmCodes::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Note code:")));
    l->addWidget(lstCodes);
    l->addLayout(buttons);
}

void frmCodes::cmdOK() {
    // without a code the note text would be typed only to be refused: the
    // list stays open until a code is chosen
    const QList<QListWidgetItem*> chosen = lstCodes->selectedItems();
    if (chosen.isEmpty()) {
        prompt().beep();
        lstCodes->setFocus();
        return;
    }
    m_result = Result{chosen.first()->text()};
    accept();
}

void frmCodes::reject() {
    // "&Cancel", Escape and the close box alike: no note
    m_result.reset();
    QDialog::reject();
}

bool frmCodes::eventFilter(QObject* o, QEvent* e) {
    if (o == lstCodes && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace th
