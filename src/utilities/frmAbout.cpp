/*
 * Builds the About box from three prepared lines, version, Qt and database, shown as selectable
 * centered labels under a title, with OK accepting the dialog.
 */
#include "utilities/frmAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmAbout::frmAbout(const QStringList& lines, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tally Hawk"));
    auto* title = new QLabel(QStringLiteral("<h2>Tally Hawk</h2>"));
    auto* text = new QLabel(QStringLiteral("Account workbench of the collection agency."));
    // value() gives an empty string for a missing index, so a shorter list leaves labels blank
    // instead of failing.
    auto label = [&lines](int i, const char* name) {
        auto* l = new QLabel(lines.value(i));
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignHCenter);
        return l;
    };
    lblVersion = label(0, "lblVersion");
    lblQt = label(1, "lblQt");
    lblDatabase = label(2, "lblDatabase");
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Widgets made without a parent are adopted by the dialog when added to this layout.
    auto* l = new QVBoxLayout(this);
    l->addWidget(title, 0, Qt::AlignHCenter);
    l->addWidget(text, 0, Qt::AlignHCenter);
    l->addSpacing(8);
    for (QLabel* w : {lblVersion, lblQt, lblDatabase})
        l->addWidget(w);
    l->addSpacing(8);
    l->addWidget(ok, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
}

} // namespace th
