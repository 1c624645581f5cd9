/*
 * A chooser dialog with one button per check search kind. Pressing a button stores its kind in the
 * ledger's run-wide setting, hides the chooser and opens frmShowCheck modally under the chooser's
 * own parent. The result window reads the kind back through checkSearchKind, so the setting is
 * made before the window is built; Back only rejects.
 */
#include "ledger/frmFindCheck.h"
#include "ledger/CheckSearch.h"
#include "ledger/frmShowCheck.h"
#include "platform/ui/Ui.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmFindCheck::frmFindCheck(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("frmFindCheck"));
    setWindowTitle(QStringLiteral("Find Check"));

    cmdAccount = ui::button(QStringLiteral("cmdAccount"), ledger::kinds::AccountNumber);
    cmdCheckNo = ui::button(QStringLiteral("cmdCheckNo"), ledger::kinds::CheckNumber);
    cmdCheckAmt = ui::button(QStringLiteral("cmdCheckAmt"), ledger::kinds::CheckAmount);
    cmdBack = ui::button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    connect(cmdBack, &QPushButton::clicked, this, &QDialog::reject);

    auto* page = new QVBoxLayout(this);
    page->addWidget(new QLabel(QStringLiteral("Search By...")));
    for (QPushButton* b : {cmdAccount, cmdCheckNo, cmdCheckAmt}) {
        // The captions come from ledger::kinds, so the text passed on equals one of those
        // constants exactly; changing a caption changes the kind that is stored.
        const QString kind = b->text(); // each button's caption names its kind
        connect(b, &QPushButton::clicked, this, [this, kind] { choose(kind); });
        page->addWidget(b);
    }
    page->addSpacing(8);
    page->addWidget(cmdBack);
    setMinimumWidth(220);
}

frmFindCheck::~frmFindCheck() = default;

void frmFindCheck::choose(const QString& kind) {
    ledger::setCheckSearchKind(kind);
    // hiding ends the chooser: the user comes back to the main window
    hide();
    // Parented to the chooser's parent rather than to the chooser, which is hidden by now; choose
    // returns only when the result window closes.
    frmShowCheck results(m_c, parentWidget());
    results.exec();
}

} // namespace th
