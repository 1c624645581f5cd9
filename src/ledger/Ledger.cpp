/*
 * Implements what the ledger windows share: the ten list columns and the error text, the ledger
 * window's recordset with its moves, batch save and one-column writes, the account check for a new
 * entry, and the cash receipt report. The ledger window opens a batch-optimistic Recordset through
 * openLedger and moves on it with nextEntry, previousEntry and goToPosition. saveEntries validates
 * the Check Amount with checkedAmount before anything is sent. setProcessDate and setBatchNumber
 * go through writeCurrent, which writes one column, sends the batch, then rereads the ledger and
 * returns to the same position whether or not the write worked. cashReceiptReport reads the span
 * in date order and groups its rows by DateReceived into day totals and a grand total.
 */
#include "ledger/Ledger.h"
#include "platform/format/Format.h"

#include <algorithm>

namespace th::ledger {

namespace {

// The place of the amount and of the day received in listColumns().
const int AmountColumn = 4;
// DateReceived is first in listColumns(), so the report groups its rows by index 0.
const int DayColumn = 0;

// The largest amount the ledger holds: ten whole digits and two decimals.
const qint64 AmountLimit = 1'000'000'000'000LL; // in cents

// What the errors of the ledger's own checks carry, as the program's other
// errors carry the database's number.
const int TypeMismatch = 13;
const int Overflow = 6;

// The Check Amount of an entry as the ledger stores it. A blank amount is
// no amount and is refused like any other text that is none; an amount
// may be typed with a dollar sign and thousands separators ("$1,234.56").
Money checkedAmount(const QVariant& v) {
    // A string is parsed as typed text, so a dollar sign and separators are allowed; any other
    // variant, such as a number the recordset already holds, goes through Money::fromValue. Either
    // yields nothing when the value is no amount.
    const std::optional<Money> m =
        v.typeId() == QMetaType::QString ? Money::parseTyped(v.toString()) : Money::fromValue(v);
    // A null value gets the blank message; any other value that failed is quoted in the message.
    // Both carry number 13.
    if (!m)
        throw DbError(v.isNull() ? QStringLiteral("Type mismatch: the Check Amount is blank.")
                                 : QStringLiteral("Type mismatch: the Check Amount \"%1\" is "
                                                  "not a number.")
                                       .arg(v.toString()),
                      DbError::Kind::General, TypeMismatch);
    // The limit is in cents: 1,000,000,000,000 cents is 10,000,000,000.00, the first amount with
    // eleven whole digits. So 9,999,999,999.99 passes and 10,000,000,000.00 throws number 6, and
    // the same bound holds below zero.
    if (m->cents() >= AmountLimit || m->cents() <= -AmountLimit)
        throw DbError(
            QStringLiteral("Overflow: the Check Amount %1 has more than ten whole digits.")
                .arg(v.toString().trimmed()),
            DbError::Kind::General, Overflow);
    return *m;
}

// Writes one column of the current row and sends it at once. The position is taken first because
// requery moves the cursor; goToPosition clamps it to the new row count, so in a ledger that
// shrank the cursor lands on the last entry.
void writeCurrent(Recordset& ledger, const QString& column, const QVariant& value) {
    const int position = ledger.absolutePosition();
    try {
        ledger.setValue(column, value);
        ledger.updateBatch();
    } catch (const DbError&) {
        // Rereading discards the value set above, so a failed write leaves nothing pending; the
        // error is rethrown only after the cursor is back in place.
        ledger.requery(); // drops what was not written
        goToPosition(ledger, position);
        throw;
    }
    // After a successful write the same reread shows the stored value along with any rows changed
    // by others.
    ledger.requery();
    goToPosition(ledger, position);
}

} // namespace

// Built once, on the first call. This order fixes the indexes DayColumn (0) and AmountColumn (4)
// and the column order of the report.
const QStringList& listColumns() {
    static const QStringList columns = {
        QStringLiteral("DateReceived"), QStringLiteral("AccountNumber"),
        QStringLiteral("AccountName"),  QStringLiteral("CheckNo"),
        QStringLiteral("CheckAmount"),  QStringLiteral("LInitial"),
        QStringLiteral("ProcessDate"),  QStringLiteral("PInitial"),
        QStringLiteral("BatchNumber"),  QStringLiteral("SplitCheck")};
    return columns;
}

// For example number 13 with no tail and the default ending gives "An Error no: 13 was
// encountered!", then a line "With Description : " followed by the message.
QString errorText(const DbError& e, const QString& tail, const QString& encountered) {
    QString text = QStringLiteral("An Error no: ") + QString::number(e.number()) + encountered +
                   u'\n' + QStringLiteral("With Description : ") + e.message();
    if (!tail.isEmpty())
        text += u'\n' + tail;
    return text;
}

// ---------------------------------------------------------------- the ledger window

TableQuery ledgerQuery() {
    TableQuery q;
    q.table = QStringLiteral("GreenBook");
    q.columns = QStringList{QStringLiteral("AccountName"), QStringLiteral("AccountNumber"),
                            QStringLiteral("checkNo"),     QStringLiteral("CheckAmount"),
                            QStringLiteral("BatchNumber"), QStringLiteral("DateReceived"),
                            QStringLiteral("ProcessDate"), QStringLiteral("lInitial"),
                            QStringLiteral("PInitial"),    QStringLiteral("SplitCheck")};
    // ID orders the entries that share an account name.
    q.orderBy = QStringLiteral("AccountName, ID");
    q.key = QStringLiteral("ID");
    return q;
}

std::unique_ptr<Recordset> openLedger(Connection& c, QObject* parent) {
    // BatchOptimistic keeps the changes of addNew and setValue in the recordset until updateBatch
    // sends them.
    return std::make_unique<Recordset>(c, ledgerQuery(), LockType::BatchOptimistic, parent);
}

// Stepping past the last row sets eof, and the moveLast that follows puts the cursor back on the
// last entry; a cursor already at eof also lands there. previousEntry mirrors this at the
// beginning.
void nextEntry(Recordset& ledger) {
    if (ledger.isEmpty())
        return;
    if (!ledger.eof())
        ledger.moveNext();
    if (ledger.eof())
        ledger.moveLast();
}

void previousEntry(Recordset& ledger) {
    if (ledger.isEmpty())
        return;
    if (!ledger.bof())
        ledger.movePrevious();
    if (ledger.bof())
        ledger.moveFirst();
}

void goToPosition(Recordset& ledger, int position) {
    if (ledger.isEmpty())
        return;
    // Clamping to 1..recordCount: a position of 0 or less goes to the first entry, and position 12
    // in a ledger now of 10 rows goes to row 10.
    ledger.setAbsolutePosition(std::clamp(position, 1, ledger.recordCount()));
}

void saveEntries(Recordset& ledger) {
    // The amount is checked only when a row is being edited or there is a current row to read;
    // with neither, updateBatch runs alone.
    if (ledger.editMode() != Recordset::EditMode::None || ledger.hasCurrent()) {
        const QString column = QStringLiteral("CheckAmount");
        const QVariant typed = ledger.value(column);
        const Money amount = checkedAmount(typed);
        // Text such as "$1,234.56" is replaced by Money's own text of the parsed amount before the
        // batch is sent; a value that is already numeric is left as it is.
        if (typed.typeId() == QMetaType::QString)
            ledger.setValue(column, amount.toString()); // as the column holds it
    }
    // checkedAmount throws before this point, so a refused amount leaves the whole batch unsent.
    ledger.updateBatch();
}

QString accountNameStatement() {
    return QStringLiteral("SELECT Company FROM Account WHERE Account = ?");
}

QString accountMismatch(Connection& c, const QString& number, const QString& name) {
    const QString typed = number.trimmed();
    bool whole = false;
    // The number must parse as a whole number after trimming: " 42 " is looked up as 42, while
    // "42a" or an empty text skips the query and is reported as no account.
    const qlonglong account = typed.toLongLong(&whole);
    const ResultSet found = whole ? c.query(accountNameStatement(), {account}) : ResultSet();
    if (found.rows.empty())
        return QStringLiteral("There is no account \"%1\".").arg(number);
    const QString company = found.rows.front().value(0).toString();
    // simplified() trims and collapses inner runs of blanks, so "A  B" and "a b" count as the same
    // name.
    if (company.simplified().compare(name.simplified(), Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("Account %1 is %2, not %3.")
        .arg(typed, company.simplified(), name.simplified());
}

void setProcessDate(Recordset& ledger, const QDate& day) {
    // An invalid date becomes a null variant, which stores no date.
    writeCurrent(ledger, QStringLiteral("ProcessDate"), day.isValid() ? QVariant(day) : QVariant());
}

void setBatchNumber(Recordset& ledger, const QString& batch) {
    // An empty text likewise becomes null rather than an empty string.
    writeCurrent(ledger, QStringLiteral("BatchNumber"),
                 batch.isEmpty() ? QVariant() : QVariant(batch));
}

QDate typedDay(const QString& text, const QDate& today) {
    return format::parseTypedDate(text, today);
}

// ---------------------------------------------------------------- the cash receipt report

QString cashReceiptsStatement() {
    // The ten column names are joined into the select list, so row indexes match listColumns().
    // BETWEEN includes both days, and ID orders the checks within a day.
    return QStringLiteral("SELECT %1 FROM GreenBook WHERE DateReceived BETWEEN ? AND ? "
                          "ORDER BY DateReceived, ID")
        .arg(listColumns().join(QStringLiteral(", ")));
}

ResultSet cashReceipts(Connection& c, const QDate& first, const QDate& last) {
    return c.query(cashReceiptsStatement(), {first, last});
}

ReportData cashReceiptReport(Connection& c, const QDate& first, const QDate& last,
                             const QDate& printed) {
    const ResultSet checks = cashReceipts(c, first, last);
    ReportData r;
    r.title = QStringLiteral("Cash Receipt Report");
    r.heading << QStringLiteral("Checks received from %1 to %2")
                     .arg(format::dayText(first), format::dayText(last));
    // Titles and widths of the ten printed columns, in listColumns() order; only the amount column
    // is aligned right.
    const struct {
        const char* title;
        int width;
    } columns[] = {{"Received", 9}, {"Account No", 11}, {"Account Name", 16}, {"Check No", 9},
                   {"Amount", 10},  {"Logged By", 10},  {"Processed", 10},    {"Processed By", 13},
                   {"Batch", 7},    {"Split", 6}};
    for (int i = 0; i < int(std::size(columns)); ++i)
        r.columns.push_back({QString::fromLatin1(columns[i].title), columns[i].width,
                             i == AmountColumn ? Qt::AlignRight : Qt::AlignLeft});
    const int n = int(r.columns.size());

    Money grand, dayTotal;
    int dayChecks = 0;
    QDate day;
    // Appends a total row (the label under Account Name, the count under Check No, the sum under
    // Amount) and a blank row, then resets the day's sum and count. With no checks since the last
    // close it does nothing, so the final call is harmless on an empty result.
    const auto closeDay = [&] {
        if (dayChecks == 0)
            return;
        QStringList total(n);
        total[2] = QStringLiteral("Total ") + format::dayText(day);
        total[3] = QStringLiteral("%1 %2").arg(dayChecks).arg(
            dayChecks == 1 ? QStringLiteral("check") : QStringLiteral("checks"));
        total[AmountColumn] = format::currency(dayTotal);
        r.rows.push_back(total);
        r.rows.push_back(QStringList(n));
        dayTotal = Money();
        dayChecks = 0;
    };
    for (const QVariantList& row : checks.rows) {
        const QDate received = row.value(DayColumn).toDate();
        // A change of DateReceived closes the previous day before this row is counted. Rows dated
        // the 3rd, the 3rd and the 4th give a "2 checks" total before the row of the 4th.
        if (dayChecks > 0 && received != day)
            closeDay();
        day = received;
        QStringList cells;
        for (int i = 0; i < n; ++i) {
            const QVariant v = row.value(i);
            // Only the amount column is read as Money; a value there that is no amount is shown
            // like any other cell and adds nothing to the totals.
            const std::optional<Money> m =
                i == AmountColumn ? Money::fromValue(v) : std::optional<Money>();
            cells << (m ? format::currency(*m) : format::display(v));
            if (m) {
                dayTotal += *m;
                grand += *m;
            }
        }
        r.rows.push_back(cells);
        ++dayChecks;
    }
    closeDay();
    // Every closed day ends in a blank row, and dropping the last one leaves the report ending on
    // its final day's total. With no checks there are no rows and nothing is dropped.
    if (!r.rows.empty())
        r.rows.pop_back(); // no blank line after the last day
    // The count covers every row returned, including any whose amount added nothing to the totals.
    const int count = int(checks.rows.size());
    r.footer << QStringLiteral("Grand total: %1 (%2 %3)")
                    .arg(format::currency(grand))
                    .arg(count)
                    .arg(count == 1 ? QStringLiteral("check") : QStringLiteral("checks"));
    r.landscape = true;
    r.printed = printed;
    return r;
}

} // namespace th::ledger
