/*
 * Builds the account history window on HistoryView: an account label and a field box sit in the
 * filter row beside the view's user and day boxes, and a change to any of them refreshes the view.
 * setAccount resets the filters and the day span for the new account, then calls reload, which
 * refills the field and user choices before refreshing. read turns the chosen filters into a query
 * through ChangeHistory under the window's role and returns the report the view shows. Database
 * errors while filling the choices are swallowed because the refresh that follows reads the same
 * table and shows them.
 */
#include "history/frmAccountHistory.h"

#include "history/ChangeHistory.h"
#include "platform/db/Database.h"
#include "platform/format/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace th {

frmAccountHistory::frmAccountHistory(Connection& c, const QString& role, qlonglong account,
                                     QWidget* parent)
    : HistoryView(QStringLiteral("frmAccountHistory"), parent), m_c(c), m_role(role) {
    setWindowTitle(QStringLiteral("Account History"));
    lblAccount = new QLabel;
    lblAccount->setObjectName(QStringLiteral("lblAccount"));
    lblAccount->setFrameShape(QFrame::Panel);
    lblAccount->setFrameShadow(QFrame::Sunken);
    // Wide enough for ten digits, so the label keeps its width as the account changes.
    lblAccount->setMinimumWidth(
        lblAccount->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    cboField = new QComboBox;
    cboField->setObjectName(QStringLiteral("cboField"));
    cboField->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    QHBoxLayout* row = filters();
    row->addWidget(new QLabel(QStringLiteral("Account:")));
    row->addWidget(lblAccount);
    row->addSpacing(12);
    row->addWidget(ui::buddyLabel(QStringLiteral("&Field:"), cboField));
    row->addWidget(cboField);
    placeUser();
    placeDays();
    row->addStretch(1);
    filtersPlaced();

    for (QComboBox* b : {cboField, cboUser})
        connect(b, &QComboBox::currentIndexChanged, this, &HistoryView::refresh);
    for (DateBox* d : {dtpFrom, dtpTo})
        connect(d, &QDateEdit::dateChanged, this, &HistoryView::refresh);
    // The signals above are already connected when this runs, which is why setAccount blocks them
    // while it resets the boxes.
    setAccount(account);
}

void frmAccountHistory::setAccount(qlonglong account) {
    m_account = account;
    lblAccount->setText(QString::number(account));
    {
        // another account's fields and users: the choices start again
        const QSignalBlocker a(cboField), b(cboUser), d(dtpFrom), e(dtpTo);
        cboField->setCurrentIndex(0);
        cboUser->setCurrentIndex(0);
        QDate first;
        try {
            // If this fails, first stays invalid and the span falls back to today alone.
            first = history::firstDay(m_c, account);
        } catch (const DbError&) {
            // shown by the reload, which reads the same table
        }
        const QDate today = clock().today();
        // A first change before today starts the span there; an invalid first day, or one not
        // before today, gives a span of today only, so From never passes To.
        dtpFrom->setDate(first.isValid() && first < today ? first : today);
        dtpTo->setDate(today);
    }
    // Runs after the blockers are gone, so the refresh at the end of reload is the only one.
    reload();
}

void frmAccountHistory::reload() {
    {
        // Blocked so that refilling the two boxes does not refresh once per change; a single
        // refresh follows.
        const QSignalBlocker a(cboField), b(cboUser);
        QStringList fields, users;
        try {
            // If accountFields throws, users is never read, and both boxes are offered empty
            // lists.
            fields = history::accountFields(m_c, m_account);
            users = history::accountUsers(m_c, m_account);
        } catch (const DbError&) {
            // shown by the refresh below, which reads the same table
        }
        offer(cboField, fields);
        offer(cboUser, users);
    }
    refresh();
}

ReportData frmAccountHistory::read() {
    const history::AccountFilter f{chosen(cboField), chosen(cboUser), days()};
    const history::AccountHistory h = history::accountHistory(m_c, m_role, m_account, f);
    ReportData r = history::accountReport(h, m_account, f, clock().today());
    // A refusal replaces whatever footer accountReport built, totals included.
    if (!h.refused.isEmpty())
        r.footer = QStringList{h.refused};
    return r;
}

QString frmAccountHistory::fileName() const {
    // For example, account 12345 gives "History 12345.csv".
    return QStringLiteral("History %1.csv").arg(m_account);
}

} // namespace th
