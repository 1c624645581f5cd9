#pragma once
// What the aging window shows and writes from the bucket tables of the pass
// (AgingPass.h): the lines of each bucket as the grids show them, each
// bucket's totals, the aging summary file, the collection letter and the
// printed aging report.

#include "platform/Database.h"
#include "platform/Format.h"
#include "platform/ReportData.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace th::aging {

// A line of a bucket grid: its eleven cells, as shown.
struct AgingLine {
    QStringList cells;
    Money charge;
    bool paid = false;      // carries a payment's cash date
    bool container = false; // a container line ("ACTION")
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
// line chosen that is not paid, under the letter's column headings; CR LF.
QByteArray letterText(const std::vector<AgingLine>& chosen);
bool writeLetter(const QString& path, const std::vector<AgingLine>& chosen, QString* error);

// The printed aging report: the account, each bucket's lines with its total,
// and the grand total.
ReportData agingReport(const QString& accountName, const QString& accountNumber,
                       const Buckets& buckets);

} // namespace th::aging
