/*
 * Builds every account list the workbench shows as a TableQuery over the Account table plus a flag
 * for showing Balance as text. Each list starts from allAccounts and then sets a where clause,
 * bound parameters and an order. The constructor reads the text-balance choice and the collector
 * statement from the Dialect once; the instance builders use those two fields, while the static
 * ones need no instance. Time zones come from a fixed table of zone names and comma-separated
 * state codes. The search helpers turn typed text into the value compared with a column, and give
 * null when the text cannot match.
 */
#include "workbench/AccountLists.h"
#include "platform/db/Dialect.h"
#include "platform/format/Format.h"

#include <cmath>
#include <limits>

namespace th {

namespace {

// A zone's name and its states as two-letter codes joined by commas, split apart by statesOf.
struct Zone {
    const char* name;
    const char* states;
};
// A state in two zones is listed in both.
const Zone Zones[] = {
    {"HAWAII", "HI"},
    {"ALASKA", "AK"},
    {"PACIFIC", "CA,ID,NV,OR,WA"},
    {"MOUNTAIN", "AZ,CO,ID,KS,MT,NE,NM,ND,OR,SD,TX,UT,WY"},
    {"CENTRAL", "AL,AR,FL,IL,IN,IA,KS,KY,LA,MI,MN,MS,MO,NE,ND,OK,SD,TN,TX,WI"},
    {"EASTERN", "CT,DE,DC,FL,GA,IN,KY,ME,MD,MA,MI,NH,NJ,NY,NC,OH,PA,RI,SC,TN,VT,VA,WV"},
};

// The first column of every row in upper case, sorted; nulls, blanks and
// repeats left out (what differs only in letter case is one entry).
QStringList upperList(Connection& c, const QString& sql) {
    QStringList out;
    c.forEachRow(sql, {}, [&out](const QVariantList& row) {
        // Trimming and upper-casing before the empty check means a blank value is dropped, and "
        // smith" and "SMITH" become the same entry.
        const QString v = row.value(0).toString().trimmed().toUpper();
        if (!v.isEmpty())
            out << v;
        return true;
    });
    // Sorting here, after upper-casing, sets the order of the result whatever order the statement
    // returned; removeDuplicates then keeps the first of each repeated text.
    out.sort();
    out.removeDuplicates();
    return out;
}

} // namespace

// m_collectors holds a statement, not a list; collectors() runs it through upperList.
AccountLists::AccountLists(const Dialect& dialect)
    : m_textBalance(dialect.sortedListsShowBalanceAsText()),
      m_collectors(dialect.collectorChoices()) {}

const QStringList& AccountLists::columns() {
    // Built once on first call; splitting on commas gives the 21 column names in the order every
    // list statement reads them.
    static const QStringList cols =
        QStringLiteral("COM,Account,Company,ADDRESS1,ADDRESS2,CITY,STATE,ZIP,"
                       "Phone,Fax,Status,Balance,Notes,start,WatchStatus,"
                       "WatchReason,Collector,QXNotes,Email,Contact,LastWorked")
            .split(u',');
    return cols;
}

TableQuery AccountLists::allAccounts() {
    TableQuery q;
    q.table = QStringLiteral("Account");
    q.columns = columns();
    q.key = QStringLiteral("Account");
    // the table's natural order is the order of its key
    q.orderBy = QStringLiteral("Account");
    return q;
}

// Every instance builder starts from this full query and then overwrites only where, params and
// orderBy.
AccountList AccountLists::list(bool textBalance) const {
    return {allAccounts(), textBalance};
}

AccountList AccountLists::localAll() {
    return {allAccounts(), false};
}

AccountList AccountLists::all() const {
    return list(m_textBalance);
}

AccountList AccountLists::numericSort() const {
    AccountList l = list(m_textBalance);
    l.query.orderBy = QStringLiteral("Account");
    return l;
}

AccountList AccountLists::alphaSort() const {
    AccountList l = list(m_textBalance);
    l.query.orderBy = QStringLiteral("Company");
    return l;
}

AccountList AccountLists::highToLowBalance() const {
    AccountList l = list(m_textBalance);
    l.query.orderBy = QStringLiteral("Balance DESC");
    return l;
}

AccountList AccountLists::oldestDate() const {
    AccountList l = list(m_textBalance);
    // Accounts never worked are left out; ascending order puts the longest unworked first.
    l.query.where = QStringLiteral("LastWorked IS NOT NULL");
    l.query.orderBy = QStringLiteral("LastWorked");
    return l;
}

AccountList AccountLists::portfolio(const QString& com) const {
    // For "QXCOUT15" the list reads "COM <> ?" bound to "QXCOUT03", and Balance follows the
    // dialect's choice; for any other code, say "QXCOUT07", it reads "COM = ?" bound to
    // "QXCOUT07", with Balance as stored.
    const bool allBut03 = com == lists::AllButQxcout03;
    AccountList l = list(allBut03 && m_textBalance);
    l.query.where = allBut03 ? QStringLiteral("COM <> ?") : QStringLiteral("COM = ?");
    l.query.params = {allBut03 ? lists::Qxcout03 : com};
    l.query.orderBy = QStringLiteral("Account");
    return l;
}

AccountList AccountLists::collector(const QString& colid) const {
    // Collector lists always read Balance as stored, whatever the dialect says.
    AccountList l = list(false);
    l.query.where = QStringLiteral("Collector = ?");
    l.query.params = {colid};
    l.query.orderBy = QStringLiteral("Account");
    return l;
}

std::optional<AccountList> AccountLists::timeZone(const QString& zone) const {
    const QStringList states = statesOf(zone);
    if (states.isEmpty())
        return std::nullopt;
    AccountList l = list(false);
    // For "PACIFIC" with five states, "?," repeated five times is "?,?,?,?,?," and chopped(1)
    // drops the last comma, giving "STATE IN (?,?,?,?,?)"; the five codes are then bound in the
    // same order. The empty case returned above, so chopped never trims an empty string.
    l.query.where = QStringLiteral("STATE IN (%1)")
                        .arg(QStringLiteral("?,").repeated(states.size()).chopped(1));
    for (const QString& s : states)
        l.query.params << s;
    l.query.orderBy = QStringLiteral("Account");
    return l;
}

const QStringList& AccountLists::timeZones() {
    // Built once, in the order of the Zones table: HAWAII first, EASTERN last.
    static const QStringList names = [] {
        QStringList n;
        for (const Zone& z : Zones)
            n << QString::fromLatin1(z.name);
        return n;
    }();
    return names;
}

QStringList AccountLists::statesOf(const QString& zone) {
    for (const Zone& z : Zones)
        if (zone == QLatin1String(z.name))
            return QString::fromLatin1(z.states).split(u',');
    return {};
}

QStringList AccountLists::collectors(Connection& c) const {
    return upperList(c, m_collectors);
}

QStringList AccountLists::portfolios(Connection& c) {
    // The statement already asks for DISTINCT and ORDER BY, but upperList still sorts and drops
    // repeats, because "qxcout03" and "QXCOUT03" are distinct to the statement and equal after
    // upper-casing.
    return upperList(c, QStringLiteral("SELECT DISTINCT COM FROM Account ORDER BY COM"));
}

// ---------------------------------------------------------------- search

const std::array<SearchKind, 8>& searchKinds() {
    // Built once; each entry gives kind, caption, prompt, keyword and column, in SearchKind's
    // field order.
    static const std::array<SearchKind, 8> kinds{{
        {QStringLiteral("Account Number"), QStringLiteral("Account Search"),
         QStringLiteral("Find Account Number..."), QStringLiteral("Account Search"),
         QStringLiteral("Account")},
        {QStringLiteral("Company Name"), QStringLiteral("Company Search"),
         QStringLiteral("Find Company..."), QStringLiteral("Company Search"),
         QStringLiteral("Company")},
        {QStringLiteral("Phone Number"), QStringLiteral("Phone Search"),
         QStringLiteral("Search Phone Number...\nFormat:(###) ###-####"),
         QStringLiteral("Phone Search"), QStringLiteral("Phone")},
        {QStringLiteral("Fax Number"), QStringLiteral("Fax Search"),
         QStringLiteral("Search Fax Number...\nFormat:(###) ###-####"),
         QStringLiteral("Fax Search"), QStringLiteral("Fax")},
        {QStringLiteral("Email Address"), QStringLiteral("Email Search"),
         QStringLiteral("Search Email Address..."), QStringLiteral("Email Search"),
         QStringLiteral("Email")},
        {QStringLiteral("Street Address"), QStringLiteral("Street Address Search"),
         QStringLiteral("Search Street Address..."), QStringLiteral("Street Search"),
         QStringLiteral("Address1")},
        {QStringLiteral("Zip Code"), QStringLiteral("Zip Code Search"),
         QStringLiteral("Search Zip Code..."), QStringLiteral("Zip Search"), QStringLiteral("Zip")},
        {QStringLiteral("Start Date"), QStringLiteral("Start Date Search"),
         QStringLiteral("Search Start Date..."), QStringLiteral("Start Search"),
         QStringLiteral("Start")},
    }};
    return kinds;
}

const SearchKind* searchKindOf(const QString& text) {
    // The text is compared exactly with three fields, and the first entry that matches wins:
    // "Account Search" finds the first kind by its keyword, and "Account" finds it by its column.
    for (const SearchKind& k : searchKinds())
        if (text == k.kind || text == k.keyword || text == k.column)
            return &k;
    return nullptr;
}

namespace search {

bool isNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

std::optional<qlonglong> accountNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // account numbers are whole numbers of the INTEGER column of both kinds
    if (!ok || !std::isfinite(v) || v != std::floor(v) ||
        v < double(std::numeric_limits<qint32>::min()) ||
        v > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    // After the checks the value is whole and within qint32, so the conversion loses nothing.
    return qlonglong(v);
}

QVariant value(ColumnType type, const QString& text) {
    switch (type) {
    case ColumnType::Date: {
        const QDate d = format::parseDate(text);
        // A date that fails to parse becomes a null QVariant rather than the text, so it matches
        // no row.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ColumnType::Integer:
        if (const auto n = accountNumber(text))
            return *n;
        return {};
    default:
        // Every other type, such as phone or company text, is compared with the text exactly as
        // typed.
        return text;
    }
}

} // namespace search

} // namespace th
