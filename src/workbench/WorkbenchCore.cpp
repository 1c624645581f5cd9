/*
 * Keeps the open account list as a Recordset, follows its current account, and fills two grids
 * from it: the account's notes and its risk bands. List choices go through choose and reopen to
 * openList, which swaps the Recordset and links its currentChanged signal to followCurrent.
 * followCurrent reloads the grids only when the stored account number differs from the one last
 * loaded. Moves, finds and requeries run inside thenFollow, which raises m_holding so that the
 * reload waits for the whole step and then happens once. Field edits are written by writeFields
 * inside a Transaction.
 */
#include "workbench/WorkbenchCore.h"
#include "platform/db/ListMoves.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"
#include "workbench/Notes.h"
#include "workbench/Risk.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace th {

// The notes grid has three columns; the risk grid has one titled row per risk band.
WorkbenchCore::WorkbenchCore(Session& session, QObject* parent)
    : QObject(parent), m_s(session),
      m_notes(new ResultModel(
          {QStringLiteral("Date"), QStringLiteral("Code"), QStringLiteral("Note")}, this)),
      m_risk(new ResultModel(risk::headers(), this)) {
    m_notes->setFormatter(0, &format::noteStampOf);
    m_risk->setRowTitles(risk::bands());
    // With one empty row per band, the band titles show before any account is loaded; RefreshRisk
    // goes back to this shape whenever there is no account.
    m_risk->setRows(std::vector<QVariantList>(risk::bands().size()));
}

WorkbenchCore::~WorkbenchCore() = default;

// Throws a DbError instead of returning an empty reference, so callers that catch DbError show the
// message to the user.
Connection& WorkbenchCore::connection() const {
    if (!m_s.connection)
        throw DbError(QStringLiteral("There is no connection to the database."));
    return *m_s.connection;
}

// ---------------------------------------------------------------- the account list

void WorkbenchCore::OpenTable() {
    // Nothing here catches a DbError, so a failure to connect or to read the full list reaches the
    // caller with the panel unchanged.
    m_s.DBConnection = m_s.GetConnectionString();
    m_s.OpenConnection();
    openList(AccountLists::localAll());
    m_panel = lists::All;
    emit panelChanged(m_panel);
}

void WorkbenchCore::openList(const AccountList& list) {
    // opened before the open list is closed: a list that cannot be read
    // leaves the one that was open
    auto rs = std::make_unique<Recordset>(connection(), list.query, LockType::Optimistic);
    // Destroying the old Recordset closes it before the new one takes its place, and processEvents
    // gives queued events a turn in between.
    if (m_rs) {
        m_rs.reset(); // CloseTable
        QCoreApplication::processEvents();
    }
    m_rs = std::move(rs);
    m_list = list;
    // Only the new Recordset is connected; the old one's connections went away with it when it was
    // destroyed.
    connect(m_rs.get(), &Recordset::currentChanged, this, [this] {
        followCurrent();
        emit accountChanged();
    });
}

void WorkbenchCore::followCurrent() {
    // m_holding is raised by thenFollow while a step is still running.
    if (m_holding)
        return; // the step in progress loads once it is done
    // A row with the same stored account number, or only typed changes to it, causes no reload,
    // because account() reads the stored number.
    if (!m_hasLoaded || account() != m_loaded)
        LoadAllData();
}

// Calls can nest, and only the outermost one clears m_holding and loads. When a step throws, the
// outer call still catches up with the list before rethrowing. Passing reload as true reloads even
// when the account has not changed.
void WorkbenchCore::thenFollow(const std::function<void()>& step, bool reload) {
    const bool outer = !m_holding;
    m_holding = true;
    try {
        step();
    } catch (...) {
        if (outer) {
            m_holding = false;
            followCurrent(); // the list may have moved before the failure
        }
        throw;
    }
    if (!outer)
        return;
    m_holding = false;
    if (reload)
        LoadAllData();
    else
        followCurrent();
}

AccountLists WorkbenchCore::choices() const {
    return AccountLists(m_s.dialect());
}

// Writes any pending edit first; if that write fails, the typing is dropped so the requery that
// follows can go ahead.
void WorkbenchCore::writeBeforeRequery() {
    if (!writePending() && m_rs->editMode() != Recordset::EditMode::None)
        m_rs->cancelUpdate();
}

void WorkbenchCore::reopen(const AccountList& list, const QString& panel) {
    // the account left behind keeps what was typed into its fields; when
    // that cannot be written, the typing stays and so does the list
    if (!writePending() && m_rs->editMode() != Recordset::EditMode::None)
        return;
    // nothing may act on the account shown while the list is being replaced
    const QScopedValueRollback<bool> hold(m_reopening, true);
    // Only a lost connection is handled here. Any other DbError goes to the caller and leaves
    // m_panel as it was.
    try {
        openList(list);
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::ConnectionLost)
            throw;
        prompt().message(e.message()); // the list that was open stays
        return;
    }
    // The panel is named only after the new list has opened.
    m_panel = panel;
    emit panelChanged(m_panel);
    QCoreApplication::processEvents();
    emit listReplaced();
    followCurrent(); // also when the new list is empty
    // On an empty list this can throw NoCurrentRow, with the new list and panel already in place;
    // the callers treat that kind as an empty list.
    m_rs->moveFirst();
}

void WorkbenchCore::ReturnToAll() {
    // Without a connection this does nothing. An empty full list shows no message, so the method
    // never calls itself again.
    if (!m_s.connection)
        return;
    try {
        reopen(AccountLists::localAll(), lists::All);
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::NoCurrentRow) // no account at all: nothing to show
            prompt().message(e.message());
    }
}

void WorkbenchCore::SetFilter(const QString& choice, const QString& keyword) {
    if (!m_s.connection)
        return;
    const AccountLists l = choices();
    std::optional<AccountList> q;
    // For example, choice "All" gives the full list whatever the keyword is, and a TimeZone
    // keyword with any other choice matches no branch and falls to "No filter".
    if (choice == lists::All)
        q = l.all();
    else if (choice == lists::AllButQxcout03 || keyword == keywords::Filter)
        q = l.portfolio(choice);
    else if (keyword == keywords::Collector)
        q = l.collector(choice);
    if (!q) { // a keyword that names no list: nothing to filter on
        prompt().message(QStringLiteral("No filter"));
        ReturnToAll();
        return;
    }
    choose(*q, choice, QStringLiteral("No filter"));
}

// With a null whenEmpty, an empty list stays open under its panel name. With a text, that text is
// shown and the full list comes back. Any other DbError is shown and also brings back the full
// list.
void WorkbenchCore::choose(const AccountList& list, const QString& panel,
                           const QString& whenEmpty) {
    try {
        reopen(list, panel);
    } catch (const DbError& e) {
        const bool empty = e.kind() == DbError::Kind::NoCurrentRow;
        if (empty && whenEmpty.isNull())
            return; // no account at all: the empty list, named
        prompt().message(empty ? whenEmpty : e.message());
        ReturnToAll();
    }
}

void WorkbenchCore::NumericSort() {
    if (m_s.connection)
        choose(choices().numericSort(), lists::NumericSort);
}

void WorkbenchCore::AlphaSort() {
    if (m_s.connection)
        choose(choices().alphaSort(), lists::AlphaSort);
}

void WorkbenchCore::HighToLowBalance() {
    if (m_s.connection)
        choose(choices().highToLowBalance(), lists::HighToLowBalance);
}

// OldestDate is the only sort that passes a message, so an empty result returns to the full list
// instead of staying open.
void WorkbenchCore::OldestDate() {
    if (m_s.connection)
        choose(choices().oldestDate(), lists::OldestDate,
               QStringLiteral("No records match this filter"));
}

void WorkbenchCore::TimeZoneFilter(const QString& zone) {
    if (!m_s.connection)
        return;
    const std::optional<AccountList> q = choices().timeZone(zone);
    // A zone that names no list is ignored without any message.
    if (!q)
        return;
    try {
        reopen(*q, zone);
    } catch (const DbError&) {
        prompt().message(QStringLiteral("Records with ") + zone +
                             QStringLiteral(" time zone not found!"),
                         QString(), Prompt::Icon::Information);
        ReturnToAll();
    }
}

// The Company, Account, Balance and OldestNote keywords ignore value, and a keyword that matches
// none of the branches does nothing.
void WorkbenchCore::ApplyChoice(const QString& keyword, const QString& value) {
    if (keyword == keywords::Filter || keyword == keywords::Collector)
        SetFilter(value, keyword);
    else if (keyword == keywords::TimeZone)
        TimeZoneFilter(value);
    else if (keyword == keywords::Company)
        AlphaSort();
    else if (keyword == keywords::Account)
        NumericSort();
    else if (keyword == keywords::Balance)
        HighToLowBalance();
    else if (keyword == keywords::OldestNote)
        OldestDate();
}

// ---------------------------------------------------------------- the current account

std::optional<qlonglong> WorkbenchCore::account() const {
    if (!m_rs || !m_rs->hasCurrent())
        return std::nullopt;
    try {
        // the number as stored, not a new one being typed over it; a new row has none yet
        bool ok = false;
        // For example, on a new row the stored value does not convert, ok stays false, and the
        // result is no account.
        const qlonglong n = m_rs->storedValue(columnOf(Field::Account)).toLongLong(&ok);
        return ok ? std::optional<qlonglong>(n) : std::nullopt;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

QString WorkbenchCore::accountText() const {
    const std::optional<qlonglong> n = account();
    return n ? QString::number(*n) : QString();
}

QString WorkbenchCore::text(Field f) const {
    if (!m_rs || !m_rs->hasCurrent())
        return {};
    try {
        // Unlike account(), this reads the current value, so text typed into the field shows here.
        return format::display(m_rs->value(columnOf(f)));
    } catch (const DbError&) {
        return {};
    }
}

std::optional<QStringList> WorkbenchCore::editTexts() {
    if (!m_rs || !m_rs->hasCurrent())
        return std::nullopt;
    try {
        // Each text goes into the slot given by index(f.field), so the order of the list follows
        // the Field numbering and not the order of accountFields().
        QStringList texts(int(accountFields().size()));
        for (const FieldSpec& f : accountFields())
            texts[index(f.field)] = format::display(m_rs->value(columnOf(f.field)));
        return texts;
    } catch (const DbError& e) {
        prompt().message(e.message());
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- moving

void WorkbenchCore::onList(const std::function<void()>& step, bool reload) {
    if (!m_rs)
        return;
    try {
        thenFollow(step, reload);
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
}

void WorkbenchCore::move(void (*step)(Recordset&)) {
    // While a record is being edited, the move is refused with a beep and the list does not move.
    if (m_rs && !refusedWhileEditing())
        onList([&] { step(*m_rs); }, true); // every move reloads, once
}

void WorkbenchCore::first() {
    // Lambdas that capture nothing convert to the plain function pointer that move takes.
    move([](Recordset& rs) { rs.moveFirst(); });
}

void WorkbenchCore::last() {
    move([](Recordset& rs) { rs.moveLast(); });
}

void WorkbenchCore::previous() {
    move(&moves::previous);
}

void WorkbenchCore::next() {
    move(&moves::next);
}

// ---------------------------------------------------------------- the editing state

bool WorkbenchCore::refusedWhileEditing() const {
    if (!m_editing)
        return false;
    prompt().beep(); // Save or Cancel first
    return true;
}

// Returns true when the edit may end: after a successful write, or after a Conflict, whose message
// is shown. Any other failure returns false so the typed values stay.
bool WorkbenchCore::save() {
    if (!m_rs)
        return true;
    try {
        m_rs->update();
    } catch (const DbError& e) {
        prompt().message(e.message());
        return e.kind() == DbError::Kind::Conflict; // other failures keep the typing
    }
    return true;
}

void WorkbenchCore::cancelEdit() {
    if (m_rs && m_rs->editMode() != Recordset::EditMode::None)
        m_rs->cancelUpdate();
}

// Returns true when there is nothing to write or the write succeeded; on false the message has
// already been shown.
bool WorkbenchCore::writePending() {
    if (!m_rs || m_rs->editMode() == Recordset::EditMode::None)
        return true;
    try {
        m_rs->update();
        return true;
    } catch (const DbError& e) {
        prompt().message(e.message());
        return false;
    }
}

// ---------------------------------------------------------------- the account's data

void WorkbenchCore::LoadAllData() {
    // Both loads record the account through loaded(), so a later followCurrent for the same
    // account does nothing.
    emit accountLoading();
    LoadNotes();
    RefreshRisk();
}

void WorkbenchCore::loaded(const std::optional<qlonglong>& account) {
    m_loaded = account;
    m_hasLoaded = true;
}

void WorkbenchCore::LoadNotes() {
    const std::optional<qlonglong> acc = account();
    loaded(acc);
    std::vector<QVariantList> rows;
    // With no account or no connection the grid is emptied, and a failed read empties it without
    // any message.
    if (acc && m_s.connection) {
        try {
            rows = notes::ofAccount(*m_s.connection, *acc).rows;
        } catch (const DbError&) {
            rows.clear(); // the grid stays empty
        }
    }
    m_notes->setRows(std::move(rows));
}

void WorkbenchCore::RefreshRisk() {
    const std::optional<qlonglong> acc = account();
    loaded(acc);
    // With no account, the grid goes back to one blank row per band.
    m_risk->setRows(acc && m_s.connection ? risk::ofAccount(*m_s.connection, *acc)
                                          : std::vector<QVariantList>(risk::bands().size()));
}

// ---------------------------------------------------------------- notes

void WorkbenchCore::AddNoteToGrid(const QString& code, const QString& typed) {
    // Both the code and the note text must be non-empty; the message names the current account, or
    // no number when there is none.
    if (code.isEmpty() || typed.isEmpty()) {
        prompt().message(QStringLiteral("Sorry, you didn't enter Notes for ") + accountText() +
                             QStringLiteral(" Account!"),
                         QStringLiteral("No Notes entered"), Prompt::Icon::Critical);
        return;
    }
    const std::optional<qlonglong> acc = account();
    if (!acc || !m_s.connection) {
        prompt().message(
            QStringLiteral("There is no account to add a note to: the note was not saved."),
            QStringLiteral("Add Note"), Prompt::Icon::Critical);
        return;
    }
    try {
        // The note carries the session's user name and the time from clock().now(); both grids are
        // reloaded only once it has been saved.
        notes::add(*m_s.connection, *acc, m_s.userName, code, typed, clock().now());
    } catch (const DbError& e) {
        prompt().message(e.message(), QStringLiteral("Add Note"), Prompt::Icon::Critical);
        return; // the grid stays as it was
    }
    LoadNotes();
    RefreshRisk();
}

// ---------------------------------------------------------------- search

void WorkbenchCore::SearchAccount(const QString& typed) {
    // Surrounding spaces are dropped, and an empty entry is ignored without any message.
    const QString number = typed.trimmed();
    if (number.isEmpty())
        return;
    if (!search::isNumber(number)) {
        prompt().message(QStringLiteral("Account search number must be numeric!"));
        return;
    }
    FindAccount(number);
}

bool WorkbenchCore::find(const QString& column, const QString& text) {
    // The typed text is converted to the column's type; text that does not convert becomes null
    // and is treated as not found without a search.
    const QVariant value = search::value(m_rs->fieldType(m_rs->fieldIndex(column)), text);
    return !value.isNull() && m_rs->find(column, value); // nothing equals null
}

// firstRowBefore decides whether the list returns to its first row before or after the message. On
// an empty list it does not move at all.
void WorkbenchCore::notFound(const QString& message, bool firstRowBefore) {
    const auto first = [this] {
        if (m_rs->recordCount() > 0)
            m_rs->moveFirst();
    };
    if (firstRowBefore)
        first();
    prompt().message(message);
    if (!firstRowBefore)
        first();
}

void WorkbenchCore::FindAccount(const QString& number) {
    onList([&] {
        if (!find(QStringLiteral("Account"), number))
            notFound(QStringLiteral("Account ") + number + QStringLiteral(" not found!"), true);
    });
}

void WorkbenchCore::FindCompany(const QString& company) {
    FindOthers(QStringLiteral("Company"), company);
}

void WorkbenchCore::FindOthers(const QString& column, const QString& value) {
    onList([&] {
        if (!find(column, value))
            notFound(u'\'' + value + QStringLiteral("' not found!"), false);
    });
}

void WorkbenchCore::FindAddress(const QString& street) {
    onList([&] {
        bool found = false;
        {
            // the fields show the row found, not the end of the list between the two finds
            const QSignalBlocker quiet(m_rs.get());
            found = find(QStringLiteral("ADDRESS1"), street);
        }
        if (found)
            m_rs->setAbsolutePosition(m_rs->absolutePosition()); // shows it
        else if (!find(QStringLiteral("ADDRESS2"), street))
            notFound(u'\'' + street + QStringLiteral("' not found!"), false);
    });
}

// ---------------------------------------------------------------- edits

void WorkbenchCore::writeFields(const std::vector<std::pair<Field, QString>>& values) {
    // Throws NoCurrentRow when there is no row to change.
    if (!m_rs || !m_rs->hasCurrent())
        throw DbError(QStringLiteral("There is no account to change."),
                      DbError::Kind::NoCurrentRow);
    for (const auto& [field, text] : values) {
        // a text as the field shows the value is no change (an empty box over a null)
        const int i = m_rs->fieldIndex(columnOf(field));
        // For example, an empty box over a null field displays as "" on both sides, so nothing is
        // set for it.
        if (format::display(m_rs->value(i)) != text)
            m_rs->setValue(i, format::fromDisplay(text, m_rs->fieldType(i)));
    }
    // commit is reached only after update succeeds.
    Transaction t(connection());
    m_rs->update();
    t.commit();
}

bool WorkbenchCore::Update_Record(const QStringList& editFields) {
    if (!m_rs)
        return false;
    std::vector<std::pair<Field, QString>> values;
    // With Start at index k, entries 0 through k are written in upper case, entries between Start
    // and Balance are skipped, and Balance is written as typed.
    for (int i = 0; i <= index(Field::Start) && i < editFields.size(); ++i)
        values.emplace_back(Field(i), editFields[i].toUpper());
    if (editFields.size() > index(Field::Balance))
        values.emplace_back(Field::Balance, editFields[index(Field::Balance)]);
    try {
        writeFields(values);
        m_rs->refreshCurrent();
    } catch (const DbError& e) {
        prompt().message(e.message());
        prompt().message(QStringLiteral("The account was not saved: %1").arg(e.message()));
        // After a failure the typing is discarded and false is returned.
        cancelEdit();
        return false;
    }
    return true;
}

// A pending edit is written first, or dropped if it cannot be written. Without an open list, only
// the grids are reloaded.
void WorkbenchCore::showAccount(qlonglong number, bool orLast) {
    writeBeforeRequery();
    if (!m_rs) {
        LoadAllData();
        return;
    }
    try {
        thenFollow(
            [&] {
                m_rs->requery(); // a list that cannot be read again stays as it was
                if (!m_rs->isEmpty()) {
                    try {
                        m_rs->setBookmark(QVariant(number));
                    } catch (const DbError&) {
                        // When the number is not in the list again, orLast picks the last row and
                        // otherwise the first.
                        orLast ? m_rs->moveLast() : m_rs->moveFirst();
                    }
                }
            },
            true);
    } catch (const DbError& e) {
        prompt().message(e.message()); // the fields and what belongs to them stay together
    }
}

} // namespace th
