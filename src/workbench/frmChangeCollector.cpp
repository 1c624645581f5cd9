/*
 * Builds a two-button dialog whose only outcome is accepted or rejected. No collector is chosen or
 * changed here; the caller decides what follows an accept.
 */
#include "workbench/frmChangeCollector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmChangeCollector::frmChangeCollector(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChangeCollector"));
    setWindowTitle(QStringLiteral("Change collector"));
    setMinimumWidth(320);
    auto* text = new QLabel(QStringLiteral("Show the accounts of one collector."));
    cmdFilter4 = new QPushButton(QStringLiteral("Change Collector"));
    cmdFilter4->setObjectName(QStringLiteral("cmdFilter_4"));
    // As the default button, it is pressed by Enter, so Enter accepts the dialog.
    cmdFilter4->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // the workbench opens the collector filter window once this one is closed
    connect(cmdFilter4, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel, Escape and the close box all end in reject, which the caller reads as "do nothing".
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdFilter4);
    buttons->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(text);
    l->addLayout(buttons);
}

} // namespace th
