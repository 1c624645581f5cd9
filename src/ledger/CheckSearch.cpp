/*
 * Builds and runs the statements of the ledger windows over GreenBook. It covers the search by
 * check number and/or date, the search by a chosen kind, and the correction window's find, count,
 * update and delete, keyed by account, check number and date received. Typed boxes are parsed
 * here, and a bad date or amount throws DbError, so callers report it like a database refusal.
 * Update and delete first read the matching rows inside a transaction, then record each row's
 * change to the connection's history before committing. The chosen search kind lives in one
 * file-level string between setCheckSearchKind and checkSearchKind.
 */
#include "ledger/CheckSearch.h"
#include "ledger/Ledger.h"
#include "platform/db/History.h"
#include "platform/format/Format.h"

#include <algorithm>
#include <optional>

namespace th::ledger {

namespace {

QString selectColumns() {
    // Every search statement starts with this, so all of them return the same columns in
    // listColumns order.
    return QStringLiteral("SELECT ") + listColumns().join(QStringLiteral(", "));
}

// The day a "##/##/##" box holds; what is no day fails like a value the
// database refuses.
QDate typedDay(const QString& box, const QString& what, const QDate& today) {
    // An unparsable box gives an invalid date, which becomes a DbError naming the box.
    const QDate d = format::parseMaskedDate(box, today);
    if (!d.isValid())
        throw DbError(what + QStringLiteral(" \"") + box + QStringLiteral("\" is not a date."));
    return d;
}

// A typed amount ("125.5", "$1,250.00") as the parameter of a money column.
QVariant typedAmount(const QString& text) {
    // The amount is passed as its text form; unreadable input gives no value and throws.
    const std::optional<Money> m = Money::parseTyped(text);
    if (!m)
        throw DbError(QStringLiteral("The Check Amount \"") + text +
                      QStringLiteral("\" is not a number."));
    return m->toString();
}

// An emptied box stores nothing.
QVariant textOrNull(const QString& text) {
    // An empty string becomes a null QVariant, so the column stores NULL instead of an empty text.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QStringList initials(Connection& c, const QString& sql) {
    QStringList out;
    for (const QVariantList& r : c.query(sql).rows)
        out << r.value(0).toString();
    // regardless of letter case; of two that differ only in case, the capital first
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const int i = a.compare(b, Qt::CaseInsensitive);
        // For example, "bob", "Abe" and "abe" sort as Abe, abe, bob: the case-blind comparison
        // decides first, and only a tie falls back to the case-sensitive one.
        return i != 0 ? i < 0 : a < b;
    });
    return out;
}

QString keyText(const CheckKey& key) {
    // An empty display shows as "(none)" so the sentence stays readable.
    const QString account = format::display(key.accountNumber);
    return QStringLiteral("account number ") +
           (account.isEmpty() ? QStringLiteral("(none)") : account) +
           QStringLiteral(", check number ") +
           (key.checkNo.isEmpty() ? QStringLiteral("(none)") : key.checkNo) +
           QStringLiteral(" and date received ") + format::dayText(key.dateReceived);
}

QVariantList keyParams(const CheckKey& key) {
    // This order matches the WHERE clauses of the count, update and delete statements and of
    // entriesOf.
    return {key.accountNumber, key.checkNo, key.dateReceived};
}

// One value for the whole process, written and read only through setCheckSearchKind and
// checkSearchKind.
QString searchKind; // the check search kind of this run

} // namespace

const QStringList& listTitles() {
    static const QStringList titles = {QStringLiteral("Dt Received"),  QStringLiteral("Acc Number"),
                                       QStringLiteral("Account Name"), QStringLiteral("Chk #"),
                                       QStringLiteral("Chk Amt"),      QStringLiteral("Ldgr Ini"),
                                       QStringLiteral("Process Dt"),   QStringLiteral("Pdate Ini"),
                                       QStringLiteral("Batch No"),     QStringLiteral("Split")};
    return titles;
}

const std::vector<int>& listTwips() {
    // Ten widths in the same order as the ten titles; setCheckWidths indexes both lists by column.
    static const std::vector<int> twips = {1200, 1200, 1800, 1000, 900, 700, 1000, 900, 1000, 500};
    return twips;
}

// ---- the search window

QString checkNoSearchStatement() {
    return selectColumns() + QStringLiteral(" FROM GreenBook WHERE CheckNo = ?");
}

QString dateSearchStatement() {
    return selectColumns() + QStringLiteral(" FROM GreenBook WHERE DateReceived = ?");
}

QString checkNoAndDateSearchStatement() {
    return selectColumns() +
           QStringLiteral(" FROM GreenBook WHERE CheckNo = ? AND DateReceived = ?");
}

Search searchLedger(Connection& c, const QString& checkNo, const QString& dateBox,
                    const QDate& today) {
    Search s;
    // A blank date searches by check number alone, whatever that box holds; a typed date that does
    // not parse throws before any query runs.
    if (format::maskIsBlank(dateBox)) {
        s.found = c.query(checkNoSearchStatement(), {checkNo});
        s.emptyText = QStringLiteral("No data found for Check No: ") + checkNo;
        s.emptyTitle = QStringLiteral("Search By Check Number");
        return s;
    }
    const QDate day = typedDay(dateBox, QStringLiteral("The date"), today);
    // A date with no check number searches by date only.
    if (checkNo.isEmpty()) {
        s.found = c.query(dateSearchStatement(), {day});
        s.emptyText = QStringLiteral("No data found for Date: ") + format::dayText(day);
        s.emptyTitle = QStringLiteral("Search by Date Received");
        return s;
    }
    // Both boxes filled: both must match.
    s.found = c.query(checkNoAndDateSearchStatement(), {checkNo, day});
    s.emptyText = QStringLiteral("No data found for Check No: ") + checkNo +
                  QStringLiteral(" and Date: ") + format::dayText(day);
    s.emptyTitle = QStringLiteral("Search By Check No and Date Received");
    return s;
}

// ---- the result window

QString checkSearchKind() {
    return searchKind;
}

void setCheckSearchKind(const QString& kind) {
    searchKind = kind;
}

QString promptFor(const QString& kind) {
    if (kind == kinds::AccountNumber)
        return QStringLiteral("Enter Account No");
    if (kind == kinds::CheckNumber)
        return QStringLiteral("Enter Check No");
    if (kind == kinds::CheckAmount)
        return QStringLiteral("Enter Check Amt");
    // Any other kind gets an empty prompt.
    return {};
}

QString historySearchStatement() {
    // The account search reads GreenBookSH, not GreenBook like the other searches.
    return selectColumns() + QStringLiteral(" FROM GreenBookSH WHERE AccountNumber = ?");
}

QString amountSearchStatement() {
    return selectColumns() + QStringLiteral(" FROM GreenBook WHERE CheckAmount = ?");
}

// An unknown kind matches no branch and returns an empty Search without querying.
Search searchByKind(Connection& c, const QString& kind, const QString& text) {
    Search s;
    if (kind == kinds::AccountNumber) {
        s.found = c.query(historySearchStatement(), {text});
        s.emptyText = QStringLiteral("No data found for this Account No: ") + text;
        s.emptyTitle = QStringLiteral("Search By Account Number");
    } else if (kind == kinds::CheckNumber) {
        s.found = c.query(checkNoSearchStatement(), {text});
        s.emptyText = QStringLiteral("No data found for Check No: ") + text;
        s.emptyTitle = QStringLiteral("Search By Check Number");
    } else if (kind == kinds::CheckAmount) {
        // The amount is parsed before the query runs, so bad text throws and nothing is read.
        s.found = c.query(amountSearchStatement(), {typedAmount(text)});
        s.emptyText = QStringLiteral("No data found for Check Amt: ") + text;
        s.emptyTitle = QStringLiteral("Search By Check Amount");
    }
    return s;
}

// ---- the correction window

QString findStatement() {
    // The correction window finds entries with the same check number and date statement as the
    // search window.
    return checkNoAndDateSearchStatement();
}

ResultSet findChecks(Connection& c, const QString& checkNo, const QString& dateBox,
                     const QDate& today) {
    // Here the date is required: a blank box fails as not a date, unlike in searchLedger.
    return c.query(findStatement(),
                   {checkNo, typedDay(dateBox, QStringLiteral("The Date Received"), today)});
}

QString countStatement() {
    return QStringLiteral("SELECT count(*) FROM GreenBook WHERE AccountNumber = ? AND CheckNo = ? "
                          "AND DateReceived = ?");
}

QString updateStatement() {
    return QStringLiteral("UPDATE GreenBook SET CheckAmount = ?, ProcessDate = ?, PInitial = ?, "
                          "LInitial = ?, BatchNumber = ?, SplitCheck = ? "
                          "WHERE AccountNumber = ? AND CheckNo = ? AND DateReceived = ?");
}

QString deleteStatement() {
    return QStringLiteral(
        "DELETE FROM GreenBook WHERE AccountNumber = ? AND CheckNo = ? AND DateReceived = ?");
}

qint64 countChecks(Connection& c, const CheckKey& key) {
    return c.scalar(countStatement(), keyParams(key)).toLongLong();
}

namespace {

// The table name under which history records ledger changes.
const QString LedgerTable = QStringLiteral("GreenBook");

// The entries of the key, ID first, then the columns, read in the writer's
// transaction before it changes them.
ResultSet entriesOf(Connection& c, const CheckKey& key, const QStringList& columns) {
    // ID comes first, so r[0] is the row's ID and r.mid(1) lines up with columns.
    return c.query(QStringLiteral("SELECT ID, %1 FROM GreenBook WHERE AccountNumber = ? AND "
                                  "CheckNo = ? AND DateReceived = ?")
                       .arg(columns.join(QStringLiteral(", "))),
                   keyParams(key));
}

QVariantList withPlainAmount(QVariantList values, const QStringList& columns) {
    // Only the CheckAmount entry is changed, through History::amountValue, so the before and after
    // amounts are recorded the same way.
    const qsizetype amount = columns.indexOf(QStringLiteral("CheckAmount"));
    values[amount] = History::amountValue(values[amount]);
    return values;
}

} // namespace

qint64 updateChecks(Connection& c, const CheckKey& key, const CheckEdit& edit, const QDate& today) {
    // All parsing happens before the transaction opens, so bad input throws without touching the
    // table.
    const QVariant amount = typedAmount(edit.checkAmount);
    // A blank process date stores NULL.
    const QVariant processed =
        format::maskIsBlank(edit.processDate)
            ? QVariant()
            : QVariant(typedDay(edit.processDate, QStringLiteral("The Process Date"), today));
    // The split flag is stored in upper case.
    const QVariantList values{amount,
                              processed,
                              textOrNull(edit.pInitial),
                              textOrNull(edit.lInitial),
                              textOrNull(edit.batchNumber),
                              textOrNull(edit.splitCheck.toUpper())};
    // in the order of the update's SET
    const QStringList columns{QStringLiteral("CheckAmount"), QStringLiteral("ProcessDate"),
                              QStringLiteral("PInitial"),    QStringLiteral("LInitial"),
                              QStringLiteral("BatchNumber"), QStringLiteral("SplitCheck")};
    // The rows are read inside the same transaction as the update, so the recorded before values
    // are the ones the update replaces.
    Transaction t(c);
    const ResultSet before = entriesOf(c, key, columns);
    // Six SET values followed by the three key values fill the statement's nine placeholders in
    // order.
    const qint64 n = c.exec(updateStatement(), values + keyParams(key));
    const QVariantList after = withPlainAmount(values, columns);
    // One history record per matched row, each row given the same after values.
    for (const QVariantList& r : before.rows)
        c.history().recordUpdate(LedgerTable, History::valueText(r[0]), columns,
                                 withPlainAmount(r.mid(1), columns), after, key.accountNumber);
    t.commit();
    return n;
}

qint64 deleteChecks(Connection& c, const CheckKey& key) {
    // A delete records every list column of each removed row.
    const QStringList& columns = listColumns();
    Transaction t(c);
    const ResultSet before = entriesOf(c, key, columns);
    const qint64 n = c.exec(deleteStatement(), keyParams(key));
    // Each removed row is recorded as a Delete with its values from before.
    for (const QVariantList& r : before.rows)
        c.history().recordRow(LedgerTable, History::valueText(r[0]), columns,
                              withPlainAmount(r.mid(1), columns), ChangeOp::Delete,
                              key.accountNumber);
    t.commit();
    return n;
}

QString noMatchText(const CheckKey* key, const QString& done) {
    const QString nothing = QStringLiteral(" Nothing was ") + done + u'.';
    // A null key means no row was chosen in the grid.
    if (!key)
        return QStringLiteral("No ledger entry matched: none was chosen in the grid.") + nothing;
    return QStringLiteral("No ledger entry matched ") + keyText(*key) + u'.' + nothing;
}

QString deleteQuestion(const CheckKey& key, qint64 count) {
    // For example, a count of 3 asks "Delete the 3 ledger entries with account number …?".
    const QString entries = count == 1 ? QStringLiteral("the ledger entry")
                                       : QStringLiteral("the %1 ledger entries").arg(count);
    return QStringLiteral("Delete ") + entries + QStringLiteral(" with ") + keyText(key) + u'?';
}

QString ledgerInitialsStatement() {
    // Nulls are left out; DISTINCT still keeps spellings that differ only in case, and initials()
    // sorts them.
    return QStringLiteral("select distinct LInitial from GreenBook where LInitial is not null");
}

QString processInitialsStatement() {
    return QStringLiteral("select distinct PInitial from GreenBook where PInitial is not null");
}

QStringList ledgerInitials(Connection& c) {
    return initials(c, ledgerInitialsStatement());
}

QStringList processInitials(Connection& c) {
    return initials(c, processInitialsStatement());
}

} // namespace th::ledger
