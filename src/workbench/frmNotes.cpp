/*
 * Lists every note of one account in a read-only table that selects whole rows. exec() first calls
 * load(), which turns the account text into a number, fetches the notes and fills the three
 * columns. When the account is not a number, the query fails or nothing is found, the user gets a
 * message and exec() returns Rejected without ever showing the window. Otherwise the dialog opens
 * maximised and modal. "&Back", the menu item, Return, Enter and Escape all close it the same way,
 * through reject.
 */
#include "workbench/frmNotes.h"
#include "platform/db/Database.h"
#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"
#include "workbench/Notes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace th {

frmNotes::frmNotes(Connection& c, const QString& account, QWidget* parent)
    : QDialog(parent), m_c(c), m_account(account) {
    setObjectName(QStringLiteral("frmNotes"));
    setWindowTitle(QStringLiteral("NOTES"));
    txtAccount = new QLineEdit(account);
    txtAccount->setObjectName(QStringLiteral("txtFields_0"));
    txtAccount->setEnabled(false);
    txtAccount->setMaximumWidth(160);
    msfNotes = new QTableWidget(0, 3);
    msfNotes->setObjectName(QStringLiteral("msfNotes"));
    msfNotes->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Code"), QStringLiteral("Note")});
    msfNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msfNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    msfNotes->verticalHeader()->hide();
    msfNotes->horizontalHeader()->setStretchLastSection(true);
    // Each of the first two columns gets the larger of a fixed width and a sample text's width
    // plus 12 pixels. In integer division, 1750/15 is 116 and 1450/15 is 96. The note column is
    // set to 583 and also stretches as the last section.
    const QFontMetrics fm = msfNotes->fontMetrics();
    msfNotes->setColumnWidth(
        0, qMax(1750 / 15, fm.horizontalAdvance(QStringLiteral("00/00/0000 00:00 a")) + 12));
    msfNotes->setColumnWidth(
        1, qMax(1450 / 15, fm.horizontalAdvance(QStringLiteral("Reassigned Account")) + 12));
    msfNotes->setColumnWidth(2, 8750 / 15);

    auto* menu = new QMenuBar(this);
    QAction* backItem = menu->addAction(QStringLiteral("&Back"));
    backItem->setObjectName(QStringLiteral("mnuBack"));
    connect(backItem, &QAction::triggered, this, &QDialog::reject);
    auto* back = new QPushButton(QStringLiteral("&Back"));
    back->setObjectName(QStringLiteral("cmdBack"));
    back->setDefault(true);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Account:")));
    head->addWidget(txtAccount);
    head->addStretch();
    head->addWidget(back);
    auto* l = new QVBoxLayout(this);
    l->setMenuBar(menu);
    l->addLayout(head);
    l->addWidget(msfNotes, 1);
}

bool frmNotes::load() {
    ResultSet found;
    bool numeric = false;
    // The text is trimmed before conversion, so " 52 " asks for account 52. A text such as "12A"
    // is not numeric: it skips the query and ends in the "No notes found" message below.
    const qlonglong account = m_account.trimmed().toLongLong(&numeric);
    if (numeric) {
        try {
            found = notes::ofAccount(m_c, account);
        } catch (const DbError& e) {
            prompt().message(e.message());
            return false;
        }
    }
    if (found.rows.empty()) {
        prompt().message(QStringLiteral("No notes found for Account # ") + m_account, QString(),
                         Prompt::Icon::Information);
        return false;
    }
    // Each result row is read as date, code and text, in that order; only the date goes through a
    // formatter.
    msfNotes->setRowCount(int(found.rows.size()));
    for (int r = 0; r < int(found.rows.size()); ++r) {
        const QVariantList& row = found.rows[r];
        msfNotes->setItem(r, 0, new QTableWidgetItem(format::noteStampOf(row[0])));
        msfNotes->setItem(r, 1, new QTableWidgetItem(row[1].toString()));
        msfNotes->setItem(r, 2, new QTableWidgetItem(row[2].toString()));
    }
    return true;
}

int frmNotes::exec() {
    if (!load())
        return QDialog::Rejected; // closed at once, as "&Back" would
    // maximised when exec() shows it: a window shown before exec() would not
    // become modal
    setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::exec();
}

void frmNotes::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace th
