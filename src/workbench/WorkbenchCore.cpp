#include "workbench/WorkbenchCore.h"
#include "admin/AccountAdmin.h"
#include "platform/db/ListMoves.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"
#include "recalls/Recalls.h"
#include "workbench/Notes.h"

#include <QCoreApplication>
#include <QSignalBlocker>

#include <functional>

namespace th {

namespace {

const QString Restricted = QStringLiteral("Cash Restricted");

// The risk tables, one panel row each.
const char* const RiskTables[] = {"RiskHundredThous", "RiskFiftyThous", "RiskTenThous",
                                  "RiskOneThous"};
const char* const RiskBands[] = {"100,000", "50,000", "10,000", "1,000"};
const char* const RiskHeaders[] = {"Total", "0-30", "31-60", "61-90", "91-120", "120+", "91+ %"};

QStringList texts(const char* const* items, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::fromLatin1(items[i]);
    return out;
}

// The flag is set for the life of the object and restored after.
class Busy {
public:
    explicit Busy(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Busy() { m_flag = m_was; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

} // namespace

WorkbenchCore::WorkbenchCore(Session& session, QObject* parent)
    : QObject(parent), m_s(session),
      m_notes(new ResultModel(
          {QStringLiteral("Date"), QStringLiteral("Code"), QStringLiteral("Note")}, this)),
      m_risk(new ResultModel(texts(RiskHeaders, 7), this)) {
    m_notes->setFormatter(0, &format::noteStampOf);
    m_risk->setRowTitles(texts(RiskBands, 4));
    m_risk->setRows(std::vector<QVariantList>(4));
}

WorkbenchCore::~WorkbenchCore() = default;

Connection& WorkbenchCore::connection() const {
    if (!m_s.connection)
        throw DbError(QStringLiteral("There is no connection to the database."));
    return *m_s.connection;
}

// ---------------------------------------------------------------- the account list

void WorkbenchCore::OpenTable() {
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
    if (m_rs) {
        m_rs.reset(); // CloseTable
        QCoreApplication::processEvents();
    }
    m_rs = std::move(rs);
    m_list = list;
    m_keyBeforeEdit = storedAccount();
    connect(m_rs.get(), &Recordset::currentChanged, this, [this] {
        // a row is shown afresh: no typing over it yet, its key is the stored one
        m_keyBeforeEdit = storedAccount();
        followCurrent();
        emit accountChanged();
    });
}

std::optional<qlonglong> WorkbenchCore::storedAccount() const {
    if (!m_rs || !m_rs->hasCurrent())
        return std::nullopt;
    switch (m_rs->editMode()) {
    case Recordset::EditMode::Add:
        return std::nullopt; // not stored yet
    case Recordset::EditMode::Edit:
        return m_keyBeforeEdit; // the row's value is what is being typed
    case Recordset::EditMode::None:
        break;
    }
    try {
        bool ok = false;
        const qlonglong n = m_rs->value(columnOf(Field::Account)).toLongLong(&ok);
        return ok ? std::optional<qlonglong>(n) : std::nullopt;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

void WorkbenchCore::followCurrent() {
    if (m_holding)
        return; // the step in progress loads once it is done
    if (!m_hasLoaded || storedAccount() != m_loaded)
        LoadAllData();
}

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

void WorkbenchCore::writeBeforeRequery() {
    if (!m_rs || m_rs->editMode() == Recordset::EditMode::None)
        return;
    try {
        m_rs->update();
    } catch (const DbError& e) {
        prompt().message(e.message());
        if (m_rs->editMode() != Recordset::EditMode::None)
            m_rs->cancelUpdate();
    }
}

void WorkbenchCore::reopen(const AccountList& list, const QString& panel) {
    // the account left behind keeps what was typed into its fields; when
    // that cannot be written, the typing stays and so does the list
    if (m_rs && m_rs->editMode() != Recordset::EditMode::None) {
        try {
            m_rs->update();
        } catch (const DbError& e) {
            prompt().message(e.message());
            if (m_rs->editMode() != Recordset::EditMode::None)
                return;
        }
    }
    // no reminder may run while the list is being replaced
    const Busy hold(m_tickBusy);
    try {
        openList(list);
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::ConnectionLost)
            throw;
        prompt().message(e.message()); // the list that was open stays
        return;
    }
    m_panel = panel;
    emit panelChanged(m_panel);
    QCoreApplication::processEvents();
    emit listReplaced();
    followCurrent(); // also when the new list is empty
    m_rs->moveFirst();
}

void WorkbenchCore::ReturnToAll() {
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
    try {
        reopen(*q, choice);
    } catch (const DbError& e) {
        prompt().message(e.kind() == DbError::Kind::NoCurrentRow ? QStringLiteral("No filter")
                                                                 : e.message());
        ReturnToAll();
    }
}

void WorkbenchCore::sort(const AccountList& list, const QString& panel) {
    try {
        reopen(list, panel);
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::NoCurrentRow)
            return; // no account at all: the empty list, named
        prompt().message(e.message());
        ReturnToAll();
    }
}

void WorkbenchCore::NumericSort() {
    if (m_s.connection)
        sort(choices().numericSort(), lists::NumericSort);
}

void WorkbenchCore::AlphaSort() {
    if (m_s.connection)
        sort(choices().alphaSort(), lists::AlphaSort);
}

void WorkbenchCore::HighToLowBalance() {
    if (m_s.connection)
        sort(choices().highToLowBalance(), lists::HighToLowBalance);
}

void WorkbenchCore::OldestDate() {
    if (!m_s.connection)
        return;
    try {
        reopen(choices().oldestDate(), lists::OldestDate);
    } catch (const DbError& e) {
        prompt().message(e.kind() == DbError::Kind::NoCurrentRow
                             ? QStringLiteral("No records match this filter")
                             : e.message());
        ReturnToAll();
    }
}

void WorkbenchCore::TimeZoneFilter(const QString& zone) {
    if (!m_s.connection)
        return;
    const std::optional<AccountList> q = choices().timeZone(zone);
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
    return storedAccount();
}

QString WorkbenchCore::accountText() const {
    // the stored number, not a new one being typed over it
    const std::optional<qlonglong> n = storedAccount();
    return n ? QString::number(*n) : QString();
}

QString WorkbenchCore::text(Field f) const {
    if (!m_rs || !m_rs->hasCurrent())
        return {};
    try {
        return format::display(m_rs->value(columnOf(f)));
    } catch (const DbError&) {
        return {};
    }
}

std::optional<QStringList> WorkbenchCore::editTexts() {
    if (!m_rs || !m_rs->hasCurrent())
        return std::nullopt;
    try {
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

void WorkbenchCore::move(void (*step)(Recordset&)) {
    if (!m_rs || refusedWhileEditing())
        return;
    try {
        thenFollow([&] { step(*m_rs); }, true); // every move reloads, once
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
}

void WorkbenchCore::first() {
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
    LoadRecallData();
    LoadNotes();
    RefreshRisk();
}

void WorkbenchCore::loaded(const std::optional<qlonglong>& account) {
    m_loaded = account;
    m_hasLoaded = true;
}

void WorkbenchCore::LoadRecallData() {
    {
        const Busy guard(m_tickBusy); // no reminder from the list that is being replaced
        QCoreApplication::processEvents();
    }
    const std::optional<qlonglong> acc = account();
    if (!m_s.connection) {
        m_recalls.reset(); // no other account's recalls are watched
        emit recallsChanged();
        return;
    }
    loaded(acc);
    try {
        m_recalls = std::make_unique<Recordset>(
            *m_s.connection,
            recalls::recallsOfDay(acc ? QVariant(*acc) : QVariant(), clock().today()),
            LockType::Optimistic);
    } catch (const DbError& e) {
        // an account's recalls never stand for another's
        if (m_recalls && m_recallsOf != acc)
            m_recalls.reset();
        prompt().message(e.message());
        emit recallsChanged();
        return;
    }
    m_recallsOf = acc;
    emit recallsChanged();
}

QString WorkbenchCore::recallPanel() const {
    // a dismissed recall of the day reminds no more, so it is not counted
    return recalls::panelText(m_recalls ? recalls::stillToRemind(*m_recalls) : 0);
}

void WorkbenchCore::LoadNotes() {
    const std::optional<qlonglong> acc = account();
    loaded(acc);
    std::vector<QVariantList> rows;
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
    // every row is emptied first; a band without a row for the account stays empty
    std::vector<QVariantList> rows(4);
    const std::optional<qlonglong> acc = account();
    loaded(acc);
    static const QStringList statements = [] {
        QStringList s;
        for (const char* table : RiskTables)
            s << QStringLiteral("SELECT TotalBalance, [0-30], [31-60], [61-90], [91-120], [120+], "
                                "[91+Percent] FROM %1 WHERE AccountNumber = ?")
                     .arg(QString::fromLatin1(table));
        return s;
    }();
    for (int r = 0; r < 4 && acc && m_s.connection; ++r) {
        try {
            ResultSet rs = m_s.connection->query(statements[r], {*acc});
            if (!rs.rows.empty())
                rows[r] = std::move(rs.rows.front());
        } catch (const DbError&) {
            // a missing table or a failed query leaves the row empty
        }
    }
    m_risk->setRows(std::move(rows));
}

// ---------------------------------------------------------------- notes

void WorkbenchCore::AddNoteToGrid(const QString& code, const QString& typed) {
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
        notes::add(*m_s.connection, *acc, m_s.userName, code, typed, clock().now());
    } catch (const DbError& e) {
        prompt().message(e.message(), QStringLiteral("Add Note"), Prompt::Icon::Critical);
        return; // the grid stays as it was
    }
    LoadNotes();
    RefreshRisk();
}

// ---------------------------------------------------------------- recalls

void WorkbenchCore::SaveRecallData(const QDate& day, const QString& timeText) {
    const std::optional<qlonglong> acc = account();
    if (!acc || !m_s.connection) {
        prompt().message(QStringLiteral("There is no account to set a recall for."));
        return;
    }
    const recalls::RecallSlot slot{day, format::parseTime(timeText), m_s.userName, *acc};
    try {
        if (recalls::exists(*m_s.connection, slot)) {
            prompt().message(recalls::AlreadySet, QString(), Prompt::Icon::Information);
            return;
        }
        recalls::insert(*m_s.connection, slot);
    } catch (const DbError& e) {
        prompt().message(e.message());
        return;
    }
    prompt().message(recalls::setMessage(accountText(), slot, timeText));
    LoadRecallData();
}

int WorkbenchCore::dueRecall() const {
    if (m_tickBusy || !m_recalls || m_recalls->recordCount() == 0)
        return -1;
    return recalls::dueRecall(*m_recalls, clock().now().time());
}

bool WorkbenchCore::answerReminder(int due, const QString& choice) {
    Recordset* rs = m_recalls.get();
    if (!rs)
        return false;
    try {
        rs->setAbsolutePosition(due + 1);
        if (choice == keywords::Dismiss) {
            rs->setValue(QStringLiteral("Status"), recalls::Done);
            rs->update();
        } else {
            const recalls::Snooze s =
                recalls::snooze(rs->value(QStringLiteral("RecallDate")).toDate(),
                                recalls::timeOf(rs->value(QStringLiteral("RecallTime"))));
            prompt().message(s.report);
            prompt().message(s.newText);
            rs->setValue(QStringLiteral("RecallTime"), s.time);
            if (s.day != rs->value(QStringLiteral("RecallDate")).toDate())
                rs->setValue(QStringLiteral("RecallDate"), s.day);
            rs->update();
        }
    } catch (const DbError& e) {
        if (rs->editMode() != Recordset::EditMode::None)
            rs->cancelUpdate();
        prompt().message(e.message());
        return false;
    }
    emit recallsChanged();
    return true;
}

// ---------------------------------------------------------------- search

void WorkbenchCore::SearchAccount(const QString& typed) {
    const QString number = typed.trimmed();
    if (number.isEmpty())
        return;
    if (!search::isNumber(number)) {
        prompt().message(QStringLiteral("Account search number must be numeric!"));
        return;
    }
    FindAccount(number);
}

QVariant WorkbenchCore::searchValue(int column, const QString& text) const {
    switch (m_rs->fieldType(column)) {
    case ColumnType::Date: {
        // a date typed "mm/dd/yy"; an incomplete or impossible one matches nothing
        const QDate d = format::parseDate(text);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ColumnType::Integer:
        if (const auto n = search::accountNumber(text))
            return *n;
        return {};
    default:
        return text;
    }
}

bool WorkbenchCore::find(const QString& column, const QString& text) {
    const QVariant value = searchValue(m_rs->fieldIndex(column), text);
    return !value.isNull() && m_rs->find(column, value); // nothing equals null
}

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
    if (!m_rs)
        return;
    try {
        thenFollow([&] {
            if (!find(QStringLiteral("Account"), number))
                notFound(QStringLiteral("Account ") + number + QStringLiteral(" not found!"), true);
        });
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
}

void WorkbenchCore::FindCompany(const QString& company) {
    FindOthers(QStringLiteral("Company"), company);
}

void WorkbenchCore::FindOthers(const QString& column, const QString& value) {
    if (!m_rs)
        return;
    try {
        thenFollow([&] {
            if (!find(column, value))
                notFound(u'\'' + value + QStringLiteral("' not found!"), false);
        });
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
}

void WorkbenchCore::FindAddress(const QString& street) {
    if (!m_rs)
        return;
    try {
        thenFollow([&] {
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
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
}

// ---------------------------------------------------------------- edits

void WorkbenchCore::writeFields(const std::vector<std::pair<Field, QString>>& values) {
    if (!m_rs || !m_rs->hasCurrent())
        throw DbError(QStringLiteral("There is no account to change."),
                      DbError::Kind::NoCurrentRow);
    for (const auto& [field, text] : values) {
        // a text as the field shows the value is no change (an empty box over a null)
        const int i = m_rs->fieldIndex(columnOf(field));
        if (format::display(m_rs->value(i)) != text)
            m_rs->setValue(i, format::fromDisplay(text, m_rs->fieldType(i)));
    }
    Transaction t(connection());
    m_rs->update();
    t.commit();
}

bool WorkbenchCore::Update_Record(const QStringList& editFields) {
    if (!m_rs)
        return false;
    std::vector<std::pair<Field, QString>> values;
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
        cancelEdit();
        return false;
    }
    return true;
}

bool WorkbenchCore::restricted() const {
    return m_rs && m_rs->hasCurrent() &&
           m_rs->value(QStringLiteral("WatchStatus")).toString() == Restricted;
}

void WorkbenchCore::toggleRestriction(const QString& reason) {
    if (!m_rs || !m_rs->hasCurrent())
        return;
    try {
        const bool was = restricted();
        m_rs->setValue(QStringLiteral("WatchStatus"), was ? QStringLiteral(" ") : Restricted);
        m_rs->setValue(QStringLiteral("WatchReason"),
                       was || reason.isEmpty() ? QStringLiteral(" ") : reason);
        m_rs->update();
    } catch (const DbError& e) {
        prompt().message(e.message());
        cancelEdit();
    }
}

void WorkbenchCore::deleteAccount() {
    if (!m_rs || !m_rs->hasCurrent())
        return;
    try {
        thenFollow(
            [&] {
                // only the account row: its notes, recalls and contacts stay
                m_rs->deleteCurrent();
                if (!m_rs->isEmpty())
                    m_rs->moveFirst();
            },
            true);
        prompt().message(QStringLiteral("Deleted"));
    } catch (const DbError& e) {
        prompt().message(e.message());
        // back to every account, as the filter "ALL" does
        m_listKeyword = keywords::Filter;
        SetFilter(lists::All, keywords::Filter);
        followCurrent();
    }
}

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
                        orLast ? m_rs->moveLast() : m_rs->moveFirst();
                    }
                }
            },
            true);
    } catch (const DbError& e) {
        prompt().message(e.message()); // the fields and what belongs to them stay together
    }
}

void WorkbenchCore::assignCollector(const QString& collector, qlonglong number) {
    writeBeforeRequery();
    try {
        admin::assignCollector(connection(), collector, number);
    } catch (const DbError& e) {
        prompt().message(e.message()); // nothing was assigned: the account stays as shown
        return;
    }
    showAccount(number, false);
}

} // namespace th
