/*
 * The start-up splash: Start accepts and Quit or the close button rejects, and
 * Application::showSplash goes on only when the dialog is accepted. The window flags leave only a
 * title and a close button. Focus returns to Start both when the dialog is shown and whenever it
 * becomes active again, so Enter always starts the program.
 */
#include "app/frmSplash.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace th {

frmSplash::frmSplash(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Tally Hawk"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* title = new QLabel(QStringLiteral("Tally Hawk"));
    QFont f = title->font();
    // The title font is three times the default point size and bold.
    f.setPointSize(f.pointSize() * 3);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    auto* sub = new QLabel(QStringLiteral("Account workbench for collectors, supervisors and "
                                          "bookkeepers\nVersion %1")
                               .arg(QApplication::applicationVersion()));
    sub->setAlignment(Qt::AlignCenter);

    cmdStart = new QPushButton(QStringLiteral("&Start"));
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setDefault(true);
    cmdQuit = new QPushButton(QStringLiteral("&Quit"));
    cmdQuit->setObjectName(QStringLiteral("cmdQuit"));
    connect(cmdStart, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdQuit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdQuit);
    buttons->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addSpacing(16);
    l->addWidget(title);
    l->addWidget(sub);
    l->addSpacing(16);
    l->addLayout(buttons);
    setMinimumSize(420, 220);
}

void frmSplash::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (const QScreen* s = screen()) // centred on the screen
        move(s->availableGeometry().center() - rect().center());
    cmdStart->setFocus();
}

void frmSplash::changeEvent(QEvent* e) {
    // Activation changes caused by other windows also return focus to Start once this dialog is
    // active again.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        cmdStart->setFocus();
    QDialog::changeEvent(e);
}

} // namespace th
