#pragma once
// The statements on the payment batch: the work table APAYQUENDA that every
// workstation with the payment screen open shares, its pages and totals, and
// closing it into an archive table. QXDATA.INI, the batch's data path.

#include "core/SettingsFile.h"
#include "platform/db/Database.h"
#include "platform/format/Format.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace th::payments {

// The batch work table.
inline const QString BatchTable = QStringLiteral("APAYQUENDA");

// A line of the search grid as it goes into the batch.
struct PaidLine {
    QString account, invoice, airline, origin, destination, airbill;
    Money payment;
    QString company;
};

// The highest page of the batch; nullopt when no row has one.
std::optional<int> maxPage(Connection& c);
// The sum of the payments; nullopt when the batch is empty.
std::optional<Money> batchTotal(Connection& c);

enum class AddResult { Added, Duplicate };
// Adds the line to the batch on the page unless an air waybill of the batch
// (blanks ignored) is the same. The test and the insert are one step: two
// workstations paying the same air waybill at once add it once.
AddResult addLine(Connection& c, const PaidLine& line, int page);
// Inside a transaction: no other workstation changes the batch until it ends
// (SQLite's write transaction already keeps them out).
void lockBatch(Connection& c);

// Deletes the rows of the page; returns how many.
qint64 deletePage(Connection& c, qint64 page);
// Marks the first row (table order) of the air waybill (blanks ignored) as
// checked ("Ok" in Y); false when the batch has no such row.
bool checkRecord(Connection& c, const QString& airbill);
// The key (ID) of the first row whose air waybill, read as a number, is the
// number; nullopt when none.
std::optional<qlonglong> findAirbill(Connection& c, double airbill);

// Per account: the sum and the count of the payments.
struct AuditRow {
    QString account;
    Money total;
    qlonglong records = 0;
};
std::vector<AuditRow> audit(Connection& c);

// The archive table of a batch closed at the stamp: "121404-09:07"
// followed by the trimmed data path. A name of more bytes of UTF-8 than
// ArchiveNameBytes (PostgreSQL's longest name) is shortened stably to the
// first bytes of its characters, "~" and the first 8 hex digits of the SHA-1
// of the whole name in lower case (names are case-insensitive): the same
// stamp and path give the same name, another path another name, on both kinds.
inline constexpr int ArchiveNameBytes = 63;
QString archiveName(const QDateTime& stamp, const QString& dataPath);
// The name before any shortening.
QString fullArchiveName(const QDateTime& stamp, const QString& dataPath);
// Throws DbError when the name cannot be a table's or the table exists: the
// batch stays as it is.
void checkArchive(Connection& c, const QString& archive);
// Copies the batch into the new archive table and empties it, in one
// transaction: a failure leaves the batch whole in the work table. Lines
// other workstations add meanwhile wait for the end and go into the next batch.
// Its history is one summary row naming the archive and the undo file; returns
// the rows closed.
qint64 archiveBatch(Connection& c, const QString& archive, const QString& undoFile = {});

// QXDATA.INI in the directory: its first line is the data path.
FirstLine readDataPath(const QString& dir);
// Replaces QXDATA.INI with the line; the error's text, or empty.
QString writeDataPath(const QString& dir, const QString& line);

} // namespace th::payments
