/*
 * Builds the search page whose prompt and search both follow ledger::checkSearchKind(). The kind
 * is read when the window opens and again at each search. ledger::promptFor maps a kind to its
 * prompt, and an empty prompt means the kind has no search, so the label stays and the button does
 * nothing. A search that runs clears the list and calls ledger::searchByKind under a busy cursor.
 * It then shows a failure, the search's empty-result message, or the rows, and empties the search
 * box whatever the outcome.
 */
#include "ledger/frmShowCheck.h"
#include "ledger/CheckList.h"
#include "ledger/CheckSearch.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

namespace th {

frmShowCheck::frmShowCheck(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("frmShowCheck"));
    setWindowTitle(QStringLiteral("Search Page"));

    txtSearch = new QLineEdit;
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setMinimumWidth(
        txtSearch->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    Label1 = ui::buddyLabel(QStringLiteral("Account Number"), txtSearch);
    Label1->setObjectName(QStringLiteral("Label1"));
    // the prompt's room holds the longest of the three
    Label1->setMinimumWidth(
        Label1->fontMetrics().horizontalAdvance(QStringLiteral("Enter Account No")) + 4);
    // The button carries only an icon, so the tooltip and accessible name are what name it.
    CmdFindAccount = ui::button(QStringLiteral("CmdFindAccount"), QString());
    CmdFindAccount->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    CmdFindAccount->setToolTip(QStringLiteral("Search"));
    CmdFindAccount->setAccessibleName(QStringLiteral("Search"));
    CmdFindAccount->setDefault(true); // Enter in the box searches
    cmdBack = ui::button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    lvwResults = new CheckList;
    connect(CmdFindAccount, &QPushButton::clicked, this, &frmShowCheck::CmdFindAccount_Click);
    connect(cmdBack, &QPushButton::clicked, this, &QDialog::reject);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Search By...")), 0, 0, 1, 3);
    head->addWidget(Label1, 1, 0);
    head->addWidget(txtSearch, 1, 1);
    head->addWidget(CmdFindAccount, 1, 2);
    head->setColumnStretch(3, 1);
    head->addWidget(cmdBack, 1, 4);
    auto* page = new QVBoxLayout(this);
    const int margin = page->contentsMargins().left();
    page->setContentsMargins(margin, margin, margin, margin);
    page->addLayout(head);
    page->addWidget(lvwResults, 1);
    resize(lvwResults->designWidth() + 2 * margin, 360);

    // The prompt is set from the kind as it stands when the window opens.
    setPromptFor(ledger::checkSearchKind());
    txtSearch->setFocus();
}

frmShowCheck::~frmShowCheck() = default;

void frmShowCheck::setPromptFor(const QString& kind) {
    // An empty caption means promptFor knows no such kind, and the label keeps its current text.
    const QString caption = ledger::promptFor(kind);
    if (!caption.isEmpty())
        Label1->setText(caption);
}

void frmShowCheck::CmdFindAccount_Click() {
    // The kind is read afresh here rather than kept from construction.
    const QString kind = ledger::checkSearchKind();
    // With no search for the kind, the list and the search box are left exactly as they were.
    if (ledger::promptFor(kind).isEmpty())
        return; // no search of that kind
    lvwResults->clear();
    const QString text = txtSearch->text();
    ledger::Search found;
    // The busy cursor is still alive inside the catch, so only the error text is kept here. The
    // message is shown after the block closes and the cursor is restored.
    std::optional<QString> failure;
    {
        BusyCursor busy;
        try {
            found = ledger::searchByKind(m_c, kind, text);
        } catch (const DbError& e) {
            failure = e.message();
        }
    }
    if (failure)
        prompt().message(QStringLiteral("The search failed:\n") + *failure,
                         QStringLiteral("Search Failed"), Prompt::Icon::Critical);
    else if (found.found.isEmpty())
        prompt().message(found.emptyText, found.emptyTitle, Prompt::Icon::Warning);
    else
        lvwResults->setRows(std::move(found.found.rows));
    // The box is emptied after every search that ran, found or not.
    txtSearch->clear();
    txtSearch->setFocus();
}

} // namespace th
