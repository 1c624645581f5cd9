#include "utilities/frmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tally Hawk"));
    auto* title = new QLabel(QStringLiteral("<h2>Tally Hawk</h2>"));
    auto* version =
        new QLabel(QStringLiteral("Version %1").arg(QApplication::applicationVersion()));
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* text = new QLabel(QStringLiteral("Account workbench of the collection agency."));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* l = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{title, version, text})
        l->addWidget(w, 0, Qt::AlignHCenter);
    l->addWidget(ok, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
}

} // namespace th
