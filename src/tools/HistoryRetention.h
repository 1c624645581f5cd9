#pragma once
// The history of writes kept within bounds: the rows older than a day are
// written to a CSV file, with a summary of where each chain was cut, and
// only then removed from ChangeLog, in one transaction that also moves each
// chain's record on to its first kept row and records that it did. The
// chains stay verifiable from there on; the file holds what was cut.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>

namespace th::tools {

struct Retention {
    qint64 rows = 0;   // removed and written
    qint64 chains = 0; // chains cut
    QString summaryFile;
};

// Removes the history older than the day after writing it to path (CSV,
// every column, chain by chain in order) and the chains' cut to
// "<path without .csv>-chains.csv" (Chain, the first and last number
// removed, the hash before the first and that of the last: the file's rows
// verify from the one to the other). Refuses (ToolError), writing and
// removing nothing, when a chain is broken. A chain is cut at its first row
// of the day or later: a row older than the day after it stays.
Retention removeHistoryBefore(Connection& c, const QDate& day, const QString& path);

} // namespace th::tools
