#pragma once
// What the aging window shows and writes from the bucket tables of the pass
// (AgingPass.h): the lines of each bucket as the grids show them, each
// bucket's totals, the aging summary file, the collection letter and the
// printed aging report.

#include "platform/db/Database.h"
#include "platform/format/Format.h"
#include "platform/report/ReportData.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace th {
class Dialect;
}

namespace th::aging {

// A line of a bucket grid: the values read, shown as the grid's eleven
// cells when asked (an account may have many thousands of lines; only those
// in view are ever shown).
struct AgingLine {
    // An invoice line: InvoiceNumber, InvoiceDate, ItemSerialNumber,
    // ShipmentDestination, AirbillDate, AirWayBillReferenceNumber,
    // ChargeCodeType, AdjustmentCode, TotalCharge, pay. A container line:
    // ItemSerialNumber, AirWaybillReferenceNumber, InvoiceDate, ActionCode,
    // TotalCharge.
    QVariantList values;
    bool container = false; // "ACTION"
    Money charge;
    bool paid = false; // carries a payment's cash date

    static constexpr int Columns = 11;
    // The cell of a column (0 to 10) as the grid shows it.
    QString cell(int column) const;
    QStringList cells() const;
};

// The grid's column titles, column 0 first (it has none).
const QStringList& lineTitles();
// The grid's column widths in twips, column 0 to 9 (column 10 keeps the grid's own).
const std::vector<int>& lineWidths();

// The invoice lines of a bucket, identical lines once, then (appended by the
// caller) its container lines. A bucket table that cannot be read gives no
// lines, and nothing is said.
std::vector<AgingLine> invoiceLines(Connection& c, int bucket);
std::vector<AgingLine> containerLines(Connection& c, int bucket);
// The statements they run.
QString invoiceLinesStatement(const Dialect& d, int bucket);
QString containerLinesStatement(const Dialect& d, int bucket);

// A bucket's totals: every line, and the lines not paid.
struct BucketTotals {
    Money total;
    Money unpaid;
    int lines = 0;
};
BucketTotals totalsOf(const std::vector<AgingLine>& lines);

using Buckets = std::array<std::vector<AgingLine>, 5>;

// "Aging.dat": the account name and "      Aging Report", an empty line,
// "Account" and the number, an empty line, the five bucket headings; CR LF.
// False with the system's text of the error; the file is left as far as it
// was written.
bool writeAgingFile(const QString& path, const QString& accountName, const QString& accountNumber,
                    QString* error);

// "Dummy.txt": the four lines of the collection letter, then one line per
// line chosen that is not paid, under the letter's column headings, and the
// total of those lines; CR LF.
QByteArray letterText(const std::vector<AgingLine>& chosen);
bool writeLetter(const QString& path, const std::vector<AgingLine>& chosen, QString* error);
// What the letter lists: the lines chosen, or every line of the buckets
// when none is.
std::vector<AgingLine> letterChoice(const Buckets& buckets, std::vector<AgingLine> chosen);

// The printed aging report: the account, each bucket's lines with its total,
// and the grand total.
ReportData agingReport(const QString& accountName, const QString& accountNumber,
                       const Buckets& buckets);

} // namespace th::aging
