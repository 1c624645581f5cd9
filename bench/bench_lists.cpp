// Sorts, filters and searches of the account list against the raw engine.
//
// A choice is timed from closing the list to showing the first account of
// the new one; the engine runs the same key statement and reads the first
// row. A search is timed from the value to showing the account found; the
// engine runs the key statement of the search and reads the row found.

#include "bench/BenchSupport.h"
#include "platform/format/Format.h"
#include "workbench/AccountLists.h"
#include "workbench/WorkbenchCore.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace th::bench {

namespace {

// The keys of a statement with bound parameters, straight from the engine.
std::vector<qint64> engineKeys(Raw& raw, const QByteArray& sql, const QVariantList& params) {
    // Returns the first column of every row as a key. raw.pg picks the branch: SQLite is stepped
    // statement by statement, and the server is asked once through libpq.
    std::vector<qint64> keys;
    if (!raw.pg) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw.lite.db, sql.constData(), -1, &st, nullptr);
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            // A LongLong binds as a 64-bit integer and anything else, a QDate included, as its
            // toString() text. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed
            // because the toUtf8() buffer is a temporary that is gone once the call returns.
            if (v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else
                sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return keys;
    }
    // The server gets every parameter as text with no types given, so it infers them from the
    // statement. A QDate is sent in ISO form, e.g. 2004-03-05. text must stay alive until
    // PQexecParams returns, because values only points into it.
    std::vector<QByteArray> text;
    std::vector<const char*> values;
    for (const QVariant& v : params)
        text.push_back(v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8()
                                                      : v.toString().toUtf8());
    for (const QByteArray& t : text)
        values.push_back(t.constData());
    // The final 1 asks for binary results, so each key comes back as four big-endian bytes. The
    // loop below assembles them into a signed 32-bit value, e.g. 00 00 01 02 gives 258.
    PGresult* r = PQexecParams(raw.server.pg, sql.constData(), int(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 1);
    keys.reserve(PQntuples(r));
    for (int i = 0; i < PQntuples(r); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(PQgetvalue(r, i, 0));
        keys.push_back(
            qint32(quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]));
    }
    PQclear(r);
    return keys;
}

// Builds the WHERE and ORDER BY suffix of a list's query and leaves out each part that is empty. A
// where of Portfolio = ? with an orderBy of Account gives " WHERE Portfolio = ? ORDER BY Account";
// an empty query gives an empty suffix.
QString tail(const TableQuery& q) {
    QString t;
    if (!q.where.isEmpty())
        t += QStringLiteral(" WHERE ") + q.where;
    if (!q.orderBy.isEmpty())
        t += QStringLiteral(" ORDER BY ") + q.orderBy;
    return t;
}

// The statement that reads one account with the list's columns.
QByteArray rowStatement(Connection& c, const TableQuery& q) {
    // One parameter, the account key; the list's columns follow Account in their list order, and
    // the text goes through engineSql for this connection.
    return engineSql(c, QStringLiteral("SELECT Account, %1 FROM Account WHERE Account = ?")
                            .arg(q.columns.join(QStringLiteral(", "))));
}

// What the workbench shows of the current account.
size_t showCurrent(WorkbenchCore& core) {
    // Sums the display length of every field of the current account and gives 0 when there is no
    // recordset or no current row. The sum feeds the sink, so every shown value is formatted.
    size_t n = 0;
    Recordset* rs = core.accounts();
    if (rs && rs->hasCurrent())
        for (int i = 0; i < rs->fieldCount(); ++i)
            n += format::display(rs->value(i)).size();
    return n;
}

} // namespace

void benchLists(WorkbenchCore& core, Raw& raw, int repeat, std::vector<Figure>& figures) {
    Session& s = core.session();
    Connection& c = *s.connection;
    const AccountLists lists(s.dialect());
    // Both sides add their results here so their work is used; nothing reads it afterwards.
    size_t sink = 0;

    // ---- the choices: each reopens the list and shows its first account
    const QStringList portfolios = AccountLists::portfolios(c);
    const QStringList collectors = lists.collectors(c);
    // The middle entry of each list is chosen, e.g. index 3 of 7. QStringList::value gives an
    // empty string when a list is empty.
    const QString portfolio = portfolios.value(portfolios.size() / 2);
    const QString collector = collectors.value(collectors.size() / 2);
    struct Choice {
        QString name;
        AccountList list;
        QString keyword, value; // the choice, as the workbench applies it
    };
    // The last choice has an empty keyword, which sends it through ReturnToAll instead of
    // ApplyChoice.
    const std::vector<Choice> choices{
        {QStringLiteral("all accounts"), lists.all(), keywords::Filter, lists::All},
        {QStringLiteral("numeric sort"), lists.numericSort(), keywords::Account, {}},
        {QStringLiteral("alpha sort"), lists.alphaSort(), keywords::Company, {}},
        {QStringLiteral("high to low balance"), lists.highToLowBalance(), keywords::Balance, {}},
        {QStringLiteral("oldest date"), lists.oldestDate(), keywords::OldestNote, {}},
        {QStringLiteral("portfolio ") + portfolio, lists.portfolio(portfolio), keywords::Filter,
         portfolio},
        {QStringLiteral("portfolio QXCOUT15 (all but QXCOUT03)"),
         lists.portfolio(lists::AllButQxcout03), keywords::Filter, lists::AllButQxcout03},
        {QStringLiteral("collector ") + collector, lists.collector(collector), keywords::Collector,
         collector},
        {QStringLiteral("time zone CENTRAL"), *lists.timeZone(QStringLiteral("CENTRAL")),
         keywords::TimeZone, QStringLiteral("CENTRAL")},
        {QStringLiteral("return to all accounts"), AccountLists::localAll(), QString(), {}},
    };
    for (const Choice& ch : choices) {
        // Both engine statements are built from the choice's own query, so the engine reads the
        // same keys in the same order as the list.
        const QByteArray keySql =
            engineSql(c, QStringLiteral("SELECT Account FROM Account") + tail(ch.list.query));
        const QByteArray rowSql = rowStatement(c, ch.list.query);
        // The first closure is the program's side and the second the engine's; both are handed to
        // inTurns with the same repeat count.
        const Timing t = inTurns(
            repeat,
            [&] {
                if (ch.keyword.isEmpty())
                    core.ReturnToAll();
                else
                    core.ApplyChoice(ch.keyword, ch.value);
                sink += showCurrent(core);
            },
            [&] {
                // The bound parameters are the list's own, so a filtered choice binds its value
                // exactly as the list does.
                const auto keys = engineKeys(raw, keySql, ch.list.query.params);
                if (!keys.empty()) // a choice may select no account
                    sink += raw.rows(rowSql, keys.front());
            });
        figures.push_back({QStringLiteral("list: ") + ch.name, t, 1.2});
    }

    // ---- the searches, in the list every account shows at start-up
    core.ReturnToAll();
    // rs is taken after ReturnToAll and is read by the value lambda below, so every search text
    // comes from the account current in this recordset.
    Recordset* rs = core.accounts();
    // an account from the middle of the table with every searched column set
    const QVariant middle = c.scalar(
        QStringLiteral("SELECT Account FROM Account WHERE Phone <> '' AND Fax <> '' AND "
                       "Email <> '' AND ZIP <> '' AND ADDRESS1 <> '' AND Start IS NOT NULL AND "
                       "Account >= ? ORDER BY Account LIMIT 1"),
        {c.scalar(QStringLiteral("SELECT max(Account) / 2 FROM Account"))});
    // The middle account is the first at or above half the largest key with every searched column
    // filled, e.g. at or above 5000 when the largest key is 10000. Finding it makes it current, so
    // each search below looks for values it is sure to hold.
    core.FindAccount(middle.toString());
    const auto value = [rs](const char* column) {
        return format::display(rs->value(QString::fromLatin1(column)));
    };
    const QString account = value("Account");
    // Pairs what the program runs with what the engine must look up: run drives the workbench,
    // while columns and text build the engine's statements and parameter.
    struct Search {
        QString name;
        QStringList columns; // tried in turn
        QString text;
        std::function<void()> run;
    };
    std::vector<Search> searches{
        {QStringLiteral("account"),
         {QStringLiteral("Account")},
         account,
         [&core, account] { core.FindAccount(account); }},
    };
    // Adds a search on one column using the middle account's shown value. Company goes to
    // FindCompany and every other column to FindOthers. col and text are captured by value because
    // they are locals of this lambda.
    const auto other = [&](const char* name, const char* column) {
        const QString text = value(column);
        const QString col = QString::fromLatin1(column);
        searches.push_back({QString::fromLatin1(name), {col}, text, [&core, col, text] {
                                if (col == u"Company")
                                    core.FindCompany(text);
                                else
                                    core.FindOthers(col, text);
                            }});
    };
    other("company", "Company");
    other("phone", "Phone");
    other("fax", "Fax");
    other("email", "Email");
    other("zip", "ZIP");
    other("start date", "Start");
    const QString street = value("ADDRESS1");
    searches.push_back({QStringLiteral("street, first line"),
                        {QStringLiteral("ADDRESS1")},
                        street,
                        [&core, street] { core.FindAddress(street); }});
    // An ADDRESS2 value that no ADDRESS1 holds, so the engine side finds nothing in ADDRESS1 and
    // must fall through to ADDRESS2.
    const QVariant second = c.scalar(
        QStringLiteral("SELECT ADDRESS2 FROM Account WHERE ADDRESS2 IS NOT NULL AND ADDRESS2 "
                       "NOT IN (SELECT ADDRESS1 FROM Account WHERE ADDRESS1 IS NOT NULL) "
                       "LIMIT 1"));
    // When no such value exists, the second-line search is left out.
    if (!second.isNull()) {
        const QString street2 = second.toString();
        searches.push_back({QStringLiteral("street, second line only"),
                            {QStringLiteral("ADDRESS1"), QStringLiteral("ADDRESS2")},
                            street2,
                            [&core, street2] { core.FindAddress(street2); }});
    }

    // The searches run in the all-accounts list, so the row statement reads that list's columns.
    const TableQuery q = AccountLists::localAll().query;
    const QByteArray rowSql = rowStatement(c, q);
    for (const Search& se : searches) {
        std::vector<QByteArray> keySql;
        for (const QString& col : se.columns)
            keySql.push_back(
                engineSql(c, QStringLiteral("SELECT Account FROM Account WHERE %1 = ?").arg(col)));
        // The parameter takes the first column's type: Account binds as a LongLong, Start as the
        // QDate parsed from its shown text, and any other column as text. For the second-line
        // search both columns are address text.
        const QVariant param = se.columns.front() == u"Account" ? QVariant(se.text.toLongLong())
                               : se.columns.front() == u"Start"
                                   ? QVariant(format::parseDate(se.text))
                                   : QVariant(se.text);
        const Timing t = inTurns(
            repeat,
            [&] {
                se.run();
                sink += showCurrent(core);
            },
            [&] {
                std::vector<qint64> keys;
                // Each column's statement runs until one yields keys, so a value missing from
                // ADDRESS1 is then looked up in ADDRESS2.
                for (const QByteArray& sql : keySql) {
                    keys = engineKeys(raw, sql, {param});
                    if (!keys.empty())
                        break;
                }
                // A search that finds nothing adds 0 and reads no row.
                sink += keys.empty() ? 0 : raw.rows(rowSql, keys.front());
            });
        figures.push_back({QStringLiteral("search: ") + se.name, t, 1.5});
    }
    Q_UNUSED(sink);
}

} // namespace th::bench
