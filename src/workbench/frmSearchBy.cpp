/*
 * Lets the user pick one of eight account-search kinds with radio buttons. Each button writes its
 * kind into m_kind when it turns on. "&Search" copies m_kind into the result and accepts. reject,
 * reached by "&Back", Escape or the close box, empties the result. Every showing starts with the
 * first kind chosen.
 */
#include "workbench/frmSearchBy.h"
#include "workbench/AccountLists.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace th {

frmSearchBy::frmSearchBy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSearchBy"));
    setWindowTitle(QStringLiteral("Search By..."));
    auto* frame = new QGroupBox(QStringLiteral("Search by..."));
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < int(optSearch.size()); ++i) {
        // Captions come from searchKinds() by index, so that list must hold at least as many kinds
        // as optSearch has buttons.
        const QString kind = searchKinds()[i].kind;
        auto* o = new QRadioButton(kind);
        o->setObjectName(QStringLiteral("optSearch_%1").arg(i));
        connect(o, &QRadioButton::toggled, this, [this, kind](bool on) {
            if (on)
                m_kind = kind;
        });
        optSearch[i] = o;
        // The buttons fill two columns of four, top to bottom: button 5 lands in row 1, column 1.
        grid->addWidget(o, i % 4, i / 4);
    }
    grid->setHorizontalSpacing(24);

    auto* search = new QPushButton(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("cmdSearch"));
    search->setDefault(true);
    auto* back = new QPushButton(QStringLiteral("&Back"));
    back->setObjectName(QStringLiteral("cmdBack"));
    connect(search, &QPushButton::clicked, this, [this] {
        m_result = Result{m_kind};
        accept();
    });
    connect(back, &QPushButton::clicked, this, &frmSearchBy::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(search);
    buttons->addWidget(back);
    auto* l = new QVBoxLayout(this);
    l->addWidget(frame);
    l->addLayout(buttons);
}

void frmSearchBy::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // m_kind is set directly because setChecked emits toggled only when the button was not already
    // checked, as on a second showing.
    m_kind = searchKinds()[0].kind;
    optSearch[0]->setChecked(true);
    optSearch[0]->setFocus();
}

void frmSearchBy::reject() {
    m_result.reset();
    QDialog::reject();
}

} // namespace th
