#include "registers/AfrmPlacedAccounts.h"
#include "platform/Binding.h"
#include "platform/DataGrid.h"
#include "platform/Prompt.h"
#include "platform/Ui.h"
#include "registers/Registers.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace th {

namespace {
const int FieldColumns = 3; // label and field pairs side by side
} // namespace

AfrmPlacedAccounts::AfrmPlacedAccounts(const QString& registerFile, NewAccount newAccount,
                                       QWidget* parent)
    : QDialog(parent), m_newAccount(std::move(newAccount)) {
    setObjectName(QStringLiteral("AfrmPlacedAccounts"));
    setWindowTitle(QStringLiteral("PlacedAccounts"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_binder = new FieldBinder(this);
    connect(m_binder, &FieldBinder::failed, this, &AfrmPlacedAccounts::failed);

    grdDataGrid = new DataGrid(QStringLiteral("grdDataGrid"));
    connect(grdDataGrid, &DataGrid::failed, this, &AfrmPlacedAccounts::failed);

    const QStringList columns = registers::placementColumns();
    auto* fieldsPage = new QWidget;
    auto* fields = new QGridLayout(fieldsPage);
    for (int i = 0; i < columns.size(); ++i) {
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        txtFields.push_back(e);
        const int row = i / FieldColumns, column = i % FieldColumns * 2;
        fields->addWidget(ui::buddyLabel(columns[i] + u':', e), row, column);
        fields->addWidget(e, row, column + 1);
        fields->setColumnStretch(column + 1, 1);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(fieldsPage);
    scroll->setWidgetResizable(true);

    cmdAdd = ui::button(QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = ui::button(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdUpdate = ui::button(QStringLiteral("cmdUpdate"), QStringLiteral("&Update"));
    cmdCancel = ui::button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    cmdDelete = ui::button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdRefresh = ui::button(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"));
    cmdClose = ui::button(QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    Command1 = ui::button(QStringLiteral("Command1"), QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("A new account from the first placement"));
    cmdFirst = ui::button(QStringLiteral("cmdFirst"), QString());
    cmdPrevious = ui::button(QStringLiteral("cmdPrevious"), QString());
    cmdNext = ui::button(QStringLiteral("cmdNext"), QString());
    cmdLast = ui::button(QStringLiteral("cmdLast"), QString());
    const std::tuple<QPushButton*, void (AfrmPlacedAccounts::*)()> commands[] = {
        {cmdAdd, &AfrmPlacedAccounts::cmdAdd_Click},
        {cmdEdit, &AfrmPlacedAccounts::cmdEdit_Click},
        {cmdUpdate, &AfrmPlacedAccounts::cmdUpdate_Click},
        {cmdCancel, &AfrmPlacedAccounts::cmdCancel_Click},
        {cmdDelete, &AfrmPlacedAccounts::cmdDelete_Click},
        {cmdRefresh, &AfrmPlacedAccounts::cmdRefresh_Click},
        {cmdClose, &AfrmPlacedAccounts::cmdClose_Click},
        {Command1, &AfrmPlacedAccounts::Command1_Click}};
    for (const auto& [b, click] : commands)
        connect(b, &QPushButton::clicked, this, click);
    using moves::Move;
    const std::tuple<QPushButton*, QStyle::StandardPixmap, const char*, Move> navigation[] = {
        {cmdFirst, QStyle::SP_MediaSkipBackward, "First placement (Home)", Move::First},
        {cmdPrevious, QStyle::SP_MediaSeekBackward, "Previous placement (Up)", Move::Previous},
        {cmdNext, QStyle::SP_MediaSeekForward, "Next placement (Down)", Move::Next},
        {cmdLast, QStyle::SP_MediaSkipForward, "Last placement (End)", Move::Last}};
    for (const auto& [b, icon, tip, m] : navigation) {
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromLatin1(tip));
        connect(b, &QPushButton::clicked, this, [this, m = m] { moveTo(m); });
    }
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdUpdate, cmdCancel, cmdDelete, cmdRefresh, cmdClose,
                           Command1, cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setAutoDefault(false);

    lblStatus = ui::recordStatus();
    auto* navigationRow = new QHBoxLayout;
    navigationRow->setSpacing(2);
    navigationRow->addWidget(cmdFirst);
    navigationRow->addWidget(cmdPrevious);
    navigationRow->addWidget(lblStatus, 1);
    navigationRow->addWidget(cmdNext);
    navigationRow->addWidget(cmdLast);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(grdDataGrid);
    split->addWidget(scroll);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* page = new QVBoxLayout(this);
    page->addWidget(split, 1);
    page->addLayout(ui::buttonRow(
        {Command1, cmdAdd, cmdEdit, cmdUpdate, cmdCancel, cmdDelete, cmdRefresh, cmdClose}));
    page->addLayout(navigationRow);
    resize(1000, 640);

    Form_Load(registerFile);
    setMode(Mode::Browse);

    // the window sees every key first (Esc, arrows, page keys, Home, End)
    qApp->installEventFilter(this);
}

AfrmPlacedAccounts::~AfrmPlacedAccounts() {
    qApp->removeEventFilter(this);
    m_binder->setRecordset(nullptr);
    grdDataGrid->setRecordset(nullptr);
    m_rs.reset();
}

void AfrmPlacedAccounts::failed(const QString& message) {
    prompt().message(message, windowTitle(), Prompt::Icon::Critical);
}

void AfrmPlacedAccounts::Form_Load(const QString& registerFile) {
    try {
        m_c = registers::openRegister(registerFile);
        m_rs = std::make_unique<Recordset>(*m_c, registers::placements(), LockType::Optimistic);
    } catch (const DbError& e) {
        failed(e.message());
        m_rs.reset();
        return;
    }
    const QStringList columns = registers::placementColumns();
    for (int i = 0; i < columns.size(); ++i)
        m_binder->bind(txtFields[i], columns[i]);
    m_binder->setRecordset(m_rs.get());
    grdDataGrid->setRecordset(m_rs.get());
    // every column as wide as its title and values need
    grdDataGrid->setWidths(std::vector<int>(columns.size(), 900));
    connect(m_rs.get(), &Recordset::currentChanged, this, &AfrmPlacedAccounts::showPosition);
    connect(m_rs.get(), &Recordset::listChanged, this, &AfrmPlacedAccounts::showPosition);
}

void AfrmPlacedAccounts::showPosition() {
    if (m_mode == Mode::Add)
        lblStatus->setText(QStringLiteral("Add record"));
    else if (m_mode == Mode::Edit)
        lblStatus->setText(QStringLiteral("Edit record"));
    else
        lblStatus->setText(m_rs ? moves::statusText(*m_rs) : QString());
}

void AfrmPlacedAccounts::setMode(Mode m) {
    m_mode = m;
    const bool browsing = m == Mode::Browse;
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdClose, cmdRefresh})
        b->setVisible(browsing);
    cmdUpdate->setVisible(!browsing);
    cmdCancel->setVisible(!browsing);
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setEnabled(browsing && m_rs);
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdRefresh, Command1})
        b->setEnabled(browsing && m_rs);
    grdDataGrid->setEnabled(browsing);
    QPalette look = palette();
    if (browsing)
        look.setColor(QPalette::Base, look.color(QPalette::Window));
    for (QLineEdit* e : txtFields) {
        e->setReadOnly(browsing);
        e->setPalette(look);
    }
    showPosition();
}

void AfrmPlacedAccounts::moveTo(moves::Move m) {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        moves::run(m, *m_rs);
    } catch (const DbError& e) {
        failed(e.message());
    }
    showPosition();
}

void AfrmPlacedAccounts::cmdAdd_Click() {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        m_mark = m_rs->hasCurrent() ? m_rs->bookmark() : Recordset::Bookmark();
        if (!m_rs->isEmpty())
            m_rs->moveLast();
        m_rs->addNew();
    } catch (const DbError& e) {
        failed(e.message());
        return;
    }
    setMode(Mode::Add);
    txtFields[0]->setFocus();
}

void AfrmPlacedAccounts::cmdEdit_Click() {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        m_mark = m_rs->bookmark(); // refused when there is no row to edit
    } catch (const DbError& e) {
        failed(e.message());
        return;
    }
    setMode(Mode::Edit);
    txtFields[0]->setFocus();
}

void AfrmPlacedAccounts::cmdUpdate_Click() {
    if (!m_rs || m_mode == Mode::Browse)
        return;
    const bool added = m_mode == Mode::Add;
    try {
        if (m_rs->editMode() != Recordset::EditMode::None)
            m_rs->update();
        if (added && !m_rs->isEmpty())
            m_rs->moveLast();
    } catch (const DbError& e) {
        // the row stays in the fields for another try or "&Cancel"
        failed(e.message());
        return;
    }
    m_mark = {};
    setMode(Mode::Browse);
}

void AfrmPlacedAccounts::cmdCancel_Click() {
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
    m_binder->refresh();
    setMode(Mode::Browse);
}

void AfrmPlacedAccounts::cmdDelete_Click() {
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
        failed(e.message());
    }
    showPosition();
}

void AfrmPlacedAccounts::cmdRefresh_Click() {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        m_rs->requery();
    } catch (const DbError& e) {
        failed(e.message());
    }
    grdDataGrid->setRecordset(m_rs.get());
    showPosition();
}

void AfrmPlacedAccounts::cmdClose_Click() {
    reject();
}

void AfrmPlacedAccounts::Command1_Click() {
    if (!m_c || m_mode != Mode::Browse)
        return;
    std::optional<admin::AccountEntry> first;
    try {
        first = registers::firstPlacement(*m_c);
    } catch (const DbError& e) {
        failed(e.message());
        return;
    }
    if (!first)
        prompt().message(QStringLiteral("The register holds no placement."), windowTitle());
    else if (m_newAccount)
        m_newAccount(*first);
}

bool AfrmPlacedAccounts::eventFilter(QObject* watched, QEvent* e) {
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
