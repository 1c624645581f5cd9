/*
 * Runs the statements that change the shared batch table and records each change in the
 * connection's history. Writes that other workstations could race run in a Transaction that calls
 * lockBatch first. addLine puts its duplicate test inside the INSERT itself. Amounts are summed by
 * the engine as rounded cents and turned back into Money by centsOf. Closing a batch takes three
 * steps, in order: archiveName picks the name, checkArchive refuses a name that is unusable or
 * taken, and archiveBatch copies and deletes. The batch's data path is the first line of
 * QXDATA.INI.
 */
#include "payments/PaymentBatch.h"
#include "platform/db/Dialect.h"
#include "platform/db/History.h"

#include <QCryptographicHash>
#include <QDir>

namespace th::payments {

namespace {

// A sum of cents read from the engine: a whole number, an exact numeric
// text (PostgreSQL) or a float holding a whole number (SQLite).
Money centsOf(const QVariant& v) {
    // qRound64 removes the float error of a SQLite sum, so 12344.999999 becomes 12345 cents, which
    // is 123.45. A null sum reads as 0.
    return Money::fromCents(qRound64(v.toDouble()));
}

// The columns of a batch row, as its history names them; the amounts are
// Payment and Adjustment.
const QStringList RowColumns{QStringLiteral("account"),
                             QStringLiteral("Invoice"),
                             QStringLiteral("Airline"),
                             QStringLiteral("Origin"),
                             QStringLiteral("Destination"),
                             QStringLiteral("AirBill"),
                             QStringLiteral("Payment"),
                             QStringLiteral("Company"),
                             QStringLiteral("Page"),
                             QStringLiteral("Adjustment"),
                             QStringLiteral("Y")};

// Records the batch rows (ID first, then RowColumns) as deleted, with the
// same rows as a line deleted from the batch's list (its ID last).
void recordDeleted(Connection& c, const ResultSet& rows) {
    // The Payment and Adjustment positions are looked up in RowColumns (6 and 9) rather than
    // written as numbers, so their amount values can be converted by History::amountValue.
    const qsizetype payment = RowColumns.indexOf(QStringLiteral("Payment"));
    const qsizetype adjustment = RowColumns.indexOf(QStringLiteral("Adjustment"));
    const QStringList columns = RowColumns + QStringList{QStringLiteral("ID")};
    for (const QVariantList& r : rows.rows) {
        // The rows come as ID followed by RowColumns. mid(1) << r[0] moves the ID to the end so
        // that the values line up with columns.
        QVariantList values = r.mid(1) << r[0];
        values[payment] = History::amountValue(values[payment]);
        values[adjustment] = History::amountValue(values[adjustment]);
        // The key is the ID as text. The last argument is values[0], which is the account once the
        // ID has moved to the end.
        c.history().recordRow(BatchTable, History::valueText(r[0]), columns, values,
                              ChangeOp::Delete, values[0]);
    }
}

} // namespace

std::optional<int> maxPage(Connection& c) {
    const QVariant v = c.scalar(QStringLiteral("SELECT MAX(Page) FROM APAYQUENDA"));
    // MAX over no rows, or over rows whose Page is all null, is NULL, which gives nullopt.
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

std::optional<Money> batchTotal(Connection& c) {
    // in cents, so that the engine adds whole numbers
    const ResultSet r =
        c.query(QStringLiteral("SELECT COUNT(*), SUM(ROUND(Payment * 100)) FROM APAYQUENDA"));
    // The count is tested rather than the sum because SUM over no rows is NULL. Rows whose
    // payments are all null have a count but a null sum, which centsOf reads as 0.
    if (r.rows.empty() || r.rows[0][0].toLongLong() == 0)
        return std::nullopt;
    return centsOf(r.rows[0][1]);
}

void lockBatch(Connection& c) {
    // Nothing runs when the dialect gives an empty lock statement, as for SQLite, where the write
    // transaction already keeps other writers out.
    const QString lock = c.dialect().lockForInsert(c.dialect().quote(BatchTable));
    if (!lock.isEmpty())
        c.exec(lock);
}

AddResult addLine(Connection& c, const PaidLine& l, int page) {
    Transaction t(c);
    lockBatch(c);
    // INSERT ... SELECT ... WHERE NOT EXISTS inserts nothing when any batch row's trimmed AirBill
    // equals the trimmed new one. The lock taken just before keeps another workstation from adding
    // the same air waybill between the test and the insert.
    const ResultSet added = c.query(
        QStringLiteral(
            "INSERT INTO APAYQUENDA (account, Invoice, Airline, Origin, Destination, AirBill, "
            "Payment, Company, Page) SELECT CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), "
            "CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS NUMERIC(12,2)), "
            "CAST(? AS TEXT), CAST(? AS SMALLINT) WHERE NOT EXISTS (SELECT 1 FROM APAYQUENDA "
            "WHERE trim(AirBill) = ?) RETURNING ID"),
        {l.account, l.invoice, l.airline, l.origin, l.destination, l.airbill, l.payment.toString(),
         l.company, page, l.airbill.trimmed()});
    // A duplicate is known by the empty RETURNING result; there is no separate lookup.
    if (added.rows.empty())
        return AddResult::Duplicate;
    // Only the first nine RowColumns go into the history, without Adjustment and Y, keyed by the
    // new ID. The commit follows the history row, so both belong to the same transaction.
    c.history().recordRow(BatchTable, History::valueText(added.rows.front().value(0)),
                          RowColumns.mid(0, 9),
                          {l.account, l.invoice, l.airline, l.origin, l.destination, l.airbill,
                           format::plainAmount(l.payment), l.company, page},
                          ChangeOp::Insert, l.account);
    t.commit();
    return AddResult::Added;
}

qint64 deletePage(Connection& c, qint64 page) {
    Transaction t(c);
    lockBatch(c);
    const ResultSet rows =
        c.query(QStringLiteral("SELECT ID, %1 FROM APAYQUENDA WHERE Page IS NOT NULL AND Page = ?")
                    .arg(RowColumns.join(QStringLiteral(", "))),
                {page});
    const qint64 deleted = c.exec(
        QStringLiteral("DELETE FROM APAYQUENDA WHERE Page IS NOT NULL AND Page = ?"), {page});
    recordDeleted(c, rows);
    t.commit();
    return deleted;
}

bool checkRecord(Connection& c, const QString& airbill) {
    Transaction t(c);
    // Takes the lowest ID among the rows whose trimmed AirBill matches. A row already marked "Ok"
    // is written and recorded again.
    const ResultSet row = c.query(QStringLiteral("SELECT ID, Y, account FROM APAYQUENDA WHERE ID = "
                                                 "(SELECT MIN(ID) FROM APAYQUENDA "
                                                 "WHERE trim(AirBill) = ?)"),
                                  {airbill.trimmed()});
    if (row.rows.empty())
        return false;
    const QVariantList& r = row.rows.front();
    const QString checked = QStringLiteral("Ok");
    c.exec(QStringLiteral("UPDATE APAYQUENDA SET Y = ? WHERE ID = ?"), {checked, r[0]});
    // The history records the old Y (r[1]) becoming "Ok", with the account (r[2]) as the last
    // argument.
    c.history().recordUpdate(BatchTable, History::valueText(r[0]), {QStringLiteral("Y")}, {r[1]},
                             {checked}, r[2]);
    t.commit();
    return true;
}

std::optional<qlonglong> findAirbill(Connection& c, double airbill) {
    // numberOf makes the engine read AirBill as a number, so a stored "00123" matches 123. MIN
    // gives the lowest matching ID, or NULL when none matches.
    const QVariant id = c.scalar(
        QStringLiteral("SELECT MIN(ID) FROM APAYQUENDA WHERE AirBill IS NOT NULL AND %1 = ?")
            .arg(c.dialect().numberOf(QStringLiteral("AirBill"))),
        {airbill});
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

std::vector<AuditRow> audit(Connection& c) {
    std::vector<AuditRow> out;
    // Gives one row per distinct account, with sums in rounded cents as in batchTotal.
    // COUNT(payment) counts only rows whose payment is not null.
    c.forEachRow(QStringLiteral("SELECT account, SUM(ROUND(payment * 100)) AS total, "
                                "COUNT(payment) AS Records FROM APAYQUENDA GROUP BY account"),
                 {}, [&out](const QVariantList& r) {
                     out.push_back({format::display(r[0]), centsOf(r[1]), r[2].toLongLong()});
                     // Returning true keeps the row loop going to the last group.
                     return true;
                 });
    return out;
}

QString fullArchiveName(const QDateTime& stamp, const QString& dataPath) {
    // The stamp and the trimmed path are joined with no separator; an empty path leaves just the
    // stamp.
    return stamp.toString(u"MMddyy-HH:mm") + dataPath.trimmed();
}

QString archiveName(const QDateTime& stamp, const QString& dataPath) {
    const QString full = fullArchiveName(stamp, dataPath);
    // The length is measured in UTF-8 bytes, the unit ArchiveNameBytes counts.
    if (full.toUtf8().size() <= ArchiveNameBytes)
        return full;
    const QString tail =
        u'~' + QString::fromLatin1(
                   QCryptographicHash::hash(full.toLower().toUtf8(), QCryptographicHash::Sha1)
                       .toHex()
                       .left(8));
    QString head;
    qsizetype bytes = tail.size();
    // The tail is ASCII, so its size is its byte count. Whole characters are copied while the
    // total stays within 63 bytes, so a multibyte character is never split. For example, a 70-byte
    // ASCII name keeps its first 54 characters followed by the 9-byte tail.
    for (const char32_t ch : full.toUcs4()) {
        const QString one = QString::fromUcs4(&ch, 1);
        bytes += one.toUtf8().size();
        if (bytes > ArchiveNameBytes)
            break;
        head += one;
    }
    return head + tail;
}

void checkArchive(Connection& c, const QString& archive) {
    // Called only for its throw; the quoted name is not kept. Both refusals come before anything
    // is written.
    c.dialect().quotedName(archive); // throws for a name that is not a table's
    if (c.tableExists(archive))
        throw DbError(QStringLiteral("The batch archive table \"%1\" already exists: a batch "
                                     "was closed under that name. Close this batch again in "
                                     "a minute, or change the data path under \"&Settings\". "
                                     "The batch has not been changed.")
                          .arg(archive));
}

qint64 archiveBatch(Connection& c, const QString& archive, const QString& undoFile) {
    // The name is quoted before the transaction starts, so a bad name throws with no lock taken.
    const QString name = c.dialect().quotedName(archive);
    Transaction t(c);
    // a line added by another workstation between the copy and the delete
    // would be deleted without being archived
    lockBatch(c);
    c.exec(c.dialect().createTableAs(name, QStringLiteral("SELECT * FROM APAYQUENDA")));
    const qint64 rows = c.exec(QStringLiteral("DELETE FROM APAYQUENDA"));
    // The summary text carries the row count and archive name, and the undo file when one is
    // given, because the history gets no row per line.
    QString what = QStringLiteral("closed %1 rows into %2").arg(rows).arg(archive);
    if (!undoFile.isEmpty())
        what += QStringLiteral("; undo file ") + undoFile;
    c.history().record({BatchTable, archive, {}, {}, what, ChangeOp::Summary, {}});
    t.commit();
    return rows;
}

// Both calls point at QXDATA.INI in the given directory, not in the data path.
FirstLine readDataPath(const QString& dir) {
    return readFirstLine(QDir(dir).filePath(QStringLiteral("QXDATA.INI")));
}

QString writeDataPath(const QString& dir, const QString& line) {
    return writeFirstLine(QDir(dir).filePath(QStringLiteral("QXDATA.INI")), line);
}

} // namespace th::payments
