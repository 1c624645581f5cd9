// The workbench's filters, sort orders and search.

#include "workbench/WorkbenchLists.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "workbench/AccountLists.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/frmChangeCollector.h"
#include "workbench/frmChoosePortfolio.h"
#include "workbench/frmCollectorFilter.h"
#include "workbench/frmFilters.h"
#include "workbench/frmSearchBy.h"
#include "workbench/frmSearchEntry.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QTimer>

namespace th {

namespace {

// The collectors a chooser offers; a failure is shown and leaves the list empty.
QStringList collectorChoices(TALLYHAWK& w) {
    // Without a connection the chooser simply gets an empty list; the kind of AccountLists is
    // picked by the negation of UseMicrosoftAccess, the same way choices() picks it below.
    Session& s = w.session();
    if (!s.connection)
        return {};
    try {
        return AccountLists(!s.UseMicrosoftAccess).collectors(*s.connection);
    } catch (const DbError& e) {
        prompt().message(e.message());
        return {};
    }
}

// Stops a timer for the life of the object and starts it again if it ran.
class TimerHold {
public:
    // m_ran records whether the timer was running when the hold began, so the destructor restarts
    // only a timer it stopped; a null timer gives false and is never touched.
    explicit TimerHold(QTimer* t) : m_t(t), m_ran(t && t->isActive()) {
        if (m_ran)
            m_t->stop();
    }
    ~TimerHold() {
        if (m_ran)
            m_t->start();
    }
    // Copying is forbidden so that exactly one object owns the restart and the timer is started at
    // most once per hold.
    TimerHold(const TimerHold&) = delete;
    TimerHold& operator=(const TimerHold&) = delete;

private:
    QTimer* m_t;
    bool m_ran;
};

// The collector filter window; true when a collector was chosen.
bool chooseCollector(TALLYHAWK& w) {
    // Callers read the chosen collector from the exchange's first value afterwards, as
    // mnuChangeCollector does with x.value[0].
    frmCollectorFilter f(w.session().exchange, collectorChoices(w), &w);
    return f.exec() == QDialog::Accepted;
}

} // namespace

// ---------------------------------------------------------------- commands

void TALLYHAWK::mnuFilter_Click() {
    if (refusedWhileEditing())
        return;
    Exchange& x = session().exchange;
    int outcome = QDialog::Rejected;
    // The filter window is opened again each time it closes with ShowTimeZones; the collector list
    // is fetched only while the exchange keyword is KeyCollector.
    do {
        // the keyword left by "Change Collector" opens the collector list at once
        const QStringList collectors =
            x.status == lists::KeyCollector ? collectorChoices(*this) : QStringList();
        frmFilters f(x, collectors, this);
        outcome = f.exec();
    } while (outcome == frmFilters::ShowTimeZones);
    // ShowCollectorFilter hands over to the collector chooser, whose acceptance decides; any other
    // outcome counts only when it is Accepted.
    const bool chosen = outcome == frmFilters::ShowCollectorFilter ? chooseCollector(*this)
                                                                   : outcome == QDialog::Accepted;
    if (chosen)
        WorkbenchLists(*this).ApplyChoice();
    // The keyword is cleared on every path, so the collector list is no longer offered at once
    // when "&Filter" opens next.
    x.status.clear();
}

void TALLYHAWK::mnuChangeCollector_Click() {
    if (refusedWhileEditing())
        return;
    Exchange& x = session().exchange;
    // The status is cleared before the window opens, so only that window setting KeyCollector lets
    // the change go on.
    x.status.clear();
    {
        frmChangeCollector f(x, this);
        f.exec();
    }
    if (x.status != lists::KeyCollector)
        return;
    if (!chooseCollector(*this)) {
        x.status.clear(); // no collector chosen: nothing changes
        return;
    }
    // the keyword stays "collector": "&Filter" then offers the collectors at once
    WorkbenchLists(*this).SetFilter(x.value[0]);
}

void TALLYHAWK::mniPortfolio_Click() {
    if (refusedWhileEditing())
        return;
    Exchange& x = session().exchange;
    // SetFilter reads the exchange status as its keyword, so it is set to KeyFilter first to send
    // the choice to the portfolio branch.
    x.status = lists::KeyFilter;
    QString choice;
    {
        frmChoosePortfolio f(session().DBConnection, this);
        f.exec();
        choice = f.choice();
    }
    if (!choice.isEmpty()) {
        x.value[0] = choice;
        WorkbenchLists(*this).SetFilter(choice);
    }
    x.status.clear();
}

void TALLYHAWK::cmdSearch_Click() {
    if (refusedWhileEditing())
        return;
    {
        frmSearchBy f(session().exchange, this);
        f.exec();
    }
    // An empty status means the search-by window was left without choosing a kind.
    if (!session().exchange.status.isEmpty())
        WorkbenchLists(*this).StartToSearch();
}

// ---------------------------------------------------------------- list choices

WorkbenchLists::WorkbenchLists(TALLYHAWK& w) : m_w(w) {}

AccountLists WorkbenchLists::choices() const {
    const Session& s = m_w.session();
    return AccountLists(!s.UseMicrosoftAccess);
}

void WorkbenchLists::reopen(const AccountList& list, const QString& panel) {
    // the account left behind keeps what was typed into its fields; when
    // that cannot be written, the typing stays and so does the list
    if (Recordset* rs = m_w.adoPrimaryRS(); rs && rs->editMode() != Recordset::EditMode::None) {
        try {
            rs->update();
        } catch (const DbError& e) {
            prompt().message(e.message());
            if (rs->editMode() != Recordset::EditMode::None)
                return;
        }
    }
    // The hold stops the timer while the list is replaced and restarts it on every exit from
    // reopen, including a thrown error.
    const TimerHold hold(m_w.Timer1);
    try {
        m_w.OpenAccountList(list); // the list that was open stays when this fails
    } catch (const DbError& e) {
        // Only a lost connection is shown here; every other error goes to the caller, which
        // decides between a message, an empty list or ReturnToAll.
        if (e.kind() != DbError::Kind::ConnectionLost)
            throw;
        prompt().message(e.message());
        return;
    }
    m_w.setFilterPanel(panel);
    QCoreApplication::processEvents();
    m_w.FillBoxes();
    // On an empty list this move throws NoCurrentRow after the panel is already named; the callers
    // read that error as an empty list.
    m_w.adoPrimaryRS()->moveFirst();
}

void WorkbenchLists::ReturnToAll() {
    if (!m_w.session().connection)
        return;
    try {
        // This uses localAll rather than choices().all(), and failures are not passed on to any
        // further fallback, so ReturnToAll never calls itself.
        reopen(AccountLists::localAll(), lists::All);
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::NoCurrentRow) // no account at all: nothing to show
            prompt().message(e.message());
    }
}

// "ALL" wins whatever the keyword; otherwise AllButQxcout03 or the KeyFilter keyword picks a
// portfolio, and KeyCollector picks a collector. An empty keyword with any other choice leaves q
// empty, so "No filter" is shown and every account is listed again.
void WorkbenchLists::SetFilter(const QString& choice) {
    if (!m_w.session().connection)
        return;
    const QString keyword = m_w.session().exchange.status;
    const AccountLists l = choices();
    std::optional<AccountList> q;
    if (choice == lists::All)
        q = l.all();
    else if (choice == lists::AllButQxcout03 || keyword == lists::KeyFilter)
        q = l.portfolio(choice);
    else if (keyword == lists::KeyCollector)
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

// Shared by the three sorts: an empty result keeps the empty, named list, while any other error is
// shown and every account is listed again.
void WorkbenchLists::sort(const AccountList& list, const QString& panel) {
    try {
        reopen(list, panel);
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::NoCurrentRow)
            return; // no account at all: the empty list, named
        prompt().message(e.message());
        ReturnToAll();
    }
}

void WorkbenchLists::NumericSort() {
    if (m_w.session().connection)
        sort(choices().numericSort(), lists::NumericSort);
}

void WorkbenchLists::AlphaSort() {
    if (m_w.session().connection)
        sort(choices().alphaSort(), lists::AlphaSort);
}

void WorkbenchLists::HighToLowBalance() {
    if (m_w.session().connection)
        sort(choices().highToLowBalance(), lists::HighToLowBalance);
}

// Unlike the sorts, an empty result here is reported with its own message and followed by a return
// to every account.
void WorkbenchLists::OldestDate() {
    if (!m_w.session().connection)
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

void WorkbenchLists::TimeZoneFilter(const QString& zone) {
    if (!m_w.session().connection)
        return;
    // A zone that gives no list leaves the current list and panel untouched, with no message.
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

void WorkbenchLists::ApplyChoice() {
    const Exchange& x = m_w.session().exchange;
    const QString keyword = x.status;
    // The exchange keyword picks the list, and only filters and time zones use the exchange value;
    // an unknown keyword changes nothing.
    if (keyword == lists::KeyFilter || keyword == lists::KeyCollector)
        SetFilter(x.value[0]);
    else if (keyword == lists::KeyTimeZone)
        TimeZoneFilter(x.value[0]);
    else if (keyword == lists::KeyCompany)
        AlphaSort();
    else if (keyword == lists::KeyAccount)
        NumericSort();
    else if (keyword == lists::KeyBalance)
        HighToLowBalance();
    else if (keyword == lists::KeyOldestNote)
        OldestDate();
}

// ---------------------------------------------------------------- search

void WorkbenchLists::StartToSearch() {
    const QString keyword = m_w.session().exchange.status;
    const SearchKind* kind = searchKindOf(keyword);
    // A kind is used only when its own name matches the keyword exactly; otherwise the search
    // stops without a message.
    if (!kind || keyword != kind->kind)
        return;
    if (kind->column == u"Account")
        SearchAccounts();
    else if (kind->column == u"Company")
        SearchCompany();
    else
        SearchOthers(kind->column);
}

bool WorkbenchLists::enter(const QString& kindKeyword) {
    Exchange& x = m_w.session().exchange;
    const SearchKind* kind = searchKindOf(kindKeyword);
    // Clearing first means any text found after the window closes was typed in this entry. It
    // counts only when it is not blank and the window left the kind's keyword as status.
    x.value[0].clear(); // a cancelled entry leaves no value behind
    if (!kind)
        return false;
    frmSearchEntry f(x, *kind, &m_w);
    f.exec();
    return !x.value[0].trimmed().isEmpty() && x.status == kind->keyword;
}

void WorkbenchLists::SearchAccounts() {
    const Exchange& x = m_w.session().exchange;
    // The numeric check runs whenever text was typed, even if the entry did not count, but the
    // search itself needs both. For example "12a" only shows the message, while " 42 " becomes
    // "42" and is searched for when entered.
    const bool entered = enter(QStringLiteral("Account"));
    const QString number = x.value[0].trimmed();
    if (number.isEmpty())
        return;
    if (!search::isNumber(number)) {
        prompt().message(QStringLiteral("Account search number must be numeric!"));
        return;
    }
    if (entered)
        FindAccount(number);
}

void WorkbenchLists::SearchCompany() {
    if (enter(QStringLiteral("Company")))
        FindCompany(m_w.session().exchange.value[0]);
}

void WorkbenchLists::SearchOthers(const QString& column) {
    if (!enter(column))
        return;
    const Exchange& x = m_w.session().exchange;
    // The kind is looked up again from the status the entry window left; the Address1 column is
    // routed to FindAddress, which also tries ADDRESS2.
    const SearchKind* kind = searchKindOf(x.status);
    if (kind->column == u"Address1")
        FindAddress(x.value[0]);
    else
        FindOthers(kind->column, x.value[0]);
}

// The typed text is converted to the column's own type; text that cannot be converted becomes a
// null value, which find treats as no match without searching.
QVariant WorkbenchLists::searchValue(int column, const QString& text) const {
    switch (m_w.adoPrimaryRS()->fieldType(column)) {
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

bool WorkbenchLists::find(const QString& column, const QString& text) {
    Recordset* rs = m_w.adoPrimaryRS();
    const int c = rs->fieldIndex(column);
    const QVariant value = searchValue(c, text);
    return !value.isNull() && rs->find(column, value); // nothing equals null
}

// FindAccount moves to the first row before the message, while the others move after it; an empty
// list is left where it is.
void WorkbenchLists::notFound(const QString& message, bool firstRowBefore) {
    Recordset* rs = m_w.adoPrimaryRS();
    const auto first = [rs] {
        if (rs->recordCount() > 0)
            rs->moveFirst();
    };
    if (firstRowBefore)
        first();
    prompt().message(message);
    if (!firstRowBefore)
        first();
}

void WorkbenchLists::FindAccount(const QString& number) {
    if (!m_w.adoPrimaryRS())
        return;
    try {
        if (!find(QStringLiteral("Account"), number))
            notFound(QStringLiteral("Account ") + number + QStringLiteral(" not found!"), true);
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
}

void WorkbenchLists::FindCompany(const QString& company) {
    FindOthers(QStringLiteral("Company"), company);
}

void WorkbenchLists::FindOthers(const QString& column, const QString& value) {
    if (!m_w.adoPrimaryRS())
        return;
    try {
        if (!find(column, value))
            notFound(u'\'' + value + QStringLiteral("' not found!"), false);
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
}

void WorkbenchLists::FindAddress(const QString& street) {
    if (!m_w.adoPrimaryRS())
        return;
    Recordset* rs = m_w.adoPrimaryRS();
    try {
        // While signals are blocked, the bound fields do not follow the first find to the row
        // where it stops.
        bool found = false;
        {
            // the fields show the row found, not the end of the list between the two finds
            const QSignalBlocker quiet(rs);
            found = find(QStringLiteral("ADDRESS1"), street);
        }
        // Setting the position to itself, once signals flow again, makes the fields show the row
        // found. If ADDRESS1 has no match, ADDRESS2 is searched with signals on.
        if (found)
            rs->setAbsolutePosition(rs->absolutePosition()); // shows it
        else if (!find(QStringLiteral("ADDRESS2"), street))
            notFound(u'\'' + street + QStringLiteral("' not found!"), false);
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
}

} // namespace th
