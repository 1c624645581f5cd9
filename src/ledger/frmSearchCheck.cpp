/*
 * Builds the check search page: a check-number box, a masked date box, a default search button and
 * a result list. cmdSearch_Click needs at least one of the two boxes filled. It clears the list
 * and runs ledger::searchLedger under a busy cursor. Then it reports a database error, shows the
 * search's own empty-result message, or fills the list and empties both boxes. The list keeps its
 * rows until the next search clears it.
 */
#include "ledger/frmSearchCheck.h"
#include "ledger/CheckList.h"
#include "ledger/CheckSearch.h"
#include "ledger/Ledger.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmSearchCheck::frmSearchCheck(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("frmSearchCheck"));
    setWindowTitle(QStringLiteral("Search Page"));

    txtSearchChk = new QLineEdit;
    txtSearchChk->setObjectName(QStringLiteral("txtSearchChk"));
    txtSearchChk->setMinimumWidth(
        txtSearchChk->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    mskSearchDt = new QLineEdit;
    mskSearchDt->setObjectName(QStringLiteral("mskSearchDt"));
    // The mask takes digits only, and its '_' blanks stay visible in displayText, which is what
    // the search reads.
    mskSearchDt->setInputMask(QStringLiteral("99/99/99;_"));
    mskSearchDt->setFixedWidth(
        mskSearchDt->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00")) + 16);
    // Enter in either box searches
    cmdSearch = ui::button(QStringLiteral("cmdSearch"), QStringLiteral("Click for &Search"));
    cmdSearch->setDefault(true);
    Command1 = ui::button(QStringLiteral("Command1"), QStringLiteral("&Back"));
    lvwResults = new CheckList;
    connect(cmdSearch, &QPushButton::clicked, this, &frmSearchCheck::cmdSearch_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(ui::buddyLabel(QStringLiteral("Enter Check No"), txtSearchChk));
    boxes->addWidget(txtSearchChk);
    boxes->addSpacing(12);
    boxes->addWidget(ui::buddyLabel(QStringLiteral("Enter Date Received"), mskSearchDt));
    boxes->addWidget(mskSearchDt);
    boxes->addSpacing(12);
    boxes->addWidget(cmdSearch);
    boxes->addStretch();
    boxes->addWidget(Command1);
    // the list keeps its left margin on the right and below when resized
    auto* page = new QVBoxLayout(this);
    const int margin = page->contentsMargins().left();
    page->setContentsMargins(margin, margin, margin, margin);
    page->addLayout(boxes);
    page->addWidget(lvwResults, 1);
    // The width is the list's design width plus the margin on each side; 360 is only the starting
    // height.
    resize(lvwResults->designWidth() + 2 * margin, 360);
    txtSearchChk->setFocus();
}

frmSearchCheck::~frmSearchCheck() = default;

void frmSearchCheck::cmdSearch_Click() {
    const QString checkNo = txtSearchChk->text();
    // displayText keeps the slashes and '_' blanks, so an untouched box is not empty text;
    // format::maskIsBlank is what tells that no date was typed.
    const QString date = mskSearchDt->displayText();
    if (checkNo.isEmpty() && format::maskIsBlank(date)) {
        prompt().message(QStringLiteral("Enter Check Number or Date Received"));
        txtSearchChk->setFocus();
        return;
    }
    // The list is cleared before searching, so a failed or empty search leaves it empty rather
    // than showing older results.
    lvwResults->clear();
    ledger::Search found;
    try {
        // BusyCursor is declared inside the try block, so it is destroyed before the catch handler
        // opens the error message.
        BusyCursor busy;
        found = ledger::searchLedger(m_c, checkNo, date, clock().today());
    } catch (const DbError& e) {
        prompt().message(
            ledger::errorText(
                e, QStringLiteral("while searching for the Record using Dt Rec and Check No")),
            QStringLiteral("Error - Form Search"), Prompt::Icon::Critical);
        return;
    }
    // An empty result shows the text and title the search supplies, and the boxes keep their input
    // so it can be corrected.
    if (found.found.isEmpty()) {
        prompt().message(found.emptyText, found.emptyTitle, Prompt::Icon::Warning);
        txtSearchChk->setFocus();
        return;
    }
    // After a hit both boxes are emptied so the next search starts fresh, while the list keeps the
    // rows found.
    lvwResults->setRows(std::move(found.found.rows));
    txtSearchChk->clear();
    txtSearchChk->setFocus();
    mskSearchDt->clear();
}

} // namespace th
