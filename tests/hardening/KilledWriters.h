#pragma once
// What tst_killed and its child killed_writer agree on: the writers the
// child runs, the day its clock stands on, and the shape of each write.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace th::test::killed {

// The child's clock starts here; closing a batch moves it on a minute when
// the archive name of the minute is taken.
inline const QDateTime Start(QDate(2026, 1, 5), QTime(9, 0));

inline const QString CloseBatch = QStringLiteral("batch");
inline const QString ImportDay = QStringLiteral("import");
inline const QString AddAccount = QStringLiteral("account");
inline const QString SaveLedger = QStringLiteral("ledger");
inline const QString AgingPass = QStringLiteral("aging");

inline constexpr int LinesPerBatch = 10;     // paid before each close
inline constexpr int RecordsPerFile = 60;    // of each downloaded file
inline constexpr int EntriesPerSave = 8;     // ledger entries saved at once
inline constexpr qlonglong AgedAccount = 10; // of the invoice fixture

// The child prints one line per committed write: a word and what was written.
inline const QString Paid = QStringLiteral("paid");         // invoice of a batch line
inline const QString Closed = QStringLiteral("closed");     // archive table
inline const QString Imported = QStringLiteral("imported"); // downloaded file
inline const QString Added = QStringLiteral("added");       // account number
inline const QString Saved = QStringLiteral("saved");       // batch number of the entries
inline const QString Aged = QStringLiteral("aged");         // account

// Company, portfolio and status of the accounts the child adds.
inline QString accountCompany(qlonglong number) {
    return QStringLiteral("Killed %1").arg(number);
}
inline const QString AccountPortfolio = QStringLiteral("KIL");
inline const QString LedgerName = QStringLiteral("Killed Air");

} // namespace th::test::killed
