/*
 * The "Check Ledger" dialog: bound fields over the ledger recordset, with moves through the
 * entries, an add-new mode, and menus to update the current entry, search, and print the cash
 * receipt report. The constructor builds the widgets and calls Form_Load, which opens the
 * recordset, binds each field to its column through a FieldBinder and fills the ledger initials
 * list. m_adding, set only through showState, switches between browsing and adding: while it is
 * true the moves and the single-entry updates return at once, and only Update DB or Cancel end it.
 * A new entry stays in the recordset's batch until cmdUpdDB_Click saves it, after which the ledger
 * is reread and the window returns to that entry.
 */
#include "ledger/frmLedger.h"
#include "ledger/CheckSearch.h"
#include "ledger/Ledger.h"
#include "ledger/frmDates.h"
#include "ledger/frmSearchCheck.h"
#include "ledger/frmUpdateCheck.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {

// Titles and closing lines of the add-new error messages; each tail goes through ledger::errorText
// after the description.
const QString AddNewTitle = QStringLiteral("Add New Error");
const QString UpdateTitle = QStringLiteral("Error : Update - Add New");
const QString CancelTitle = QStringLiteral("Error : Cancel - Add New");
const QString UpdateTail = QStringLiteral("while trying to Add the new Record to the Database");
const QString CancelTail = QStringLiteral("while trying to Cancel the Add New Operation!");

QLineEdit* box(const QString& name, int width) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setMinimumWidth(width);
    return e;
}

QPushButton* button(const QString& name, const QString& caption) {
    QPushButton* b = ui::button(name, caption);
    b->setAutoDefault(false); // Enter in a box presses nothing
    return b;
}

} // namespace

frmLedger::frmLedger(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("frmLedger"));
    setWindowTitle(QStringLiteral("Check Ledger"));
    // The binder carries values between the bound boxes and the recordset's current row; its
    // failed signal is shown as a plain message.
    m_binder = new FieldBinder(this);
    connect(m_binder, &FieldBinder::failed, this, [](const QString& m) { prompt().message(m); });

    // ---- the entry controls
    dtReceived = new DateBox(QStringLiteral("dtReceived"));
    // an entry without a day shows the picker blank
    dtReceived->setMinimumDate(QDate(1900, 1, 1));
    // The special value text is shown when the date equals the minimum, so a picker at 1 January
    // 1900 shows a single space.
    dtReceived->setSpecialValueText(QStringLiteral(" "));
    const QString names[] = {QStringLiteral("txtReceived_0"), QStringLiteral("txtReceived_1"),
                             QStringLiteral("txtReceived_2"), QStringLiteral("txtReceived_3")};
    // Index 0 is the account name, 1 the account number, 2 the check number and 3 the amount, the
    // order in which the layout and Form_Load use them.
    for (int i = 0; i < 4; ++i)
        txtReceived[i] = box(names[i], i == 0 ? 260 : 140);
    cmbInitial = new QComboBox;
    cmbInitial->setObjectName(QStringLiteral("cmbInitial"));
    cmbInitial->setEditable(true);
    cmbInitial->setInsertPolicy(QComboBox::NoInsert); // the list is read when the window opens
    cmbInitial->setCompleter(nullptr);                // what is typed stays as typed
    cmbInitial->setMinimumWidth(100);
    txtProcessDt = box(QStringLiteral("txtProcessDt"), 100);
    txtPInitial = box(QStringLiteral("txtPInitial"), 60);
    txtBatch = box(QStringLiteral("txtBatch_5"), 100);
    txtSplit = box(QStringLiteral("txtSplit"), 30);
    // The split check holds one character.
    txtSplit->setMaxLength(1);
    txtReceived[3]->setAlignment(Qt::AlignRight);

    lblProcessDt = ui::buddyLabel(QStringLiteral("Process Date"), txtProcessDt);
    lblPInitial = ui::buddyLabel(QStringLiteral("Initials (Process Date)"), txtPInitial);
    lblBatch = ui::buddyLabel(QStringLiteral("Batch Number"), txtBatch);
    lblSplit = ui::buddyLabel(QStringLiteral("Split Check"), txtSplit);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setColumnStretch(1, 1);
    fields->setColumnMinimumWidth(2, 16);
    // The six fields a new entry needs go into column 1 with their labels in column 0; the four
    // processing fields go into columns 3 and 4, and column 2 is only a gap.
    const std::pair<const char*, QWidget*> entry[] = {
        {"Date Received", dtReceived},      {"Account Name", txtReceived[0]},
        {"Account Number", txtReceived[1]}, {"Check No", txtReceived[2]},
        {"Check Amount", txtReceived[3]},   {"Ledger Initial", cmbInitial}};
    for (int r = 0; r < int(std::size(entry)); ++r) {
        fields->addWidget(ui::buddyLabel(QString::fromLatin1(entry[r].first), entry[r].second), r,
                          0);
        fields->addWidget(entry[r].second, r, 1, Qt::AlignLeft);
    }
    txtReceived[0]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const std::pair<QLabel*, QLineEdit*> processing[] = {{lblProcessDt, txtProcessDt},
                                                         {lblPInitial, txtPInitial},
                                                         {lblBatch, txtBatch},
                                                         {lblSplit, txtSplit}};
    for (int r = 0; r < int(std::size(processing)); ++r) {
        fields->addWidget(processing[r].first, r, 3);
        fields->addWidget(processing[r].second, r, 4, Qt::AlignLeft);
    }

    // ---- the buttons
    cmdFirst = button(QStringLiteral("cmdFirst"), QStringLiteral("<<"));
    cmdPrevious = button(QStringLiteral("cmdPrevious"), QStringLiteral("<"));
    cmdNext = button(QStringLiteral("cmdNext"), QStringLiteral(">"));
    cmdLast = button(QStringLiteral("cmdLast"), QStringLiteral(">>"));
    cmdAddNew = button(QStringLiteral("cmdAddNew"), QStringLiteral("&ADD NEW"));
    cmdUpdDB = button(QStringLiteral("cmdUpdDB"), QStringLiteral("Update DB"));
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    cmdGoBack = button(QStringLiteral("cmdGoBack"), QStringLiteral("&Back"));
    // The four arrows are kept narrow: the width of ">>" plus a margin.
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 36);
    connect(cmdFirst, &QPushButton::clicked, this, &frmLedger::cmdFirst_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmLedger::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmLedger::cmdNext_Click);
    connect(cmdLast, &QPushButton::clicked, this, &frmLedger::cmdLast_Click);
    connect(cmdAddNew, &QPushButton::clicked, this, &frmLedger::cmdAddNew_Click);
    connect(cmdUpdDB, &QPushButton::clicked, this, &frmLedger::cmdUpdDB_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLedger::cmdCancel_Click);
    // Back closes without saving; the destructor detaches the binder from a pending entry.
    connect(cmdGoBack, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        buttons->addWidget(b);
    buttons->addStretch();
    // "&Cancel" stands in the place of "&ADD NEW"
    buttons->addWidget(cmdUpdDB);
    buttons->addWidget(cmdAddNew);
    buttons->addWidget(cmdCancel);
    buttons->addSpacing(12);
    buttons->addWidget(cmdGoBack);

    // ---- the menus
    auto* bar = new QMenuBar;
    mnuUpdate = bar->addMenu(QStringLiteral("&Update"));
    mnuUpdate->setObjectName(QStringLiteral("mnuUpdate"));
    mniProcessDate = mnuUpdate->addAction(QStringLiteral("Update &Process Date"));
    mniProcessDate->setObjectName(QStringLiteral("mniProcessDate"));
    mniBatchNumber = mnuUpdate->addAction(QStringLiteral("Update &Batch Number"));
    mniBatchNumber->setObjectName(QStringLiteral("mniBatchNumber"));
    mniUpdateRecord = mnuUpdate->addAction(QStringLiteral("Update &Record"));
    mniUpdateRecord->setObjectName(QStringLiteral("mniUpdateRecord"));
    // Search is an action on the menu bar itself, not a menu.
    mnuSearch = bar->addAction(QStringLiteral("&Search"));
    mnuSearch->setObjectName(QStringLiteral("mnuSearch"));
    mnuReport = bar->addMenu(QStringLiteral("&Reports"));
    mnuReport->setObjectName(QStringLiteral("mnuReport"));
    mniRPDReceived = mnuReport->addAction(QStringLiteral("Report by Date &Received"));
    mniRPDReceived->setObjectName(QStringLiteral("mniRPDReceived"));
    connect(mniProcessDate, &QAction::triggered, this, &frmLedger::mniProcessDate_Click);
    connect(mniBatchNumber, &QAction::triggered, this, &frmLedger::mniBatchNumber_Click);
    connect(mniUpdateRecord, &QAction::triggered, this, &frmLedger::mniUpdateRecord_Click);
    connect(mnuSearch, &QAction::triggered, this, &frmLedger::mnuSearch_Click);
    connect(mniRPDReceived, &QAction::triggered, this, &frmLedger::mniRPDReceived_Click);

    auto* page = new QVBoxLayout(this);
    page->setMenuBar(bar);
    page->addLayout(fields);
    page->addSpacing(12);
    page->addLayout(buttons);

    // Form_Load runs last because it shows the state and binds widgets that must already exist.
    Form_Load();
}

frmLedger::~frmLedger() {
    // a pending entry that was never saved is not written
    m_binder->setRecordset(nullptr);
}

void frmLedger::Form_Load() {
    // The fields start disabled; browsing is read-only, and only ADD NEW enables them.
    setEnabled(false);
    showState(false);
    try {
        m_rs = ledger::openLedger(m_c);
    } catch (const DbError& e) {
        // When the ledger cannot be opened, m_rs stays null, which every handler that uses it
        // tests; the moves, ADD NEW and the menus are disabled, and Back stays usable.
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        for (QWidget* w :
             std::initializer_list<QWidget*>{cmdFirst, cmdPrevious, cmdNext, cmdLast, cmdAddNew})
            w->setEnabled(false);
        for (QAction* a : {mnuUpdate->menuAction(), mnuSearch, mnuReport->menuAction()})
            a->setEnabled(false);
        return;
    }
    // An empty ledger is reported but still bound below.
    if (m_rs->isEmpty())
        prompt().message(QStringLiteral("The Ledger has no Entries! Please use the 'Add New' "
                                        "button to add info to the Ledger."));
    // bound in both cases, so that a first entry can be added to an empty ledger
    m_binder->bind(dtReceived, QStringLiteral("DateReceived"));
    m_binder->bind(txtReceived[0], QStringLiteral("AccountName"));
    m_binder->bind(txtReceived[1], QStringLiteral("AccountNumber"));
    m_binder->bind(txtReceived[2], QStringLiteral("checkNo"));
    m_binder->bind(txtReceived[3], QStringLiteral("CheckAmount"), &format::amountOf);
    m_binder->bind(txtProcessDt, QStringLiteral("ProcessDate"));
    m_binder->bind(txtPInitial, QStringLiteral("PInitial"));
    m_binder->bind(txtBatch, QStringLiteral("BatchNumber"));
    m_binder->bind(txtSplit, QStringLiteral("SplitCheck"));
    try {
        // the list first: filling it must not put a value into the entry
        cmbInitial->addItems(ledger::ledgerInitials(m_c));
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
    }
    // Filling an empty combo box selects its first item, so the selection is cleared and no
    // initial is shown before the binder attaches.
    cmbInitial->setCurrentIndex(-1);
    m_binder->bind(cmbInitial->lineEdit(), QStringLiteral("lInitial"));
    m_binder->setRecordset(m_rs.get());
}

void frmLedger::setEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             dtReceived, txtReceived[0], txtReceived[1], txtReceived[2], txtReceived[3], cmbInitial,
             txtProcessDt, txtPInitial, txtBatch, txtSplit})
        w->setEnabled(enabled);
}

void frmLedger::showState(bool adding) {
    // Adding hides ADD NEW and the processing fields and shows Update DB and Cancel; browsing does
    // the reverse.
    m_adding = adding;
    cmdAddNew->setVisible(!adding);
    cmdUpdDB->setVisible(adding);
    cmdCancel->setVisible(adding);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblProcessDt, txtProcessDt, lblPInitial, txtPInitial,
                                         lblBatch, txtBatch, lblSplit, txtSplit})
        w->setVisible(!adding);
    // the new entry is the one shown until it is saved or dropped
    for (QWidget* w : std::initializer_list<QWidget*>{cmdFirst, cmdPrevious, cmdNext, cmdLast})
        w->setEnabled(!adding);
    // Only the Update menu is disabled; Search and Reports stay usable while adding.
    mnuUpdate->menuAction()->setEnabled(!adding);
}

void frmLedger::move(void (*step)(Recordset&)) {
    // The four arrow buttons share these guards through the step function: with no recordset or
    // with a new entry open they do nothing, and a DbError is swallowed.
    if (!m_rs || m_adding)
        return;
    try {
        step(*m_rs);
    } catch (const DbError&) {
        // a move says nothing; the entry shown stays
    }
}

void frmLedger::cmdFirst_Click() {
    // First and Last test for an empty ledger themselves, since they call moveFirst and moveLast
    // directly rather than going through the ledger helpers.
    move([](Recordset& rs) {
        if (!rs.isEmpty())
            rs.moveFirst();
    });
}

void frmLedger::cmdPrevious_Click() {
    move(&ledger::previousEntry);
}

void frmLedger::cmdNext_Click() {
    move(&ledger::nextEntry);
}

void frmLedger::cmdLast_Click() {
    move([](Recordset& rs) {
        if (!rs.isEmpty())
            rs.moveLast();
    });
}

void frmLedger::cmdAddNew_Click() {
    if (!m_rs || m_adding)
        return;
    try {
        setEnabled(true);
        // 0 marks a ledger that was empty, with no position to return to on Cancel; otherwise the
        // 1-based position of the entry shown.
        m_savedPosition = m_rs->isEmpty() ? 0 : m_rs->absolutePosition();
        // The received date is set after addNew, so that today becomes the new entry's default.
        m_rs->addNew();
        dtReceived->setDate(clock().today());
        showState(true);
        txtReceived[0]->setFocus();
    } catch (const DbError& e) {
        prompt().message(ledger::errorText(e), AddNewTitle, Prompt::Icon::Critical);
    }
}

void frmLedger::cmdUpdDB_Click() {
    if (!m_rs || !m_adding)
        return;
    // The required fields in the order they are checked: the first empty one gets its message and
    // the focus, and nothing is saved. The processing fields are hidden while adding and are not
    // checked.
    const std::pair<QWidget*, const char*> checks[] = {{txtReceived[0], "Enter Account Name !"},
                                                       {txtReceived[1], "Enter Account Number !"},
                                                       {txtReceived[2], "Enter Check Number !"},
                                                       {txtReceived[3], "Enter Check Amount !"},
                                                       {cmbInitial, "Please Initial the Ledger !"}};
    for (const auto& [control, message] : checks) {
        // The initials box is read through currentText and the line edits through text; only empty
        // text is refused.
        const QString text = control == cmbInitial ? cmbInitial->currentText()
                                                   : static_cast<QLineEdit*>(control)->text();
        if (text.isEmpty()) {
            prompt().message(QString::fromLatin1(message));
            control->setFocus();
            return;
        }
    }
    const QString checkNo = txtReceived[2]->text(), name = txtReceived[0]->text();
    try {
        // a check booked to another account's name is asked about first
        const QString mismatch = ledger::accountMismatch(m_c, txtReceived[1]->text(), name);
        // Answering No keeps the entry open with the focus on the account number; Yes, or no
        // mismatch at all, goes on to the save.
        if (!mismatch.isEmpty() &&
            !prompt().question(mismatch + QStringLiteral("\nSave the entry all the same?"),
                               windowTitle())) {
            txtReceived[1]->setFocus();
            return;
        }
        // A failed account lookup and a refused amount both reach the catch below before anything
        // is written.
        ledger::saveEntries(*m_rs);
    } catch (const DbError& e) {
        // the entry stays open as it was typed, to be corrected or cancelled
        prompt().message(ledger::errorText(e, UpdateTail), UpdateTitle, Prompt::Icon::Critical);
        return;
    }
    // the window stays on the entry saved, and says so
    Recordset::Bookmark saved;
    try {
        // If taking the bookmark fails, the default Bookmark is passed to setBookmark, and should
        // that throw, the saved position is used instead.
        saved = m_rs->bookmark();
    } catch (const DbError&) {
    }
    try {
        m_rs->requery();
        try {
            m_rs->setBookmark(saved);
        } catch (const DbError&) {
            if (m_savedPosition > 0) // read again without it (another user deleted it)
                ledger::goToPosition(*m_rs, m_savedPosition);
        }
    } catch (const DbError& e) {
        // A failed reread is reported, but the entry was already saved, so the window still leaves
        // adding mode and confirms the save.
        prompt().message(ledger::errorText(e, UpdateTail), UpdateTitle, Prompt::Icon::Critical);
    }
    setEnabled(false);
    showState(false);
    // checkNo and name were read before the reread, which may change what the boxes show.
    prompt().message(QStringLiteral("Check %1 of %2 was saved in the Ledger.").arg(checkNo, name),
                     windowTitle(), Prompt::Icon::Information);
}

void frmLedger::keyPressEvent(QKeyEvent* e) {
    // Enter on a button presses it, as Space does; in a box it presses nothing
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Only an enabled button that has the focus is clicked; any other key goes on to QDialog.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled()) {
            b->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void frmLedger::cmdCancel_Click() {
    if (!m_rs || !m_adding)
        return;
    try {
        // An edit still open (the new row never sent) is cancelled first, then a row left pending
        // by a failed saveEntries is dropped from the batch.
        if (m_rs->editMode() != Recordset::EditMode::None)
            m_rs->cancelUpdate();
        if (m_rs->pendingCount() > 0)
            m_rs->cancelBatch(); // an entry kept after a failed save
        showState(false);
        // Returns to the entry shown before ADD NEW; for a ledger that was empty then, goes to the
        // first entry if there now is one.
        if (m_savedPosition > 0)
            ledger::goToPosition(*m_rs, m_savedPosition);
        else if (!m_rs->isEmpty())
            m_rs->moveFirst();
    } catch (const DbError& e) {
        prompt().message(ledger::errorText(e, CancelTail), CancelTitle, Prompt::Icon::Critical);
    }
    // Runs even when cancelling failed, so the fields are locked again in either case.
    setEnabled(false);
}

// Rereads the ledger and keeps the same 1-based position, clamped when rows were removed; skipped
// while a new entry is open.
void frmLedger::requeryHere() {
    if (!m_rs || m_adding)
        return;
    const int position = m_rs->absolutePosition();
    try {
        m_rs->requery();
        ledger::goToPosition(*m_rs, position);
    } catch (const DbError& e) {
        prompt().message(ledger::errorText(e), windowTitle(), Prompt::Icon::Critical);
    }
}

void frmLedger::mniProcessDate_Click() {
    if (!m_rs || m_adding)
        return;
    // With no current row the item only beeps.
    if (!m_rs->hasCurrent()) {
        prompt().beep();
        return;
    }
    const QDate today = clock().today();
    QDate shown;
    try {
        // A failed read leaves shown invalid, so the prompt offers today instead.
        shown = m_rs->value(QStringLiteral("ProcessDate")).toDate();
    } catch (const DbError&) {
    }
    // The prompt is filled with the stored date, or today, in short form; cancelling it changes
    // nothing.
    const std::optional<QString> typed = prompt().input(
        QStringLiteral("Process Date of check %1 of %2 (mm/dd/yy; empty for none):")
            .arg(txtReceived[2]->text(), txtReceived[0]->text()),
        QStringLiteral("Update Process Date"), format::shortDate(shown.isValid() ? shown : today));
    if (!typed)
        return;
    const QDate day = ledger::typedDay(*typed, today);
    // An empty answer gives an invalid day, which setProcessDate stores as no date; only text that
    // is not empty and is no date, such as "13/45/24", is refused.
    if (!typed->trimmed().isEmpty() && !day.isValid()) {
        prompt().message(QStringLiteral("Enter the Process Date as mm/dd/yy !"));
        return;
    }
    try {
        ledger::setProcessDate(*m_rs, day);
    } catch (const DbError& e) {
        prompt().message(ledger::errorText(e), QStringLiteral("Error : Update Process Date"),
                         Prompt::Icon::Critical);
    }
}

void frmLedger::mniBatchNumber_Click() {
    if (!m_rs || m_adding)
        return;
    if (!m_rs->hasCurrent()) {
        prompt().beep();
        return;
    }
    const std::optional<QString> typed =
        prompt().input(QStringLiteral("Batch Number of check %1 of %2 (empty for none):")
                           .arg(txtReceived[2]->text(), txtReceived[0]->text()),
                       QStringLiteral("Update Batch Number"), txtBatch->text());
    if (!typed)
        return;
    try {
        // Surrounding blanks are trimmed, so an answer of only spaces clears the batch number.
        ledger::setBatchNumber(*m_rs, typed->trimmed());
    } catch (const DbError& e) {
        prompt().message(ledger::errorText(e), QStringLiteral("Error : Update Batch Number"),
                         Prompt::Icon::Critical);
    }
}

void frmLedger::mniUpdateRecord_Click() {
    {
        frmUpdateCheck w(m_c, this);
        w.exec();
    }
    requeryHere();
}

void frmLedger::mnuSearch_Click() {
    // The search window runs on the same connection, and no reread follows it.
    frmSearchCheck w(m_c, this);
    w.exec();
}

void frmLedger::mniRPDReceived_Click() {
    frmDates w(m_c, this);
    // frmDates runs the cash receipt report only under this exact title, which must equal its
    // CashReceiptCaption.
    w.setWindowTitle(QStringLiteral("Cash Receipt Report"));
    w.exec();
}

} // namespace th
