/*
 * The account window lists the invoice lines of the account shown in lblAccount, using
 * QueryBrowser for the grid, the reloading and the keys. The query reads the label each time it
 * runs, so setAccount only changes the label and reloads at once when the window is visible; a
 * hidden window picks up the new account when it next becomes active. The four buttons call
 * moveTo, the same path as the keys, and after each load or move the titles, widths and record
 * status are refreshed.
 */
#include "payments/frmFindAccount.h"
#include "payments/InvoiceSearch.h"
#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace th {

frmFindAccount::frmFindAccount(const QString& connectionText, const QString& account,
                               QWidget* parent)
    : QueryBrowser(
          connectionText,
          [this](Connection& c) {
              // The lambda reads lblAccount, which the constructor body creates later; this works
              // because the query runs only from load, after construction.
              bool ok = false;
              const qlonglong n = lblAccount->text().trimmed().toLongLong(&ok);
              // A label that is not a whole number, such as an empty one, queries account -1; "
              // 1042 " trims to 1042.
              return payments::accountInvoices(c, ok ? n : -1);
          },
          parent) {
    setObjectName(QStringLiteral("frmFindAccount"));
    setWindowTitle(QStringLiteral("AEROVELL"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblAccount = new QLabel(account.trimmed());
    lblAccount->setObjectName(QStringLiteral("lblAccount"));
    grdDataGrid->setMinimumSize(700, 260);
    grdDataGrid->horizontalHeader()->setStretchLastSection(true);
    lblStatus = ui::recordStatus();

    // Builds one icon-only navigation button; autoDefault is off so none of them becomes the
    // dialog's default button.
    const auto move = [this](const QString& name, QStyle::StandardPixmap icon, const QString& tip,
                             moves::Move m) {
        QPushButton* b = ui::button(name, QString());
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, m] { moveTo(m); });
        return b;
    };
    cmdFirst = move(QStringLiteral("cmdFirst"), QStyle::SP_MediaSkipBackward,
                    QStringLiteral("First line (Home)"), moves::Move::First);
    cmdPrevious = move(QStringLiteral("cmdPrevious"), QStyle::SP_MediaSeekBackward,
                       QStringLiteral("Previous line (Up)"), moves::Move::Previous);
    cmdNext = move(QStringLiteral("cmdNext"), QStyle::SP_MediaSeekForward,
                   QStringLiteral("Next line (Down)"), moves::Move::Next);
    cmdLast = move(QStringLiteral("cmdLast"), QStyle::SP_MediaSkipForward,
                   QStringLiteral("Last line (End)"), moves::Move::Last);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Account:")));
    head->addWidget(lblAccount);
    head->addStretch();
    auto* moves = new QHBoxLayout;
    moves->setSpacing(2);
    moves->addWidget(cmdFirst);
    moves->addWidget(cmdPrevious);
    moves->addWidget(lblStatus);
    moves->addWidget(cmdNext);
    moves->addWidget(cmdLast);
    moves->addStretch();
    auto* page = new QVBoxLayout(this);
    page->addLayout(head);
    page->addWidget(grdDataGrid, 1);
    page->addLayout(moves);
}

void frmFindAccount::setAccount(const QString& account) {
    // Compared after trimming, so the same account with other spaces does not read the rows again.
    if (lblAccount->text() == account.trimmed())
        return;
    lblAccount->setText(account.trimmed());
    if (isVisible())
        load();
}

void frmFindAccount::loaded() {
    grdDataGrid->setTitles(payments::accountInvoicesTitles());
    grdDataGrid->setWidths({});
    // qMax keeps the earlier minimum of 700, so each load can widen the grid to fit its columns
    // but never narrows it.
    grdDataGrid->setMinimumWidth(qMax(grdDataGrid->minimumWidth(), grdDataGrid->columnsWidth()));
}

void frmFindAccount::moved() {
    // There is no recordset until a load has succeeded.
    if (recordset())
        lblStatus->setText(moves::statusText(*recordset()));
}

} // namespace th
