/*
 * Farewell dialog: Quit closes it and then calls QApplication::quit, which makes app.exec in main
 * return and ends the program.
 */
#include "app/frmThankYou.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmThankYou::frmThankYou(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmThankYou"));
    setWindowTitle(QStringLiteral("Thank You"));
    auto* text = new QLabel(QStringLiteral("Thank you for using Tally Hawk."));
    text->setAlignment(Qt::AlignCenter);
    auto* quit = new QPushButton(QStringLiteral("&Quit"));
    quit->setObjectName(QStringLiteral("cmdQuit"));
    quit->setDefault(true);
    connect(quit, &QPushButton::clicked, this, [this] {
        close();
        QApplication::quit();
    });
    auto* l = new QVBoxLayout(this);
    l->addWidget(text);
    l->addWidget(quit, 0, Qt::AlignHCenter);
    setMinimumSize(300, 120);
}

} // namespace th
