/*
 * Lists an account's recalls in a table view, over a recordset opened on the window's own
 * connection. Edits go through frmEditRecall on the shared connection. The recordset's position
 * and the grid's selection follow each other. A grid row change moves the recordset, unless
 * showPosition is selecting the row itself (m_syncing). The recordset's change signals call
 * showPosition. The buttons and the keys, caught by an application-wide event filter, move through
 * moveTo. An accepted edit closes this window as well.
 */
#include "recalls/frmViewRecall.h"
#include "platform/db/Logon.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ReloadOnActivate.h"
#include "platform/ui/Ui.h"
#include "recalls/Recalls.h"
#include "recalls/frmEditRecall.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

namespace {
// Status, Account, Collector, RecallDate, RecallTime, Task
const int ColumnTwips[] = {900, 900, 900, 900, 950, 4300};

// Wide enough for every column, so that none is hidden behind a scroll bar.
void fitWidth(QTableView* grid) {
    // The width adds the frame on both sides, the row header, a vertical scroll bar and every
    // column. qMax keeps any larger minimum, such as the 640 set below.
    int width = 2 * grid->frameWidth() + grid->verticalHeader()->sizeHint().width() +
                grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        width += grid->columnWidth(c);
    grid->setMinimumWidth(qMax(grid->minimumWidth(), width));
}
} // namespace

frmViewRecall::frmViewRecall(const QString& connectionText, Connection& shared,
                             const QString& account, QWidget* parent)
    : QDialog(parent), m_connectionText(connectionText), m_shared(shared) {
    setObjectName(QStringLiteral("frmViewRecall"));
    new ReloadOnActivate(this, [this] {
        Form_Activate();
        return !m_failed;
    });
    setWindowTitle(QStringLiteral("Recall"));

    Label1 = new QLabel(QStringLiteral("Account Number:"));
    Label1->setObjectName(QStringLiteral("Label1"));
    lblData = new QLabel(account);
    lblData->setObjectName(QStringLiteral("lblData"));

    m_model = new RecordsetModel(this);
    grdDataGrid = new QTableView;
    grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
    grdDataGrid->setModel(m_model);
    grdDataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDataGrid->verticalHeader()->setDefaultSectionSize(22);
    grdDataGrid->horizontalHeader()->setStretchLastSection(true);
    grdDataGrid->setWordWrap(false);
    grdDataGrid->setMinimumSize(640, 220);
    connect(grdDataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The handler skips its own selection from showPosition, a missing recordset, an
                // invalid row, or a row already current. absolutePosition counts from 1, so grid
                // row 0 is position 1.
                if (m_syncing || !m_rs || !current.isValid() ||
                    current.row() + 1 == m_rs->absolutePosition())
                    return;
                try {
                    m_rs->setAbsolutePosition(current.row() + 1);
                } catch (const DbError& e) {
                    prompt().message(e.message());
                }
            });

    // Focus on a button never makes it the one Enter presses.
    auto button = [](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdUpdate = button(QStringLiteral("cmdUpdate"), QStringLiteral("&Update"));
    cmdBack = button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    cmdFirst = button(QStringLiteral("cmdFirst"), QString());
    cmdPrevious = button(QStringLiteral("cmdPrevious"), QString());
    cmdNext = button(QStringLiteral("cmdNext"), QString());
    cmdLast = button(QStringLiteral("cmdLast"), QString());
    cmdFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    cmdPrevious->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    cmdNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    cmdLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    cmdFirst->setToolTip(QStringLiteral("First recall (Home)"));
    cmdPrevious->setToolTip(QStringLiteral("Previous recall (Up)"));
    cmdNext->setToolTip(QStringLiteral("Next recall (Down)"));
    cmdLast->setToolTip(QStringLiteral("Last recall (End)"));
    connect(cmdDelete, &QPushButton::clicked, this, &frmViewRecall::cmdDelete_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmViewRecall::cmdUpdate_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmViewRecall::cmdBack_Click);
    using moves::Move;
    connect(cmdFirst, &QPushButton::clicked, this, [this] { moveTo(Move::First); });
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { moveTo(Move::Previous); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { moveTo(Move::Next); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { moveTo(Move::Last); });

    lblStatus = ui::recordStatus();

    auto* head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addWidget(lblData);
    head->addStretch();

    auto* moves = new QHBoxLayout;
    moves->setSpacing(2);
    moves->addWidget(cmdFirst);
    moves->addWidget(cmdPrevious);
    moves->addWidget(lblStatus);
    moves->addWidget(cmdNext);
    moves->addWidget(cmdLast);
    moves->addStretch();
    moves->addWidget(cmdDelete);
    moves->addWidget(cmdUpdate);
    moves->addSpacing(12);
    moves->addWidget(cmdBack);

    auto* page = new QVBoxLayout(this);
    page->addLayout(head);
    page->addWidget(grdDataGrid, 1);
    page->addLayout(moves);

    // the window sees every key first (Esc, arrows, page keys, Home, End)
    qApp->installEventFilter(this);
}

frmViewRecall::~frmViewRecall() {
    qApp->removeEventFilter(this);
    // The model lets go of the recordset before it is destroyed. The recordset goes before the
    // connection it was opened on.
    m_model->setRecordset(nullptr);
    m_rs.reset();
    m_own.reset();
}

void frmViewRecall::Form_Activate() {
    // An early error return leaves this flag set for the activation callback.
    m_failed = true; // until the list is read
    bool numeric = false;
    // A non-numeric account is passed to recallsOfAccount as a null QVariant instead of a number.
    const qlonglong account = lblData->text().trimmed().toLongLong(&numeric);
    try {
        if (!m_own)
            m_own = openWithLogon(m_connectionText);
        auto rs = std::make_unique<Recordset>(
            *m_own, recalls::recallsOfAccount(numeric ? QVariant(account) : QVariant()),
            LockType::Optimistic);
        // The model is switched before the old recordset is freed by the move assignment, so it
        // never points at a destroyed one.
        m_model->setRecordset(rs.get());
        m_rs = std::move(rs);
    } catch (const DbError& e) {
        // On failure, the previous recordset and model stay in place.
        prompt().message(e.message());
        return;
    }
    m_failed = false;
    // Each reading builds a new recordset, so these connections are made once per object, not
    // repeated on the same one.
    connect(m_rs.get(), &Recordset::currentChanged, this, &frmViewRecall::showPosition);
    connect(m_rs.get(), &Recordset::listChanged, this, &frmViewRecall::showPosition);
    setColumnWidths();
    showPosition();
}

void frmViewRecall::setColumnWidths() {
    QHeaderView* header = grdDataGrid->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // the design's width, or what the heading and the values need at this font
        const int need = qMax(header->sectionSizeHint(c),
                              static_cast<QAbstractItemView*>(grdDataGrid)->sizeHintForColumn(c));
        grdDataGrid->setColumnWidth(c, qMax(ColumnTwips[c] / 15, need));
    }
    fitWidth(grdDataGrid);
}

void frmViewRecall::showPosition() {
    if (!m_rs)
        return;
    lblStatus->setText(moves::statusText(*m_rs));
    // m_syncing stops the currentRowChanged handler from moving the recordset back while the row
    // is selected.
    m_syncing = true;
    // A position below 1 gives a negative row, and the selection is cleared.
    const int row = m_rs->absolutePosition() - 1;
    if (row >= 0)
        grdDataGrid->selectRow(row);
    else
        grdDataGrid->clearSelection();
    m_syncing = false;
}

void frmViewRecall::moveTo(moves::Move m) {
    if (!m_rs)
        return;
    try {
        // After a failed move, the status and selection are still redrawn from the recordset.
        moves::run(m, *m_rs);
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
    showPosition();
}

void frmViewRecall::cmdDelete_Click() {
    if (!m_rs)
        return;
    try {
        recalls::removeCurrent(*m_rs);
        // on to the row that followed; after the last row, the new last row
        if (m_rs->recordCount() > 0) {
            // Deleting the last of three rows runs moveNext into eof, and moveLast then picks the
            // new last row.
            if (!m_rs->eof())
                m_rs->moveNext();
            if (m_rs->eof())
                m_rs->moveLast();
        }
    } catch (const DbError& e) {
        // A delete with no current row says there are no recalls, instead of the database message.
        prompt().message(e.kind() == DbError::Kind::NoCurrentRow
                             ? QStringLiteral("There are no recalls")
                             : e.message());
    }
    showPosition();
}

void frmViewRecall::cmdUpdate_Click() {
    if (!m_rs)
        return;
    recalls::RecallText shown;
    try {
        // The current row's fields are read before the edit window opens. A failure there opens
        // nothing.
        shown = recalls::shownRecall(*m_rs);
    } catch (const DbError& e) {
        prompt().message(e.message());
        return;
    }
    // The edit runs on the shared connection, not this window's own.
    frmEditRecall edit(m_shared, shown, this);
    if (edit.exec() != QDialog::Accepted)
        return;
    // the list closes as well: the next opening shows what is stored
    accept();
    // The message comes after this window has been accepted.
    prompt().message(QStringLiteral("Recall was updated"), QStringLiteral("Edit on the Recall"),
                     Prompt::Icon::Information);
}

void frmViewRecall::cmdBack_Click() {
    // The order matches the destructor: model, then recordset, then connection.
    m_model->setRecordset(nullptr);
    m_rs.reset();
    m_own.reset();
    reject();
}

bool frmViewRecall::eventFilter(QObject* watched, QEvent* e) {
    // previewMove maps the event to a move. With None, the event goes on unchanged. Close rejects
    // the window, and the other moves step the recordset. The event is then consumed, so other
    // widgets do not also act on the key.
    const moves::Move m = ui::previewMove(watched, e, this);
    if (m == moves::Move::None)
        return QDialog::eventFilter(watched, e);
    if (m == moves::Move::Close)
        reject();
    else
        moveTo(m);
    return true;
}

} // namespace th
