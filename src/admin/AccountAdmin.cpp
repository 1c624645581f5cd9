/*
 * Reads and writes accounts and collectors on a Connection, and acts on the workbench core's
 * current account. The list functions share distinctTexts, which merges values in C++ after the
 * query. Each write runs its statement and its history record inside one Transaction and commits
 * only after both succeed, so a DbError thrown by either skips the commit. The WorkbenchCore
 * overloads catch DbError, show its message through the prompt service and leave the workbench on
 * a defined list or row.
 */
#include "admin/AccountAdmin.h"
#include "platform/db/History.h"
#include "platform/ui/Prompt.h"
#include "workbench/WorkbenchCore.h"

#include <algorithm>

namespace th::admin {

namespace {

// The first column of every row, trimmed (and upper-cased), blanks left
// out, each text once, in a sort order that does not depend on the
// engine's collation.
QStringList distinctTexts(Connection& c, const QString& sql, bool upper) {
    QStringList out;
    c.forEachRow(sql, {}, [&](const QVariantList& row) {
        // Trimming and upper-casing come before the blank test and the merge, so "ab ", "AB" and
        // "ab" all become "AB" and are kept once, which SQL DISTINCT alone would not do.
        QString t = row.value(0).toString().trimmed();
        if (upper)
            t = t.toUpper();
        if (!t.isEmpty())
            out << t;
        return true;
    });
    // QString's operator< compares UTF-16 code units, so the order is the same on every engine;
    // sorting also puts equal texts next to each other, which std::unique needs.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Compared exactly by restricted() and written by toggleRestriction, so the two must keep using
// this one text.
const QString Restricted = QStringLiteral("Cash Restricted");

} // namespace

qlonglong nextAccountNumber(Connection& c) {
    const QVariant highest = c.scalar(QStringLiteral("SELECT MAX(Account) FROM Account"));
    // MAX over an empty table gives NULL, hence 1; with a highest number of 1041 the result is
    // 1042. The number is not reserved, so two windows can propose the same one and the later
    // insert then fails.
    return highest.isNull() ? 1 : highest.toLongLong() + 1;
}

QStringList portfolios(Connection& c) {
    return distinctTexts(
        c, QStringLiteral("SELECT DISTINCT COM FROM Account WHERE COM IS NOT NULL"), true);
}

QStringList accountCollectors(Connection& c) {
    return distinctTexts(
        c, QStringLiteral("SELECT DISTINCT Collector FROM Account WHERE Collector IS NOT NULL"),
        true);
}

// Passes false: identifiers are trimmed but keep their letter case.
QStringList collectorIds(Connection& c) {
    return distinctTexts(
        c, QStringLiteral("SELECT DISTINCT COLID FROM Collectors WHERE COLID IS NOT NULL"), false);
}

void insertAccount(Connection& c, const NewAccount& a) {
    const QStringList columns{
        QStringLiteral("Account"),  QStringLiteral("Company"),   QStringLiteral("ADDRESS1"),
        QStringLiteral("ADDRESS2"), QStringLiteral("CITY"),      QStringLiteral("STATE"),
        QStringLiteral("ZIP"),      QStringLiteral("COM"),       QStringLiteral("Email"),
        QStringLiteral("Contact"),  QStringLiteral("Collector"), QStringLiteral("Start"),
        QStringLiteral("Status"),   QStringLiteral("Balance")};
    // Paired with columns by position, and the INSERT below has one placeholder per column (14),
    // so all three must change together.
    const QVariantList values{
        a.account,   a.company, a.address1, a.address2,  a.city,  a.state,  a.zip,
        a.portfolio, a.email,   a.contact,  a.collector, a.start, a.status, a.balance.toString()};
    // the history's amounts in their plain form, as on every kind
    QVariantList written = values;
    // The database gets Money::toString(), while the history gets format::plainAmount of the same
    // balance.
    written.last() = format::plainAmount(a.balance);
    Transaction t(c);
    c.exec(
        QStringLiteral("INSERT INTO Account (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(columns.join(QStringLiteral(", "))),
        values);
    // The row is keyed by the account number as text, with the column names and values as they
    // were written.
    c.history().recordRow(QStringLiteral("Account"), QString::number(a.account), columns, written,
                          ChangeOp::Insert, a.account);
    t.commit();
}

bool collectorExists(Connection& c, const QString& id) {
    // Both sides are trimmed and upper-cased, so " ab" already taken makes "AB " count as taken; a
    // missing row makes scalar return null.
    return !c.scalar(QStringLiteral("SELECT 1 FROM Collectors WHERE UPPER(TRIM(COLID)) = ?"),
                     {id.trimmed().toUpper()})
                .isNull();
}

void insertCollector(Connection& c, const QString& id, const QString& name) {
    const QVariantList values{id.trimmed().toUpper(), name.trimmed().toUpper()};
    Transaction t(c);
    c.exec(QStringLiteral("INSERT INTO Collectors (COLID, CollectorName) VALUES (?, ?)"), values);
    // The history key is the normalized identifier, the same text that was stored.
    c.history().recordRow(QStringLiteral("Collectors"), values[0].toString(),
                          {QStringLiteral("COLID"), QStringLiteral("CollectorName")}, values,
                          ChangeOp::Insert);
    t.commit();
}

void assignCollector(Connection& c, const QString& id, qlonglong account) {
    Transaction t(c);
    // The old collector is read inside the transaction, before the UPDATE, so the history gets the
    // value that was replaced.
    const ResultSet was =
        c.query(QStringLiteral("SELECT Collector FROM Account WHERE Account = ?"), {account});
    c.exec(QStringLiteral("UPDATE Account SET Collector = ? WHERE Account = ?"), {id, account});
    // When the account does not exist, the UPDATE changes nothing and no history entry is written;
    // the transaction still commits. The id is stored as given, without trimming or upper-casing.
    if (!was.rows.empty())
        c.history().recordUpdate(QStringLiteral("Account"), QString::number(account),
                                 {QStringLiteral("Collector")}, {was.rows.front().value(0)}, {id},
                                 account);
    t.commit();
}

void deleteAccount(WorkbenchCore& core) {
    Recordset* rs = core.accounts();
    if (!rs || !rs->hasCurrent())
        return;
    try {
        core.thenFollow(
            [rs] {
                // only the account row: its notes, recalls and contacts stay
                rs->deleteCurrent();
                // After deleting the last row there is no first row to move to.
                if (!rs->isEmpty())
                    rs->moveFirst();
            },
            true);
        // Shown only when the delete threw no DbError.
        prompt().message(QStringLiteral("Deleted"));
    } catch (const DbError& e) {
        prompt().message(e.message());
        // back to every account, as the filter "ALL" does
        core.setListKeyword(keywords::Filter);
        core.SetFilter(lists::All, keywords::Filter);
        core.followCurrent();
    }
}

void assignCollector(WorkbenchCore& core, const QString& id, qlonglong account) {
    // Pending typing on the current account is written first, so the assignment's requery does not
    // drop it.
    core.writeBeforeRequery();
    try {
        assignCollector(core.connection(), id, account);
    } catch (const DbError& e) {
        prompt().message(e.message()); // nothing was assigned: the account stays as shown
        return;
    }
    core.showAccount(account, false);
}

bool restricted(const WorkbenchCore& core) {
    const Recordset* rs = core.accounts();
    // False when the list is not open or has no current row.
    return rs && rs->hasCurrent() &&
           rs->value(QStringLiteral("WatchStatus")).toString() == Restricted;
}

void toggleRestriction(WorkbenchCore& core, const QString& reason) {
    Recordset* rs = core.accounts();
    if (!rs || !rs->hasCurrent())
        return;
    try {
        // Read before the setValue calls below change WatchStatus.
        const bool was = restricted(core);
        rs->setValue(QStringLiteral("WatchStatus"), was ? QStringLiteral(" ") : Restricted);
        rs->setValue(QStringLiteral("WatchReason"),
                     was || reason.isEmpty() ? QStringLiteral(" ") : reason);
        rs->update();
    } catch (const DbError& e) {
        prompt().message(e.message());
        // Drops the values set above, so the row stays as stored.
        core.cancelEdit();
    }
}

std::optional<qlonglong> wholeNumber(const QString& text) {
    bool ok = false;
    // toLongLong rejects "", "4 2", "4.0" and anything out of range, so each of these gives
    // nullopt.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

std::optional<Money> typedAmount(const QString& text) {
    // A copy, because remove changes the string in place; every comma goes, so "1,2,50" parses as
    // 1250.
    QString t = text;
    return Money::parse(t.remove(u','));
}

} // namespace th::admin
