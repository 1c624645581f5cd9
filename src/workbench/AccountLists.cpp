#include "workbench/AccountLists.h"
#include "platform/Dialect.h"
#include "workbench/TALLYHAWK.h"

#include <cmath>
#include <limits>

namespace th {

namespace {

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
        const QString v = row.value(0).toString().trimmed().toUpper();
        if (!v.isEmpty())
            out << v;
        return true;
    });
    out.sort();
    out.removeDuplicates();
    return out;
}

} // namespace

AccountLists::AccountLists(const Dialect& dialect, bool serverKind)
    : m_dialect(dialect), m_server(serverKind) {}

TableQuery AccountLists::list(bool textBalance) const {
    TableQuery q = TALLYHAWK::accountList();
    if (textBalance) {
        for (QString& c : q.columns)
            if (c.compare(u"Balance", Qt::CaseInsensitive) == 0)
                c = m_dialect.numberText(QStringLiteral("Balance"), 8, 2) +
                    QStringLiteral(" AS Balance");
    }
    return q;
}

TableQuery AccountLists::localAll() {
    return TALLYHAWK::accountList();
}

TableQuery AccountLists::all() const {
    return list(m_server);
}

TableQuery AccountLists::numericSort() const {
    TableQuery q = list(m_server);
    q.orderBy = QStringLiteral("Account");
    return q;
}

TableQuery AccountLists::alphaSort() const {
    TableQuery q = list(m_server);
    q.orderBy = QStringLiteral("Company");
    return q;
}

TableQuery AccountLists::highToLowBalance() const {
    TableQuery q = list(m_server);
    q.orderBy = QStringLiteral("Balance DESC");
    return q;
}

TableQuery AccountLists::oldestDate() const {
    TableQuery q = list(m_server);
    q.where = QStringLiteral("LastWorked IS NOT NULL");
    q.orderBy = QStringLiteral("LastWorked");
    return q;
}

TableQuery AccountLists::portfolio(const QString& com) const {
    const bool allBut03 = com == lists::AllButQxcout03;
    TableQuery q = list(allBut03 && m_server);
    q.where = allBut03 ? QStringLiteral("COM <> ?") : QStringLiteral("COM = ?");
    q.params = {allBut03 ? lists::Qxcout03 : com};
    q.orderBy = QStringLiteral("Account");
    return q;
}

TableQuery AccountLists::collector(const QString& colid) const {
    TableQuery q = list(false);
    q.where = QStringLiteral("Collector = ?");
    q.params = {colid};
    q.orderBy = QStringLiteral("Account");
    return q;
}

std::optional<TableQuery> AccountLists::timeZone(const QString& zone) const {
    const QStringList states = statesOf(zone);
    if (states.isEmpty())
        return std::nullopt;
    TableQuery q = list(false);
    q.where = QStringLiteral("STATE IN (%1)")
                  .arg(QStringLiteral("?,").repeated(states.size()).chopped(1));
    for (const QString& s : states)
        q.params << s;
    q.orderBy = QStringLiteral("Account");
    return q;
}

const QStringList& AccountLists::timeZones() {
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
    return upperList(
        c, m_server ? QStringLiteral("SELECT DISTINCT Collector FROM Account ORDER BY Collector")
                    : QStringLiteral("SELECT DISTINCT COLID FROM Collectors ORDER BY COLID"));
}

QStringList AccountLists::portfolios(Connection& c) {
    return upperList(c, QStringLiteral("SELECT DISTINCT COM FROM Account ORDER BY COM"));
}

// ---------------------------------------------------------------- search

const std::array<SearchKind, 8>& searchKinds() {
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
    return qlonglong(v);
}

} // namespace search

} // namespace th
