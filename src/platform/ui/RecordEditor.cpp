/*
 * A base data-form window that pairs bound line edits with a recordset it owns and runs the add,
 * edit, update, cancel, delete, refresh and move commands over it. The commands flow through a
 * three-way mode: Browse allows moves and the edit commands, while Add and Edit allow only
 * "&Update" and "&Cancel", and setMode() keeps the buttons, read-only fields and status label in
 * step. Subclasses build the layout, hand over the list with setList(), and supply store() and
 * remove(); every DbError from the list goes to failed(). An application-wide event filter turns
 * keys into moves while browsing.
 */
#include "platform/ui/RecordEditor.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include <tuple>

namespace th {

RecordEditor::RecordEditor(const QString& objectName, const QString& rowName, bool addAtEnd,
                           QWidget* parent)
    : QDialog(parent), m_addAtEnd(addAtEnd) {
    setObjectName(objectName);
    m_binder = new FieldBinder(this);
    // Binder errors reach the same virtual failed() as the commands' own errors, so a subclass
    // shows both the same way.
    connect(m_binder, &FieldBinder::failed, this, [this](const QString& m) { failed(m); });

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
    // Each command button is paired with its handler and connected in the loop below.
    const std::tuple<QPushButton*, void (RecordEditor::*)()> commands[] = {
        {cmdAdd, &RecordEditor::cmdAdd_Click},       {cmdEdit, &RecordEditor::cmdEdit_Click},
        {cmdUpdate, &RecordEditor::cmdUpdate_Click}, {cmdCancel, &RecordEditor::cmdCancel_Click},
        {cmdDelete, &RecordEditor::cmdDelete_Click}, {cmdRefresh, &RecordEditor::cmdRefresh_Click},
        {cmdClose, &RecordEditor::cmdClose_Click}};
    for (const auto& [b, click] : commands)
        connect(b, &QPushButton::clicked, this, click);
    using moves::Move;
    const std::tuple<QPushButton*, QStyle::StandardPixmap, const char*, Move> navigation[] = {
        {cmdFirst, QStyle::SP_MediaSkipBackward, "First %1 (Home)", Move::First},
        {cmdPrevious, QStyle::SP_MediaSeekBackward, "Previous %1 (Up)", Move::Previous},
        {cmdNext, QStyle::SP_MediaSeekForward, "Next %1 (Down)", Move::Next},
        {cmdLast, QStyle::SP_MediaSkipForward, "Last %1 (End)", Move::Last}};
    for (const auto& [b, icon, tip, m] : navigation) {
        b->setIcon(style()->standardIcon(icon));
        // rowName fills the tip, so "adjustment" gives "First adjustment (Home)".
        b->setToolTip(QString::fromLatin1(tip).arg(rowName));
        // The move is copied into the lambda by value, so each button keeps its own move after the
        // loop ends.
        connect(b, &QPushButton::clicked, this, [this, m = m] { moveTo(m); });
    }
    // Enter in a field presses no button
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdUpdate, cmdCancel, cmdDelete, cmdRefresh, cmdClose,
                           cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setAutoDefault(false);
    lblStatus = ui::recordStatus();

    // the window sees every key first (Esc, arrows, page keys, Home, End)
    qApp->installEventFilter(this);
}

RecordEditor::~RecordEditor() {
    // The filter is removed first so no event reaches a window that is being destroyed;
    // closeList() then detaches the binder before the recordset is freed.
    qApp->removeEventFilter(this);
    closeList();
}

QBoxLayout* RecordEditor::buttonRow(const std::vector<QPushButton*>& extra) const {
    std::vector<QWidget*> buttons(extra.begin(), extra.end());
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdUpdate, cmdCancel, cmdDelete, cmdRefresh, cmdClose})
        buttons.push_back(b);
    // Extra buttons also lose auto-default, so Enter in a field presses none of them either.
    for (QPushButton* b : extra)
        b->setAutoDefault(false);
    return ui::buttonRow(buttons);
}

QHBoxLayout* RecordEditor::navigationRow() const {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(cmdFirst);
    row->addWidget(cmdPrevious);
    row->addWidget(lblStatus, 1);
    row->addWidget(cmdNext);
    row->addWidget(cmdLast);
    return row;
}

void RecordEditor::setList(std::unique_ptr<Recordset> rs, const std::vector<QLineEdit*>& fields,
                           const QStringList& columns) {
    m_fields = fields;
    m_rs = std::move(rs);
    // Fields and columns pair by position up to the shorter of the two lists; any unpaired field
    // stays unbound.
    for (size_t i = 0; i < fields.size() && i < size_t(columns.size()); ++i)
        m_binder->bind(fields[i], columns[qsizetype(i)]);
    for (QLineEdit* e : fields)
        connect(e, &QLineEdit::returnPressed, this, [this] {
            // Enter in a field stores the row only while adding or editing; while browsing it does
            // nothing.
            if (m_mode != Mode::Browse)
                cmdUpdate_Click();
        });
    m_binder->setRecordset(m_rs.get());
    connect(m_rs.get(), &Recordset::currentChanged, this, &RecordEditor::showPosition);
    connect(m_rs.get(), &Recordset::listChanged, this, &RecordEditor::showPosition);
}

void RecordEditor::closeList() {
    // The binder lets go before the recordset is freed, so it never holds a pointer to a destroyed
    // list.
    m_binder->setRecordset(nullptr);
    m_rs.reset();
}

void RecordEditor::failed(const QString& message) {
    prompt().message(message);
}

void RecordEditor::showPosition() {
    if (m_mode == Mode::Add)
        lblStatus->setText(QStringLiteral("Add record"));
    else if (m_mode == Mode::Edit)
        lblStatus->setText(QStringLiteral("Edit record"));
    else
        lblStatus->setText(m_rs ? moves::statusText(*m_rs) : QString());
}

void RecordEditor::setMode(Mode m) {
    m_mode = m;
    const bool browsing = m == Mode::Browse;
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdClose, cmdRefresh})
        b->setVisible(browsing);
    cmdUpdate->setVisible(!browsing);
    cmdCancel->setVisible(!browsing);
    for (QPushButton* b :
         {cmdFirst, cmdPrevious, cmdNext, cmdLast, cmdAdd, cmdEdit, cmdDelete, cmdRefresh})
        b->setEnabled(browsing && m_rs);
    // the fields take typed text only while a row is added or edited, and
    // look like it
    QPalette look = palette();
    if (browsing)
        look.setColor(QPalette::Base, look.color(QPalette::Window));
    for (QLineEdit* e : m_fields) {
        e->setReadOnly(browsing);
        e->setPalette(look);
    }
    // The subclass hook runs before the status text is set, after the standard buttons are
    // settled.
    modeChanged(browsing);
    showPosition();
}

void RecordEditor::moveTo(moves::Move m) {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        moves::run(m, *m_rs);
    } catch (const DbError& e) {
        failed(e.message());
    }
    // The position is shown even after a failed move, as the list may have moved part of the way.
    showPosition();
}

void RecordEditor::cmdAdd_Click() {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        // With no current row the null bookmark is remembered, and "&Cancel" then goes to the
        // first row.
        m_mark = m_rs->hasCurrent() ? m_rs->bookmark() : Recordset::Bookmark();
        if (m_addAtEnd && !m_rs->isEmpty())
            m_rs->moveLast();
        m_rs->addNew();
    } catch (const DbError& e) {
        failed(e.message());
        // A failed start leaves the window browsing, so the mode never changes without an edit
        // buffer.
        return;
    }
    setMode(Mode::Add);
    if (!m_fields.empty())
        m_fields.front()->setFocus();
}

void RecordEditor::cmdEdit_Click() {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    try {
        m_mark = m_rs->bookmark(); // refused when there is no row to edit
    } catch (const DbError& e) {
        failed(e.message());
        return;
    }
    setMode(Mode::Edit);
    if (!m_fields.empty())
        m_fields.front()->setFocus();
}

void RecordEditor::cmdUpdate_Click() {
    if (!m_rs || m_mode == Mode::Browse)
        return;
    const bool added = m_mode == Mode::Add;
    try {
        // With no pending edit in the list there is nothing to store, and the mode still returns
        // to browsing.
        if (m_rs->editMode() != Recordset::EditMode::None)
            store(*m_rs);
        // After an add, the last row is shown, where the new row is expected.
        if (added && !m_rs->isEmpty())
            m_rs->moveLast();
    } catch (const DbError& e) {
        // the row stays in the fields (a conflict shows what is stored now)
        // for another try or "&Cancel"
        failed(e.message());
        return;
    }
    m_mark = {};
    setMode(Mode::Browse);
}

void RecordEditor::cmdCancel_Click() {
    if (!m_rs || m_mode == Mode::Browse)
        return;
    // The edit buffer is dropped before moving, so the move does not run into a pending change.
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
    // The fields are read again so they show the stored values, not what was typed.
    m_binder->refresh();
    setMode(Mode::Browse);
}

void RecordEditor::cmdDelete_Click() {
    if (!m_rs || m_mode != Mode::Browse || !confirmDelete())
        return;
    try {
        remove(*m_rs);
        // An emptied list needs no move; otherwise the subclass picks the row shown next.
        if (!m_rs->isEmpty())
            moveAfterDelete();
    } catch (const DbError& e) {
        failed(e.message());
    }
    showPosition();
}

void RecordEditor::moveAfterDelete() {
    // on to the row that followed; after the last row, the new last row
    if (!m_rs->eof())
        m_rs->moveNext();
    if (m_rs->eof())
        m_rs->moveLast();
}

void RecordEditor::cmdRefresh_Click() {
    if (!m_rs || m_mode != Mode::Browse)
        return;
    refreshing();
    // read tells refreshed() whether requery() worked, so the subclass can keep or clear its own
    // views.
    bool read = true;
    try {
        m_rs->requery();
    } catch (const DbError& e) {
        failed(e.message());
        read = false;
    }
    refreshed(read);
    showPosition();
}

void RecordEditor::cmdClose_Click() {
    reject();
}

bool RecordEditor::eventFilter(QObject* watched, QEvent* e) {
    // previewMove() maps the event to a move, with Close for Esc; any other event goes on to the
    // base filter.
    const moves::Move m = ui::previewMove(watched, e, this);
    if (m == moves::Move::None)
        return QDialog::eventFilter(watched, e);
    if (m_mode != Mode::Browse)
        // while a row is added or edited the keys belong to the fields; Esc
        // does not close the window
        return m == moves::Move::Close;
    // While browsing, every mapped key is consumed: Close closes the window and the rest move
    // through the list.
    if (m == moves::Move::Close)
        reject();
    else
        moveTo(m);
    return true;
}

} // namespace th
