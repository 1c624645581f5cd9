/*
 * Lists the rows of the table Collectors, ordered by colid, in a read-only grid where one row at a
 * time is chosen, and lets the user pick one for the account shown above it. The grid's model
 * reads a Recordset the dialog owns, and the grid's current row drives the recordset's 1-based
 * position. Navigation keys on the grid and both buttons become row moves in eventFilter.
 * "&Assign" stores the chosen identifier and the account in m_result and accepts; "&Back" rejects
 * and leaves the result empty.
 */
#include "admin/frmAssignCollector.h"
#include "platform/db/ListMoves.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

frmAssignCollector::frmAssignCollector(Connection& c, const QString& account, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmAssignCollector"));
    setWindowTitle(QStringLiteral("Assign collector"));

    m_model = new RecordsetModel(this);
    grdDataGrid = new QTableView;
    grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
    grdDataGrid->setModel(m_model);
    grdDataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDataGrid->verticalHeader()->hide();
    grdDataGrid->horizontalHeader()->setStretchLastSection(true);
    grdDataGrid->setMinimumSize(360, 220);
    // Grid rows count from 0 and recordset positions from 1: selecting row 2 moves the recordset
    // to position 3. The position is set only when it differs.
    connect(grdDataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_rs || !current.isValid())
                    return;
                if (m_rs->absolutePosition() != current.row() + 1)
                    m_rs->setAbsolutePosition(current.row() + 1);
                lblStatus->setText(QStringLiteral("Record: %1").arg(current.row() + 1));
            });

    lblAccount = new QLabel(account);
    lblAccount->setObjectName(QStringLiteral("lblAccount"));
    lblAccount->setFrameShape(QFrame::Panel);
    lblAccount->setFrameShadow(QFrame::Sunken);
    lblAccount->setMinimumWidth(100);
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));

    cmdSetCollector = new QPushButton(QStringLiteral("&Assign"));
    cmdSetCollector->setObjectName(QStringLiteral("cmdSetCollector"));
    cmdSetCollector->setDefault(true);
    cmdBack = new QPushButton(QStringLiteral("&Back"));
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    connect(cmdSetCollector, &QPushButton::clicked, this,
            &frmAssignCollector::cmdSetCollector_Click);
    connect(cmdBack, &QPushButton::clicked, this, &QDialog::reject);

    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(new QLabel(QStringLiteral("Account Number")));
    accountRow->addWidget(lblAccount);
    accountRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus);
    buttons->addStretch();
    buttons->addWidget(cmdSetCollector);
    buttons->addWidget(cmdBack);
    auto* l = new QVBoxLayout(this);
    l->addLayout(accountRow);
    auto* caption = new QLabel(QStringLiteral("Collector:"));
    caption->setBuddy(grdDataGrid);
    l->addWidget(caption);
    l->addWidget(grdDataGrid, 1);
    l->addLayout(buttons);

    // A failed query shows the database message and leaves m_rs null; the model then gets no
    // recordset and Assign stays disabled.
    try {
        TableQuery q;
        q.table = QStringLiteral("Collectors");
        q.columns = {QStringLiteral("colid"), QStringLiteral("CollectorName")};
        q.orderBy = QStringLiteral("colid");
        m_rs = std::make_unique<Recordset>(c, q, LockType::ReadOnly);
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
    }
    m_model->setRecordset(m_rs.get());
    grdDataGrid->resizeColumnToContents(0);
    // Assign is enabled only when at least one collector was read, and the first row is selected
    // so that a record is current from the start.
    cmdSetCollector->setEnabled(m_rs && !m_rs->isEmpty());
    if (m_rs && !m_rs->isEmpty())
        selectRow(0);

    // the window sees every key first
    for (QWidget* w : {static_cast<QWidget*>(grdDataGrid), static_cast<QWidget*>(cmdSetCollector),
                       static_cast<QWidget*>(cmdBack)})
        w->installEventFilter(this);
    grdDataGrid->setFocus();
}

// The model is a child of the dialog and is deleted by the QObject base after m_rs is already
// destroyed, so it is detached here first.
frmAssignCollector::~frmAssignCollector() {
    m_model->setRecordset(nullptr);
}

void frmAssignCollector::selectRow(int row) {
    const QModelIndex index = m_model->index(row, 0);
    grdDataGrid->setCurrentIndex(index);
    grdDataGrid->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    grdDataGrid->scrollTo(index);
}

// Works from the recordset's position. At position 1 with delta -1 the target row is -1, so it
// beeps and stays; at position 4 with delta 1 it selects row 4, the fifth.
void frmAssignCollector::step(int delta) {
    if (!m_rs || m_rs->isEmpty())
        return;
    const int row = m_rs->absolutePosition() - 1 + delta;
    if (row < 0 || row >= m_rs->recordCount()) {
        prompt().beep();
        return;
    }
    selectRow(row);
}

bool frmAssignCollector::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Index of the last row, or -1 without rows; First and Last then do nothing but still consume
    // the key.
    const int last = m_rs ? m_rs->recordCount() - 1 : -1;
    switch (moves::moveOf(k->key(), k->modifiers())) {
    case moves::Move::Close:
        reject();
        return true;
    case moves::Move::Previous:
        step(-1);
        return true;
    case moves::Move::Next:
        step(1);
        return true;
    case moves::Move::First:
        if (last >= 0)
            selectRow(0);
        return true;
    case moves::Move::Last:
        if (last >= 0)
            selectRow(last);
        return true;
    case moves::Move::None:
        break;
    }
    return QDialog::eventFilter(watched, e);
}

void frmAssignCollector::cmdSetCollector_Click() {
    // Nothing happens without a current record. The identifier is trimmed before it is stored and
    // reported.
    if (!m_rs || !m_rs->hasCurrent())
        return;
    const QString id = m_rs->value(QStringLiteral("colid")).toString().trimmed();
    const QString account = lblAccount->text();
    m_result = Result{id, account};
    prompt().message(QStringLiteral("collector ") + id +
                     QStringLiteral(" is assigned to account ") + account);
    accept();
}

} // namespace th
