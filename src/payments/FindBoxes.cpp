/*
 * Builds the controls and window parts that the payment windows share. These are a three-row grid
 * of number boxes with find buttons, a Back menu with an Escape shortcut, the two status-bar
 * panels, a focus-in test for the item box, and the text shown for amounts. The caller passes one
 * object that filters the events of every box and of the account button, so a single eventFilter
 * sees their keys and focus changes. The widgets are only placed in the layout and belong to
 * whichever widget the layout is later installed on.
 */
#include "payments/FindBoxes.h"
#include "platform/format/Format.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace th {

FindBoxes::FindBoxes(QObject* keys) : layout(new QGridLayout) {
    // Builds one row: a box wide enough for ten digits plus 12 pixels, the shared filter, a buddy
    // caption whose Alt key focuses the box, and the button. The pair it returns feeds the
    // std::tie below.
    const auto row = [this, keys](int r, const QString& name, const QString& caption,
                                  const QString& findName) {
        auto* box = new QLineEdit;
        box->setObjectName(name);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) +
                             12);
        box->installEventFilter(keys);
        QPushButton* find = ui::button(findName, QStringLiteral("Find"));
        layout->addWidget(ui::buddyLabel(caption, box), r, 0);
        layout->addWidget(box, r, 1);
        layout->addWidget(find, r, 2);
        return std::pair{box, find};
    };
    std::tie(txtAccount, CmdFindAccount) =
        row(0, QStringLiteral("txtAccount"), QStringLiteral("&Account Number"),
            QStringLiteral("CmdFindAccount"));
    std::tie(txtInvoice, CmdFindInvoice) =
        row(1, QStringLiteral("txtInvoice"), QStringLiteral("&Invoice Number"),
            QStringLiteral("CmdFindInvoice"));
    std::tie(txtAirBill, CmdFindAirBill) =
        row(2, QStringLiteral("txtAirBill"), QStringLiteral("It&em Number"),
            QStringLiteral("CmdFindAirBill"));
    // The item box refuses a ninth character.
    txtAirBill->setMaxLength(8);
    // Apart from the boxes, only the account button is filtered, so that Enter on it can start the
    // account search in both windows' filters.
    CmdFindAccount->installEventFilter(keys);
}

void addBackMenu(QMainWindow* window, const std::function<bool()>& escapeMayClose) {
    QAction* back = window->menuBar()->addAction(QStringLiteral("Bac&k"));
    back->setObjectName(QStringLiteral("mnuBack"));
    QObject::connect(back, &QAction::triggered, window, &QWidget::close);
    auto* escape = new QAction(window);
    escape->setObjectName(QStringLiteral("escape"));
    escape->setShortcut(Qt::Key_Escape);
    window->addAction(escape);
    // With no escapeMayClose given, Escape closes at once. The Back menu never asks either way.
    QObject::connect(escape, &QAction::triggered, window, [window, escapeMayClose] {
        if (!escapeMayClose || escapeMayClose())
            window->close();
    });
}

bool entersFromAnotherControl(const QEvent* e) {
    if (e->type() != QEvent::FocusIn)
        return false;
    const Qt::FocusReason why = static_cast<const QFocusEvent*>(e)->reason();
    // Activation and popup reasons are focus handed back when a dialog, message box or menu
    // closes. Excluding them keeps such a return from counting as the clerk entering the box.
    return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
}

void addStatusPanels(QMainWindow* window, QLabel*& panel1, QLabel*& panel2) {
    panel1 = new QLabel;
    panel1->setObjectName(QStringLiteral("StatusBar1_1"));
    panel1->setMinimumWidth(
        panel1->fontMetrics().horizontalAdvance(QStringLiteral("00000 records ")));
    panel2 = new QLabel;
    panel2->setObjectName(QStringLiteral("StatusBar1_2"));
    window->statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    window->statusBar()->addWidget(panel1);
    // A stretch of 1 gives panel2 all the remaining width.
    window->statusBar()->addWidget(panel2, 1);
}

QString amountText(const QString& plain) {
    const std::optional<Money> m = Money::parse(plain);
    // If Money::parse rejects the text, it is shown unchanged, so "abc" stays "abc".
    return m ? m->toString() : plain;
}

} // namespace th
