#pragma once
// The files the payment screen writes for the client and the clerk, all in
// the work directory, in the 8-bit code page with CR LF line ends:
//   GO.DAT      one 80-character detail record per batch row
//   HEADER.TXT  the 80-character header record with the batch total
//   Done.dat    the header followed by every detail record
//   REPORT.DAT  the remit report
//   page.txt    the listing of one page of the batch
//   MMDDYY.bak  the undo file, a text copy of every batch closed that day
//   <invoice>.PAY  an empty marker per paid invoice
//   Done.stamp  which batch the batch files were written from
//   undo.pending  the undo lines of a batch being closed
//   Archive.log  the archive tables whose names had to be shortened
// The client's system reads the batch files: their layout is fixed to the byte.

#include "platform/db/Database.h"
#include "platform/format/Format.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace th::payments {

// A file that could not be written or read.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The day of the year, three digits: "001" to "366".
QString CDate2Julian(const QDate& d);
// The number a stored payment starts with, as an amount ("12.5", 12.5,
// "12.50 paid"); 0 when there is none.
Money leadingAmount(const QVariant& payment);
// A payment as cents, left-aligned in eight places: 100 -> "10000   ",
// 12.5 -> "1250    ", 0.05 -> "5       ", 0 -> "000     "; nine digits or
// more are written in full.
QString FormatPay(const QVariant& payment);

// One detail record of GO.DAT with its CR LF: the stored values as they are.
QByteArray detailRecord(const QString& airline, const QString& origin, const QString& airbill,
                        const QVariant& payment);
// The header record with its CR LF: day of year and total in cents.
QByteArray headerRecord(const QDate& today, qint64 totalCents);

// The text in the 8-bit code page (what it cannot show becomes "?").
QByteArray codePage(const QString& text);

// What "&Print Report" would write, for the clerk to confirm: the rows, the
// pages, the total, and the rows that would not line up in the fixed-width
// records (an airline or origin that is not three characters, an air waybill
// that is not eight, a payment that is not an amount).
struct DryRun {
    int rows = 0;
    int pages = 0;
    Money total;
    QStringList problems;
};
DryRun dryRun(Connection& c);

struct PrintResult {
    Money total;
    QString message; // "NO Payments" or " Total: 112.55"
};
// "&Print Report": writes GO.DAT, HEADER.TXT, REPORT.DAT and Done.dat into
// the directory from the batch table, in that order, and then the stamp.
// Throws FileError or DbError; the files written before the failure stay,
// and without the stamp they count as not written.
PrintResult PrintReport(Connection& c, const QString& dir, const QDate& today);

// The stamp "&Print Report" writes after the batch files: a digest of the
// batch they were written from (each row's key, airline, origin, air waybill
// and payment) and one of Done.dat. Empty when the batch files of the
// directory were written from the batch as it now stands; else why not, in
// words for the clerk.
QString staleBatchFiles(Connection& c, const QString& dir);
// Done.dat as "&Transmit Payments" may send it: written from the batch as it
// now stands, or from a batch closed since with its files current (the stamp
// names its archive, and the archive is there). Empty when it may be sent;
// else why not.
QString unsendableDoneFile(Connection& c, const QString& dir);
// New Batch, before its commit: the stamp of current files names the
// archive the batch goes into; the stamp of stale files is removed. Throws
// FileError.
void stampClosing(Connection& c, const QString& dir, const QString& archive);

// The page listing page.txt of the rows on the page. Throws like PrintReport.
void ViewPage(Connection& c, const QString& dir, double page);

// The undo file's name for the day: "121404.bak".
QString undoFileName(const QDate& day);
// The undo file's lines of the whole batch: per row its first seven values,
// one a line (the payment as the stored number, 12.5), and an empty line.
QByteArray undoLines(Connection& c);
// Appends the whole batch to the undo file (created when missing). Throws
// FileError or DbError.
void BackUpData(Connection& c, const QString& path);

// Closing a batch adds its lines to the undo file only once the archive has
// been committed, so that a batch left open has none there and the next close
// adds them once. Before the commit the lines go whole into undo.pending in
// the directory with the undo file's name and length and the archive's name;
// finishPendingUndo then appends them when the archive exists (the close
// committed; the undo file cut back to the recorded length first, in case an
// earlier append was cut short) and drops them when it does not. A crash at
// any point leaves either the pending file, finished at the next opening or
// close, or the undo file complete.
void writePendingUndo(const QString& dir, const QString& undoName, const QString& archive,
                      const QByteArray& lines);
// Empty when no pending undo is left; else the error that keeps it.
QString finishPendingUndo(Connection& c, const QString& dir);

// Archive.log in the directory: a line per batch whose archive name was
// shortened, "<full name>" -> "<table>", so that the batch can be found by
// its data path. A failure is said in the returned text (empty when written).
QString noteShortened(const QString& dir, const QString& full, const QString& table);

// Creates the empty marker <invoice>.PAY when it is not there. Throws
// FileError, also for an invoice number that is not a plain file name.
void touchMarker(const QString& dir, const QString& invoice);

} // namespace th::payments
