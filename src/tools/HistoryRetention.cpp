/*
 * Cuts the old rows out of the ChangeLog hash chains. Each chain's bounds are read from
 * ChangeChain, and its cut is set at its lowest sequence number stamped on or after the day. Every
 * row below a cut is then streamed into the CSV at path, and the per-chain summary is written next
 * to it. Only after both files are written do the DELETE and UPDATE statements run, in the same
 * Transaction as the reads, followed by a Summary history record and the commit.
 */
#include "tools/HistoryRetention.h"

#include "platform/db/History.h"
#include "platform/format/Clock.h"
#include "platform/format/Csv.h"
#include "tools/ToolError.h"

#include <QHash>
#include <QSaveFile>

namespace th::tools {

namespace {

// Bookkeeping for one chain. firstSeq and firstPrevious are the chain's current start; previous
// moves with each row written until it holds the hash of the last row cut.
struct Chain {
    qint64 firstSeq = 1, lastSeq = 0;
    qint64 cut = 0; // the first number kept
    qint64 removed = 0;
    QString firstPrevious; // the hash before the first row removed
    QString previous;      // the hash before the first row kept
};

// "old.csv" and "old.CSV" both give "old-chains.csv", and a path without that ending, such as
// "old", gives the same.
QString chainsFileOf(const QString& path) {
    return (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? path.chopped(4) : path) +
           QStringLiteral("-chains.csv");
}

} // namespace

Retention removeHistoryBefore(Connection& c, const QDate& day, const QString& path) {
    if (!day.isValid() || day > clock().today())
        throw ToolError(QStringLiteral("The history can be cut before a day up to today."));
    // Verifying first means the hashes copied into the summary come from chains that check out,
    // and a broken chain stops the run before any file is opened.
    if (const History::Check check = History::verify(c); !check.broken.isEmpty())
        throw ToolError(
            QStringLiteral("The history is broken, so nothing was removed: %1").arg(check.broken));
    const QDateTime from(day, QTime(0, 0));
    Retention done;
    done.summaryFile = chainsFileOf(path);

    Transaction t(c);
    QHash<QString, Chain> chains;
    c.forEachRow(QStringLiteral("SELECT Chain, FirstSeq, FirstPrevious, LastSeq FROM ChangeChain"),
                 {}, [&chains](const QVariantList& r) {
                     Chain ch;
                     ch.firstSeq = r[1].toLongLong();
                     ch.firstPrevious = ch.previous = r[2].toString();
                     ch.lastSeq = r[3].toLongLong();
                     ch.cut = ch.lastSeq + 1; // all of it, unless a row of the day or later stays
                     chains.insert(r[0].toString(), ch);
                     return true;
                 });
    // For each chain, the lowest Seq among its rows of the day or later becomes the cut. For
    // example, a chain numbered 1 to 10 whose first such row is 7 gets cut 7, so rows 1 to 6 go.
    // Rows of a chain absent from ChangeChain are ignored here and below.
    c.forEachRow(QStringLiteral("SELECT Chain, min(Seq) FROM ChangeLog WHERE Stamp >= ? GROUP BY "
                                "Chain"),
                 {from}, [&chains](const QVariantList& r) {
                     if (const auto it = chains.find(r[0].toString()); it != chains.end())
                         it->cut = r[1].toLongLong();
                     return true;
                 });

    // the rows cut, chain by chain in order, written whole before anything is removed
    const QStringList columns = QStringList{QStringLiteral("ID")} + History::hashedColumns() +
                                QStringList{QStringLiteral("Hash"), QStringLiteral("ServerTime")};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ToolError(
            QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()));
    file.write(csv::document(columns, {}));
    // These positions follow from the column list: ID is at 0, so hashedColumns() must begin with
    // Chain and then Seq, and Hash sits just before ServerTime.
    const int chainAt = 1, seqAt = 2, hashAt = int(columns.size()) - 2;
    // Ordering by Chain and Seq brings each chain's rows in sequence, so previous ends on the hash
    // of the row just below the cut.
    c.forEachRow(QStringLiteral("SELECT %1 FROM ChangeLog ORDER BY Chain, Seq")
                     .arg(columns.join(QStringLiteral(", "))),
                 {}, [&](const QVariantList& r) {
                     const auto it = chains.find(r[chainAt].toString());
                     if (it == chains.end() || r[seqAt].toLongLong() >= it->cut)
                         return true;
                     QStringList fields;
                     for (const QVariant& v : r)
                         fields << History::valueText(v);
                     file.write((csv::record(fields) + QStringLiteral("\r\n")).toUtf8());
                     it->previous = r[hashAt].toString();
                     ++it->removed;
                     ++done.rows;
                     return true;
                 });
    // QSaveFile puts the file in place only on commit. When that fails, the ToolError is thrown
    // before any DELETE has run.
    if (!file.commit())
        throw ToolError(
            QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()));

    // Only chains that lost rows are listed, in QHash order, which is unsorted. LastRemoved is cut
    // − 1, which is 6 in the example above.
    std::vector<QStringList> summary;
    for (auto it = chains.cbegin(); it != chains.cend(); ++it)
        if (it->removed > 0)
            summary.push_back({it.key(), QString::number(it->firstSeq),
                               QString::number(it->cut - 1), it->firstPrevious, it->previous});
    QString error;
    if (!csv::writeFile(done.summaryFile,
                        csv::document({QStringLiteral("Chain"), QStringLiteral("FirstRemoved"),
                                       QStringLiteral("LastRemoved"), QStringLiteral("HashBefore"),
                                       QStringLiteral("LastHash")},
                                      summary),
                        &error))
        throw ToolError(error);

    // then the rows go, and each chain's record starts where its rows now start
    for (auto it = chains.cbegin(); it != chains.cend(); ++it) {
        if (it->removed == 0)
            continue;
        ++done.chains;
        c.exec(QStringLiteral("DELETE FROM ChangeLog WHERE Chain = ? AND Seq < ?"),
               {it.key(), it->cut});
        // The chain now starts at cut, and FirstPrevious takes the hash of the last removed row,
        // so the kept rows still link to it when verified.
        c.exec(QStringLiteral("UPDATE ChangeChain SET FirstSeq = ?, FirstPrevious = ? WHERE "
                              "Chain = ?"),
               {it->cut, it->previous, it.key()});
    }
    // Recorded inside the same transaction, so this note commits only together with the deletion.
    c.history().record({QStringLiteral("ChangeLog"),
                        {},
                        {},
                        {},
                        QStringLiteral("removed %1 rows of %2 chains older than %3 into %4")
                            .arg(done.rows)
                            .arg(done.chains)
                            .arg(day.toString(Qt::ISODate), path),
                        ChangeOp::Summary});
    t.commit();
    return done;
}

} // namespace th::tools
