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
// The client's system reads the batch files: their layout is fixed to the byte.

#include "platform/Database.h"
#include "platform/Format.h"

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
// the directory from the batch table. Throws FileError or DbError; the files
// written before the failure stay.
PrintResult PrintReport(Connection& c, const QString& dir, const QDate& today);

// The page listing page.txt of the rows on the page. Throws like PrintReport.
void ViewPage(Connection& c, const QString& dir, double page);

// The undo file's name for the day: "121404.bak".
QString undoFileName(const QDate& day);
// Appends the whole batch to the undo file (created when missing). Throws
// FileError or DbError.
void BackUpData(Connection& c, const QString& path);

// Creates the empty marker <invoice>.PAY when it is not there. Throws
// FileError, also for an invoice number that is not a plain file name.
void touchMarker(const QString& dir, const QString& invoice);

} // namespace th::payments
