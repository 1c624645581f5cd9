/*
 * Provides three dialogs for entering and viewing notes. frmCodes lists notes::codes and, on OK, a
 * double click or Enter, stores an AddNote result holding the selected code. frmNoteText stores an
 * AddNote result whose first value is empty and whose second value is the typed text. frmCodes
 * clears its result in reject and frmNoteText clears its result each time it is shown, so answer()
 * holds a keyword only after the accepting path ran. frmNotes reads an account's notes through
 * notes::ofAccount into a read-only table; its exec loads first and never shows the window when
 * loading fails.
 */
#include "workbench/NoteWindows.h"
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

// ---------------------------------------------------------------- Codes

frmCodes::frmCodes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCodes"));
    setWindowTitle(QStringLiteral("Codes"));
    lstCodes = new QListWidget;
    lstCodes->setObjectName(QStringLiteral("lstCodes"));
    lstCodes->addItems(notes::codes());
    // the code that looks chosen is the one chosen: the first, current and
    // selected, so Enter at once gives a code and never a note without one
    lstCodes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstCodes->setCurrentRow(0);
    // The filter catches Enter on the list before the dialog's default-button handling sees it;
    // see eventFilter.
    lstCodes->installEventFilter(this);
    lstCodes->setMinimumSize(220, 260);
    // A double click goes through the same selection check as OK.
    connect(lstCodes, &QListWidget::itemDoubleClicked, this, &frmCodes::cmdOK);
    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmCodes::cmdOK);
    // Cancel calls the overridden reject, so the result is cleared as it is for Escape and the
    // close box.
    connect(cancel, &QPushButton::clicked, this, &frmCodes::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Note code:")));
    l->addWidget(lstCodes);
    l->addLayout(buttons);
}

void frmCodes::cmdOK() {
    // without a code the note text would be typed only to be refused: the
    // list stays open until a code is chosen
    const QList<QListWidgetItem*> chosen = lstCodes->selectedItems();
    if (chosen.isEmpty()) {
        prompt().beep();
        lstCodes->setFocus();
        return;
    }
    // The result carries the AddNote keyword and one value, the selected code's text.
    m_result = {keywords::AddNote, {chosen.first()->text()}};
    accept();
}

void frmCodes::reject() {
    // "&Cancel", Escape and the close box alike: no note
    m_result = {};
    QDialog::reject();
}

bool frmCodes::eventFilter(QObject* o, QEvent* e) {
    if (o == lstCodes && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Returning true consumes the key, so the dialog's own Enter handling does not act on it a
        // second time.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- Note

frmNoteText::frmNoteText(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNoteText"));
    setWindowTitle(QStringLiteral("Note"));
    Text1 = new QLineEdit;
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(460);
    auto* save = new QPushButton(QStringLiteral("&Save"));
    save->setObjectName(QStringLiteral("cmdSave"));
    // As the default button, Save is what Enter in Text1 triggers.
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(save, &QPushButton::clicked, this, [this] {
        // The first value is left empty and the typed text goes second; the first position is
        // where frmCodes puts the code.
        m_result = {keywords::AddNote, {QString(), Text1->text()}};
        accept();
    });
    // Cancel uses the plain QDialog::reject; the result is already empty, because showEvent
    // cleared it.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Note text:")));
    l->addWidget(Text1);
    l->addLayout(buttons);
}

void frmNoteText::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Clearing the result on every show keeps a reused dialog from carrying over an earlier Save.
    m_result = {};
    Text1->setFocus();
}

// ---------------------------------------------------------------- NOTES

frmNotes::frmNotes(Connection& c, const QString& account, QWidget* parent)
    : QDialog(parent), m_c(c), m_account(account) {
    setObjectName(QStringLiteral("frmNotes"));
    setWindowTitle(QStringLiteral("NOTES"));
    txtAccount = new QLineEdit(account);
    txtAccount->setObjectName(QStringLiteral("txtFields_0"));
    // The account is only shown here, never edited.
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
    const QFontMetrics fm = msfNotes->fontMetrics();
    // Each width is the larger of a fixed minimum (1750 / 15 is 116 in integer division) and a
    // sample text's width plus 12, so the longest stamp and the longest code, "Reassigned
    // Account", still fit in a wider font.
    msfNotes->setColumnWidth(
        0, qMax(1750 / 15, fm.horizontalAdvance(QStringLiteral("00/00/0000 00:00 a")) + 12));
    msfNotes->setColumnWidth(
        1, qMax(1450 / 15, fm.horizontalAdvance(QStringLiteral("Reassigned Account")) + 12));
    // The note column gets a fixed starting width, and the stretched last section widens it to the
    // window.
    msfNotes->setColumnWidth(2, 8750 / 15);

    auto* menu = new QMenuBar(this);
    QAction* backItem = menu->addAction(QStringLiteral("&Back"));
    backItem->setObjectName(QStringLiteral("mnuBack"));
    // The menu item and the button both close through reject, so they end the dialog the same way.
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
    // A non-numeric account runs no query; found stays empty and the "No notes found" message
    // follows.
    const qlonglong account = m_account.trimmed().toLongLong(&numeric);
    if (numeric) {
        try {
            found = notes::ofAccount(m_c, account);
        } catch (const DbError& e) {
            // On a database error only the error is shown, and the no-notes message is skipped.
            prompt().message(e.message());
            return false;
        }
    }
    if (found.rows.empty()) {
        prompt().message(QStringLiteral("No notes found for Account # ") + m_account, QString(),
                         Prompt::Icon::Information);
        return false;
    }
    msfNotes->setRowCount(int(found.rows.size()));
    for (int r = 0; r < int(found.rows.size()); ++r) {
        const QVariantList& row = found.rows[r];
        // The stamp is formatted by format::noteStampOf; code and note are shown as text.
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
    // Return, Enter and Escape all close the window as Back does; every other key gets the default
    // handling.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace th
