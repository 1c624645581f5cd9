#include "aging/frmShowAdjustments.h"
#include "aging/Adjustments.h"
#include "platform/Binding.h"
#include "platform/DataGrid.h"
#include "platform/Prompt.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace th {

namespace {
// The caption of each field, in the order of the list's columns. The first
// field, captioned as the air waybill's serial number, shows the item's
// serial number: the list reads no other serial number.
const char* const Labels[] = {"AirWaybillSerialNumber:",
                              "TotalCharge:",
                              "AccountNumber:",
                              "AirWaybillReferenceNumber:",
                              "AirbillDate:",
                              "InvoiceNumber:",
                              "InvoiceDate:",
                              "CustomerName:",
                              "InitiatedBy:",
                              "DtInitiated:",
                              "AdjustmentCode:",
                              "Remarks:"};
const int RemarksField = 11;
// The grid's columns in twips; what the titles and values need widens them.
const std::vector<int> GridTwips = {1500, 1100, 1300, 1800, 1100, 1300,
                                    1100, 2400, 1100, 1100, 1300, 3000};
} // namespace

frmShowAdjustments::frmShowAdjustments(Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("frmShowAdjustments"));
    setWindowTitle(QStringLiteral("AdjustmentTable"));
    m_binder = new FieldBinder(this);
    connect(m_binder, &FieldBinder::failed, this, [](const QString& m) { prompt().message(m); });

    // the fields in two columns; the remarks across both below them
    // (grid columns: label, field, a gap, label, field)
    auto* fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(4, 1);
    fields->setColumnMinimumWidth(2, 12);
    for (int i = 0; i < int(txtFields.size()); ++i) {
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        e->setMinimumWidth(170);
        txtFields[i] = e;
        lblLabels[i] = ui::buddyLabel(QString::fromLatin1(Labels[i]), e);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        if (i == RemarksField) {
            fields->addWidget(lblLabels[i], 6, 0);
            fields->addWidget(e, 6, 1, 1, 4);
        } else {
            const int row = i % 6, column = i / 6 * 3;
            fields->addWidget(lblLabels[i], row, column);
            fields->addWidget(e, row, column + 1);
        }
    }

    grdDataGrid = new DataGrid(QStringLiteral("grdDataGrid"));
    grdDataGrid->setTitles(aging::adjustmentColumns());
    grdDataGrid->horizontalHeader()->setStretchLastSection(true);
    grdDataGrid->setMinimumHeight(8 * grdDataGrid->verticalHeader()->defaultSectionSize());
    connect(grdDataGrid, &DataGrid::failed, this, [](const QString& m) { prompt().message(m); });

    cmdAdd = ui::button(QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = ui::button(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdUpdate = ui::button(QStringLiteral("cmdUpdate"), QStringLiteral("&Update"));
    cmdCancel = ui::button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    cmdDelete = ui::button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdRefresh = ui::button(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"));
    cmdClose = ui::button(QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    cmdFirst = ui::button(QStringLiteral("cmdFirst"), QString());
    cmdPrevious = ui::button(QStringLiteral("cmdPrevious"), QString());
    cmdNext = ui::button(QStringLiteral("cmdNext"), QString());
    cmdLast = ui::button(QStringLiteral("cmdLast"), QString());
    const std::tuple<QPushButton*, void (frmShowAdjustments::*)()> commands[] = {
        {cmdAdd, &frmShowAdjustments::cmdAdd_Click},
        {cmdEdit, &frmShowAdjustments::cmdEdit_Click},
        {cmdUpdate, &frmShowAdjustments::cmdUpdate_Click},
        {cmdCancel, &frmShowAdjustments::cmdCancel_Click},
        {cmdDelete, &frmShowAdjustments::cmdDelete_Click},
        {cmdRefresh, &frmShowAdjustments::cmdRefresh_Click},
        {cmdClose, &frmShowAdjustments::cmdClose_Click}};
    for (const auto& [b, click] : commands)
        connect(b, &QPushButton::clicked, this, click);
    using moves::Move;
    const std::tuple<QPushButton*, QStyle::StandardPixmap, const char*, Move> navigation[] = {
        {cmdFirst, QStyle::SP_MediaSkipBackward, "First adjustment (Home)", Move::First},
        {cmdPrevious, QStyle::SP_MediaSeekBackward, "Previous adjustment (Up)", Move::Previous},
        {cmdNext, QStyle::SP_MediaSeekForward, "Next adjustment (Down)", Move::Next},
        {cmdLast, QStyle::SP_MediaSkipForward, "Last adjustment (End)", Move::Last}};
    for (const auto& [b, icon, tip, m] : navigation) {
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromLatin1(tip));
        connect(b, &QPushButton::clicked, this, [this, m = m] { moveTo(m); });
    }
    // Enter in a field presses no button
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdUpdate, cmdCancel, cmdDelete, cmdRefresh, cmdClose,
                           cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setAutoDefault(false);

    lblStatus = ui::recordStatus();
    auto* navigationRow = new QHBoxLayout;
    navigationRow->setSpacing(2);
    navigationRow->addWidget(cmdFirst);
    navigationRow->addWidget(cmdPrevious);
    navigationRow->addWidget(lblStatus, 1);
    navigationRow->addWidget(cmdNext);
    navigationRow->addWidget(cmdLast);

    auto* page = new QVBoxLayout(this);
    page->addLayout(fields);
    page->addSpacing(6);
    page->addWidget(grdDataGrid, 1);
    page->addLayout(
        ui::buttonRow({cmdAdd, cmdEdit, cmdUpdate, cmdCancel, cmdDelete, cmdRefresh, cmdClose}));
    page->addLayout(navigationRow);

    Form_Load();
    setMode(Mode::Browse);
    resize(qMax(sizeHint().width(), 860), sizeHint().height());

    // the window sees every key first (Esc, arrows, page keys, Home, End)
    qApp->installEventFilter(this);
}

frmShowAdjustments::~frmShowAdjustments() {
    qApp->removeEventFilter(this);
    closeLists();
}

void frmShowAdjustments::closeLists() {
    m_binder->setRecordset(nullptr);
    grdDataGrid->setRecordset(nullptr);
    m_child.reset();
    m_rs.reset();
}

void frmShowAdjustments::Form_Load() {
    try {
        m_rs = std::make_unique<Recordset>(m_c, aging::allAdjustments(), LockType::Optimistic);
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        return;
    }
    const QStringList columns = aging::adjustmentColumns();
    for (int i = 0; i < int(txtFields.size()); ++i)
        m_binder->bind(txtFields[i], columns[i]);
    m_binder->setRecordset(m_rs.get());
    connect(m_rs.get(), &Recordset::currentChanged, this, [this] {
        loadChild();
        showPosition();
    });
    connect(m_rs.get(), &Recordset::listChanged, this, &frmShowAdjustments::showPosition);
    loadChild();
}

void frmShowAdjustments::loadChild() {
    if (!m_rs)
        return;
    // a row being added has no account yet: its grid is empty
    QVariant account;
    if (m_rs->hasCurrent())
        account = m_rs->value(QStringLiteral("AccountNumber"));
    try {
        auto child = std::make_unique<Recordset>(m_c, aging::adjustmentsOfAccount(account),
                                                 LockType::ReadOnly);
        // the grid marks the current adjustment among its account's (both
        // lists know a row by the same identity); none when another
        // workstation changed it since the list was read
        if (!account.isNull()) {
            try {
                child->setBookmark(m_rs->bookmark());
            } catch (const DbError&) {
            }
        }
        grdDataGrid->setRecordset(child.get());
        m_child = std::move(child);
    } catch (const DbError& e) {
        grdDataGrid->setRecordset(nullptr);
        m_child.reset();
        prompt().message(e.message());
        return;
    }
    grdDataGrid->setWidths(GridTwips);
}

void frmShowAdjustments::showPosition() {
    if (m_mode == Mode::Add)
        lblStatus->setText(QStringLiteral("Add record"));
    else if (m_mode == Mode::Edit)
        lblStatus->setText(QStringLiteral("Edit record"));
    else
        lblStatus->setText(m_rs ? moves::statusText(*m_rs) : QString());
}

void frmShowAdjustments::setMode(Mode m) {
    m_mode = m;
    const bool browsing = m == Mode::Browse;
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdClose, cmdRefresh})
        b->setVisible(browsing);
    cmdUpdate->setVisible(!browsing);
    cmdCancel->setVisible(!browsing);
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setEnabled(browsing && m_rs);
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdRefresh})
        b->setEnabled(m_rs != nullptr);
    // the fields take typed text only while a row is added or edited, and
    // look like it
    QPalette look = palette();
    if (browsing)
        look.setColor(QPalette::Base, look.color(QPalette::Window));
    for (QLineEdit* e : txtFields) {
        e->setReadOnly(browsing);
        e->setPalette(look);
    }
    showPosition();
}

void frmShowAdjustments::moveTo(moves::Move m) {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        moves::run(m, *m_rs);
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
    showPosition();
}

void frmShowAdjustments::cmdAdd_Click() {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        m_mark = m_rs->hasCurrent() ? m_rs->bookmark() : Recordset::Bookmark();
        m_rs->addNew();
    } catch (const DbError& e) {
        prompt().message(e.message());
        return;
    }
    setMode(Mode::Add);
    txtFields[0]->setFocus();
}

void frmShowAdjustments::cmdEdit_Click() {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        m_mark = m_rs->bookmark(); // refused when there is no row to edit
    } catch (const DbError& e) {
        prompt().message(e.message());
        return;
    }
    setMode(Mode::Edit);
    txtFields[0]->setFocus();
}

void frmShowAdjustments::cmdUpdate_Click() {
    if (!m_rs || m_mode == Mode::Browse)
        return;
    const bool added = m_mode == Mode::Add;
    try {
        if (const QString problem = aging::adjustmentProblem(*m_rs); !problem.isEmpty()) {
            prompt().message(problem);
            return;
        }
        m_rs->update();
        if (added)
            m_rs->moveLast();
    } catch (const DbError& e) {
        // the row stays in the fields (a conflict shows what is stored now)
        // for another try or "&Cancel"
        prompt().message(e.message());
        return;
    }
    setMode(Mode::Browse);
}

void frmShowAdjustments::cmdCancel_Click() {
    if (!m_rs || m_mode == Mode::Browse)
        return;
    m_rs->cancelUpdate();
    try {
        if (!m_mark.isNull())
            m_rs->setBookmark(m_mark);
        else if (!m_rs->isEmpty())
            m_rs->moveFirst();
    } catch (const DbError&) {
        // the remembered row is no longer in the list
        if (!m_rs->isEmpty())
            m_rs->moveFirst();
    }
    m_mark = {};
    setMode(Mode::Browse);
}

void frmShowAdjustments::cmdDelete_Click() {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        m_rs->deleteCurrent();
        // on to the row that followed; after the last row, the new last row
        if (!m_rs->isEmpty()) {
            if (!m_rs->eof())
                m_rs->moveNext();
            if (m_rs->eof())
                m_rs->moveLast();
        }
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
    showPosition();
}

void frmShowAdjustments::cmdRefresh_Click() {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    grdDataGrid->setRecordset(nullptr);
    try {
        m_rs->requery(); // the grid follows the first row again
    } catch (const DbError& e) {
        prompt().message(e.message());
        loadChild();
    }
    showPosition();
}

void frmShowAdjustments::cmdClose_Click() {
    reject();
}

bool frmShowAdjustments::eventFilter(QObject* watched, QEvent* e) {
    const moves::Move m = ui::previewMove(watched, e, this);
    if (m == moves::Move::None)
        return QDialog::eventFilter(watched, e);
    if (m_mode != Mode::Browse)
        // while a row is added or edited the keys belong to the fields; Esc
        // does not close the window
        return m == moves::Move::Close;
    if (m == moves::Move::Close)
        reject();
    else
        moveTo(m);
    return true;
}

} // namespace th
