/*
 * Builds the ledger update page. A check number and a date received find entries into a read-only
 * grid; clicking a row loads its values into the edit boxes, and Update or Delete then acts on the
 * matching ledger entries. m_rows holds the found rows, indexed by Column, and feeds the model
 * m_found. m_chosen keeps the picked row's account number and date received, which with the
 * check-number box form the key of each update and delete. ClearControls empties boxes, grid and
 * m_chosen. It runs at construction, on Cancel Update and after each successful update or delete.
 */
#include "ledger/frmUpdateCheck.h"
#include "ledger/CheckList.h"
#include "ledger/CheckSearch.h"
#include "ledger/Ledger.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

namespace {

// The ledger columns in the grid's order (ledger::listColumns).
enum Column {
    // Each value is a column index into a found row, DateReceived being 0 and SplitCheck 9. If the
    // order drifts from the query's columns, grdUpdate_Click fills the boxes from the wrong
    // values.
    DateReceived,
    AccountNumber,
    AccountName,
    CheckNo,
    CheckAmount,
    LInitial,
    ProcessDate,
    PInitial,
    BatchNumber,
    SplitCheck
};

// Used as the window title and as the title of the no-match warnings.
const QString Title = QStringLiteral("Update Ledger");

// Minimum width is the sample text's advance plus 12, so "0000000000" leaves room for ten digits.
QLineEdit* box(const QString& name, const QString& room) {
    auto* b = new QLineEdit;
    b->setObjectName(name);
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(room) + 12);
    return b;
}

// The mask accepts digits only, and the fixed width, 4 over the minimum, keeps the box from
// stretching in the layouts.
QLineEdit* dateBox(const QString& name) {
    QLineEdit* b = box(name, QStringLiteral("00/00/00"));
    b->setInputMask(QStringLiteral("99/99/99;_"));
    b->setFixedWidth(b->minimumWidth() + 4);
    return b;
}

// Editable so any initials can be typed; NoInsert keeps typed text out of the drop-down list. Room
// is six wide letters plus 32.
QComboBox* initialsList(const QString& name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(c->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")) + 32);
    return c;
}

// The tail names the action that failed, and ledger::errorText joins it to the database error.
void showError(const DbError& e, const QString& tail, const QString& title) {
    prompt().message(ledger::errorText(e, tail), title, Prompt::Icon::Critical);
}

} // namespace

frmUpdateCheck::frmUpdateCheck(Connection& c, QWidget* parent)
    : QDialog(parent), m_c(c), m_found(newCheckModel(this)) {
    setObjectName(QStringLiteral("frmUpdateCheck"));
    setWindowTitle(Title);

    txtCheckNo = box(QStringLiteral("txtCheckNo"), QStringLiteral("0000000000"));
    mskRDate = dateBox(QStringLiteral("mskRDate"));
    cmdFind = ui::button(QStringLiteral("cmdFind"), QStringLiteral("Click for &Search"));
    cmdExit = ui::button(QStringLiteral("cmdExit"), QStringLiteral("E&xit"));

    grdUpdate = new QTableView;
    grdUpdate->setObjectName(QStringLiteral("grdUpdate"));
    // Whole rows are selected one at a time and cells cannot be edited; changes are made in the
    // boxes below the grid.
    grdUpdate->setModel(m_found);
    grdUpdate->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUpdate->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUpdate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUpdate->setWordWrap(false);
    grdUpdate->verticalHeader()->setDefaultSectionSize(grdUpdate->fontMetrics().height() + 6);
    grdUpdate->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdUpdate->horizontalHeader()->setStretchLastSection(false);
    // Starting width is the column widths from setCheckWidths, plus the row header's room for
    // three digits and 12, both frame edges and the vertical scroll bar. This lets every column
    // show without horizontal scrolling.
    const int gridWidth = setCheckWidths(grdUpdate->horizontalHeader()) +
                          grdUpdate->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12 +
                          2 * grdUpdate->frameWidth() +
                          grdUpdate->verticalScrollBar()->sizeHint().width();

    dtReceived = new DateBox(QStringLiteral("dtReceived"));
    dtReceived->setCalendarPopup(false);
    txtReceived[0] = box(QStringLiteral("txtReceived_0"), QStringLiteral("WWWWWWWWWWWWWWWW"));
    txtReceived[1] = box(QStringLiteral("txtReceived_1"), QStringLiteral("0000000000"));
    txtReceived[2] = box(QStringLiteral("txtReceived_2"), QStringLiteral("0000000000"));
    txtReceived[3] = box(QStringLiteral("txtReceived_3"), QStringLiteral("0000000.00"));
    // Slot 5 holds the batch number; slot 4 gets no box here.
    txtReceived[5] = box(QStringLiteral("txtReceived_5"), QStringLiteral("0000000000"));
    // what names the entry is shown, not edited: the window never changes it
    dtReceived->setReadOnly(true);
    // With no step buttons, and read-only, the date can't be changed from this box.
    dtReceived->setButtonSymbols(QAbstractSpinBox::NoButtons);
    txtReceived[0]->setReadOnly(true);
    txtReceived[1]->setReadOnly(true);
    cmbLinitial = initialsList(QStringLiteral("cmbLinitial"));
    mskPDate = dateBox(QStringLiteral("mskPDate"));
    cmbPInitial = initialsList(QStringLiteral("cmbPInitial"));
    txtSplit = box(QStringLiteral("txtSplit"), QStringLiteral("WW"));
    // One character, matching the "Y/N" caption.
    txtSplit->setMaxLength(1);

    cmdDelete = ui::button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdUpdate = ui::button(QStringLiteral("cmdUpdate"), QStringLiteral("&Update"));
    cmdCancelUp = ui::button(QStringLiteral("cmdCancelUp"), QStringLiteral("&Cancel Update"));
    // Enter presses no button here: none of them is to be pressed by chance
    // (in the search boxes it searches)
    for (QPushButton* b : {cmdFind, cmdExit, cmdDelete, cmdUpdate, cmdCancelUp})
        b->setAutoDefault(false);

    connect(cmdFind, &QPushButton::clicked, this, &frmUpdateCheck::cmdFind_Click);
    // Enter in a search box searches
    connect(txtCheckNo, &QLineEdit::returnPressed, this, &frmUpdateCheck::cmdFind_Click);
    connect(mskRDate, &QLineEdit::returnPressed, this, &frmUpdateCheck::cmdFind_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmUpdateCheck::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmUpdateCheck::cmdDelete_Click);
    // Cancel Update discards the loaded row and the found rows alike.
    connect(cmdCancelUp, &QPushButton::clicked, this, &frmUpdateCheck::ClearControls);
    // A cell click and a row-header click both pass a row number, and grdUpdate_Click checks it
    // against m_rows.
    connect(grdUpdate, &QTableView::clicked, this,
            [this](const QModelIndex& i) { grdUpdate_Click(i.row()); });
    connect(grdUpdate->verticalHeader(), &QHeaderView::sectionClicked, this,
            &frmUpdateCheck::grdUpdate_Click);

    auto* find = new QHBoxLayout;
    find->addWidget(ui::buddyLabel(QStringLiteral("Enter Check No:"), txtCheckNo));
    find->addWidget(txtCheckNo);
    find->addSpacing(12);
    find->addWidget(ui::buddyLabel(QStringLiteral("Enter Date Received :"), mskRDate));
    find->addWidget(mskRDate);
    find->addSpacing(12);
    find->addWidget(cmdFind);
    find->addStretch();
    find->addWidget(cmdExit);

    auto* fields = new QGridLayout;
    // Each logical column takes three grid columns: label, box and gap. Column 1 puts its label at
    // grid column 3 and its box at 4, column 2 is the 24-wide gap, and column 5 stretches to keep
    // the boxes left.
    const auto field = [fields](int row, int column, const QString& caption, QWidget* w) {
        fields->addWidget(ui::buddyLabel(caption, w), row, column * 3);
        fields->addWidget(w, row, column * 3 + 1, Qt::AlignLeft);
    };
    field(0, 0, QStringLiteral("Date Received :"), dtReceived);
    field(1, 0, QStringLiteral("Account Name :"), txtReceived[0]);
    field(2, 0, QStringLiteral("Account Number :"), txtReceived[1]);
    field(3, 0, QStringLiteral("Check No."), txtReceived[2]);
    field(4, 0, QStringLiteral("Check Amount"), txtReceived[3]);
    field(0, 1, QStringLiteral("Initial"), cmbLinitial);
    field(1, 1, QStringLiteral("Process Date"), mskPDate);
    field(2, 1, QStringLiteral("Initials (Process Date)"), cmbPInitial);
    field(3, 1, QStringLiteral("Batch Number"), txtReceived[5]);
    field(4, 1, QStringLiteral("Split Check (Y/N)"), txtSplit);
    fields->setColumnMinimumWidth(2, 24);
    fields->setColumnStretch(5, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(find);
    page->addWidget(grdUpdate, 1);
    page->addLayout(fields);
    page->addLayout(ui::buttonRow({cmdDelete, cmdUpdate, cmdCancelUp}));
    resize(gridWidth + page->contentsMargins().left() + page->contentsMargins().right(), 440);

    // A failure is reported but the window still opens, and the lists stay empty while initials
    // can still be typed.
    try {
        cmbLinitial->addItems(ledger::ledgerInitials(m_c));
        cmbPInitial->addItems(ledger::processInitials(m_c));
    } catch (const DbError& e) {
        showError(e, QStringLiteral("while reading the initials of the Ledger"), Title);
    }
    ClearControls();
    txtCheckNo->setFocus();
}

frmUpdateCheck::~frmUpdateCheck() = default;

// Both the check number and the date received are required here. A new search replaces m_rows but
// leaves m_chosen and the edit boxes as they were.
void frmUpdateCheck::cmdFind_Click() {
    if (txtCheckNo->text().isEmpty()) {
        prompt().message(QStringLiteral("Enter Check Number"));
        txtCheckNo->setFocus();
        return;
    }
    if (format::maskIsBlank(mskRDate->displayText())) {
        prompt().message(QStringLiteral("Enter Date Received!"));
        mskRDate->setFocus();
        return;
    }
    ResultSet found;
    try {
        BusyCursor busy;
        found =
            ledger::findChecks(m_c, txtCheckNo->text(), mskRDate->displayText(), clock().today());
    } catch (const DbError& e) {
        showError(e, QStringLiteral("while trying to Find the Check"),
                  QStringLiteral("Error - Find Check"));
        return;
    }
    // m_rows stays the copy grdUpdate_Click reads by row number; the model is given the same rows
    // to display.
    m_rows = std::move(found.rows);
    m_found->setRows(m_rows);
    // With no match the search boxes are emptied; with matches they keep their text.
    if (m_rows.empty()) {
        prompt().message(QStringLiteral("No Data found for this Check No and Date Received!"));
        txtCheckNo->clear();
        mskRDate->clear();
    }
}

void frmUpdateCheck::grdUpdate_Click(int row) {
    // Row numbers outside the current rows, such as -1, are ignored.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const QVariantList& r = m_rows[row];
    // Account number and date received come from the row itself, so editing the boxes can't change
    // them in the key.
    m_chosen = Chosen{r.value(AccountNumber), r.value(DateReceived).toDate()};
    const auto text = [&r](int column) { return format::display(r.value(column)); };
    dtReceived->setDate(m_chosen->dateReceived);
    txtReceived[0]->setText(text(AccountName));
    txtReceived[1]->setText(text(AccountNumber));
    txtReceived[2]->setText(text(CheckNo));
    txtReceived[3]->setText(format::amountOf(r.value(CheckAmount)));
    cmbLinitial->setEditText(text(LInitial));
    // A missing or invalid process date empties the mask instead of showing a bad date.
    const QDate processed = r.value(ProcessDate).toDate();
    if (processed.isValid())
        mskPDate->setText(format::shortDate(processed));
    else
        mskPDate->clear();
    cmbPInitial->setEditText(text(PInitial));
    txtReceived[5]->setText(text(BatchNumber));
    txtSplit->setText(text(SplitCheck));
}

void frmUpdateCheck::cmdUpdate_Click() {
    const QString nothing = QStringLiteral("updated");
    // With nothing picked, noMatchText gets a null key and "updated" as the action.
    if (!m_chosen) {
        prompt().message(ledger::noMatchText(nullptr, nothing), Title, Prompt::Icon::Warning);
        return;
    }
    // The check number is taken from the editable box at update time, so changing that box changes
    // which entries the key matches.
    const ledger::CheckKey key{m_chosen->accountNumber, txtReceived[2]->text(),
                               m_chosen->dateReceived};
    // Process date is the masked display text, blanks included; initials are the combo boxes'
    // current text, typed or picked.
    const ledger::CheckEdit edit{txtReceived[3]->text(),     mskPDate->displayText(),
                                 cmbPInitial->currentText(), cmbLinitial->currentText(),
                                 txtReceived[5]->text(),     txtSplit->text()};
    qint64 changed = 0;
    try {
        changed = ledger::updateChecks(m_c, key, edit, clock().today());
    } catch (const DbError& e) {
        showError(e, QStringLiteral("while trying to Update the Record"),
                  QStringLiteral("Error - Update Record"));
        return;
    }
    // Nothing matched: the warning names the key, and the boxes stay filled so the values can be
    // corrected.
    if (changed == 0) {
        prompt().message(ledger::noMatchText(&key, nothing), Title, Prompt::Icon::Warning);
        return;
    }
    // Success clears everything, m_chosen included, so another update needs a row picked again.
    prompt().message(QStringLiteral("Record was Updated!! "));
    ClearControls();
    txtCheckNo->setFocus();
}

void frmUpdateCheck::cmdDelete_Click() {
    const QString nothing = QStringLiteral("deleted");
    if (!m_chosen) {
        prompt().message(ledger::noMatchText(nullptr, nothing), Title, Prompt::Icon::Warning);
        return;
    }
    const ledger::CheckKey key{m_chosen->accountNumber, txtReceived[2]->text(),
                               m_chosen->dateReceived};
    qint64 removed = 0;
    try {
        // The count comes first: with no entries, removed stays 0 and the no-match warning shows
        // without asking. With entries, the question states how many; answering no leaves
        // everything unchanged.
        const qint64 entries = ledger::countChecks(m_c, key);
        if (entries > 0) {
            if (!prompt().question(ledger::deleteQuestion(key, entries),
                                   QStringLiteral("Delete Record")))
                return;
            removed = ledger::deleteChecks(m_c, key);
        }
    } catch (const DbError& e) {
        showError(e, QStringLiteral("while trying to Delete the Record"),
                  QStringLiteral("Error - Delete Record"));
        return;
    }
    if (removed == 0) {
        prompt().message(ledger::noMatchText(&key, nothing), Title, Prompt::Icon::Warning);
        return;
    }
    prompt().message(QStringLiteral("Record Deleted!"));
    ClearControls();
    txtCheckNo->setFocus();
}

void frmUpdateCheck::ClearControls() {
    // The null check skips any slot that holds no box.
    for (QLineEdit* b : txtReceived)
        if (b)
            b->clear();
    txtCheckNo->clear();
    mskRDate->clear();
    mskPDate->clear();
    // dtReceived always shows some date, so it is reset to today instead of cleared.
    dtReceived->setDate(clock().today());
    cmbLinitial->setEditText(QString());
    cmbPInitial->setEditText(QString());
    txtSplit->clear();
    m_rows.clear();
    m_found->clear();
    // Once m_chosen is reset, Update and Delete only warn until a row is picked again.
    m_chosen.reset();
}

} // namespace th
