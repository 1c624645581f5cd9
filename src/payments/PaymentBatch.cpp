#include "payments/PaymentBatch.h"
#include "platform/db/Dialect.h"

#include <QCryptographicHash>
#include <QDir>

namespace th::payments {

namespace {

// A sum of cents read from the engine: a whole number, an exact numeric
// text (PostgreSQL) or a float holding a whole number (SQLite).
Money centsOf(const QVariant& v) {
    return Money::fromCents(qRound64(v.toDouble()));
}

} // namespace

std::optional<int> maxPage(Connection& c) {
    const QVariant v = c.scalar(QStringLiteral("SELECT MAX(Page) FROM APAYQUENDA"));
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

std::optional<Money> batchTotal(Connection& c) {
    // in cents, so that the engine adds whole numbers
    const ResultSet r =
        c.query(QStringLiteral("SELECT COUNT(*), SUM(ROUND(Payment * 100)) FROM APAYQUENDA"));
    if (r.rows.empty() || r.rows[0][0].toLongLong() == 0)
        return std::nullopt;
    return centsOf(r.rows[0][1]);
}

void lockBatch(Connection& c) {
    const QString lock = c.dialect().lockForInsert(c.dialect().quote(BatchTable));
    if (!lock.isEmpty())
        c.exec(lock);
}

AddResult addLine(Connection& c, const PaidLine& l, int page) {
    Transaction t(c);
    lockBatch(c);
    const qint64 added = c.exec(
        QStringLiteral(
            "INSERT INTO APAYQUENDA (account, Invoice, Airline, Origin, Destination, AirBill, "
            "Payment, Company, Page) SELECT CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), "
            "CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS NUMERIC(12,2)), "
            "CAST(? AS TEXT), CAST(? AS SMALLINT) WHERE NOT EXISTS (SELECT 1 FROM APAYQUENDA "
            "WHERE trim(AirBill) = ?)"),
        {l.account, l.invoice, l.airline, l.origin, l.destination, l.airbill, l.payment.toString(),
         l.company, page, l.airbill.trimmed()});
    t.commit();
    return added > 0 ? AddResult::Added : AddResult::Duplicate;
}

qint64 deletePage(Connection& c, qint64 page) {
    return c.exec(QStringLiteral("DELETE FROM APAYQUENDA WHERE Page IS NOT NULL AND Page = ?"),
                  {page});
}

bool checkRecord(Connection& c, const QString& airbill) {
    Transaction t(c);
    const QVariant id = c.scalar(QStringLiteral("SELECT MIN(ID) FROM APAYQUENDA "
                                                "WHERE trim(AirBill) = ?"),
                                 {airbill.trimmed()});
    if (id.isNull())
        return false;
    c.exec(QStringLiteral("UPDATE APAYQUENDA SET Y = 'Ok' WHERE ID = ?"), {id});
    t.commit();
    return true;
}

std::optional<qlonglong> findAirbill(Connection& c, double airbill) {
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
    c.forEachRow(QStringLiteral("SELECT account, SUM(ROUND(payment * 100)) AS total, "
                                "COUNT(payment) AS Records FROM APAYQUENDA GROUP BY account"),
                 {}, [&out](const QVariantList& r) {
                     out.push_back({format::display(r[0]), centsOf(r[1]), r[2].toLongLong()});
                     return true;
                 });
    return out;
}

QString fullArchiveName(const QDateTime& stamp, const QString& dataPath) {
    return stamp.toString(u"MMddyy-HH:mm") + dataPath.trimmed();
}

QString archiveName(const QDateTime& stamp, const QString& dataPath) {
    const QString full = fullArchiveName(stamp, dataPath);
    if (full.toUtf8().size() <= ArchiveNameBytes)
        return full;
    const QString tail =
        u'~' + QString::fromLatin1(
                   QCryptographicHash::hash(full.toLower().toUtf8(), QCryptographicHash::Sha1)
                       .toHex()
                       .left(8));
    QString head;
    qsizetype bytes = tail.size();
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
    c.dialect().quotedName(archive); // throws for a name that is not a table's
    if (c.tableExists(archive))
        throw DbError(QStringLiteral("The batch archive table \"%1\" already exists: a batch "
                                     "was closed under that name. Close this batch again in "
                                     "a minute, or change the data path under \"&Settings\". "
                                     "The batch has not been changed.")
                          .arg(archive));
}

void archiveBatch(Connection& c, const QString& archive) {
    const QString name = c.dialect().quotedName(archive);
    Transaction t(c);
    // a line added by another workstation between the copy and the delete
    // would be deleted without being archived
    lockBatch(c);
    c.exec(c.dialect().createTableAs(name, QStringLiteral("SELECT * FROM APAYQUENDA")));
    c.exec(QStringLiteral("DELETE FROM APAYQUENDA"));
    t.commit();
}

FirstLine readDataPath(const QString& dir) {
    return readFirstLine(QDir(dir).filePath(QStringLiteral("QXDATA.INI")));
}

QString writeDataPath(const QString& dir, const QString& line) {
    return writeFirstLine(QDir(dir).filePath(QStringLiteral("QXDATA.INI")), line);
}

} // namespace th::payments
