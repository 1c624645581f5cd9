/*
 * Reads the bucket tables that the aging pass leaves on the connection into AgingLine values,
 * shows them as the grid's eleven cells, sums each bucket, and writes the summary file, the
 * collection letter and the printed report. invoiceLines and containerLines run the statements
 * built here through the connection's dialect, so they must use the connection that ran the pass.
 * The letter and report functions work only on Buckets already read and never touch the database.
 * letterChoice picks the lines the letter gets, and the letter then drops the paid ones.
 */
#include "aging/AgingReport.h"
#include "aging/AgingPass.h"
#include "platform/db/Dialect.h"
#include "platform/format/Clock.h"

#include <QFile>

namespace th::aging {

namespace {

const QByteArray CrLf("\r\n");

// The cash date a paid line carries is stored as text: shown as dates are.
QString payText(const QVariant& v) {
    const QString text = format::display(v);
    // Only a text shaped like a stored date (ten characters with '-' at index 4) that parses is
    // shown as a day. Any other value, including a real date value, keeps format::display's text.
    if (v.typeId() == QMetaType::QString && text.size() == 10 && text[4] == u'-') {
        if (const QDate d = format::parseDate(text); d.isValid())
            return format::dayText(d);
    }
    return text;
}

bool writeLines(const QString& path, const QList<QByteArray>& lines, QString* error) {
    QFile f(path);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (qsizetype i = 0; ok && i < lines.size(); ++i)
        ok = f.write(lines[i] + CrLf) == lines[i].size() + CrLf.size();
    if (ok)
        ok = f.flush();
    // One error text covers a failed open, write or flush. The file keeps whatever reached it.
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

QByteArray padded(const QString& text, int width) {
    QByteArray b = text.toUtf8();
    // Width is in UTF-8 bytes. "AB" at width 5 becomes "AB   ". "ABCDEF" at width 5 becomes
    // "ABCDEF ": it is never cut, so a long value pushes the later columns right.
    return b.size() < width ? b.leftJustified(width) : b + ' ';
}

} // namespace

const QStringList& lineTitles() {
    // Column 0 has no title: its cell is spaces or "ACTION".
    static const QStringList titles = {QString(),
                                       QStringLiteral("INV"),
                                       QStringLiteral("INV  DATE"),
                                       QStringLiteral("A/B  NUMBER"),
                                       QStringLiteral("DST"),
                                       QStringLiteral("A/B  DATE"),
                                       QStringLiteral("REF  NUM"),
                                       QStringLiteral("C"),
                                       QStringLiteral("AC"),
                                       QStringLiteral("CHARGE"),
                                       QStringLiteral("PAID")};
    return titles;
}

const std::vector<int>& lineWidths() {
    static const std::vector<int> twips = {800, 700, 800, 1200, 600, 900, 1000, 400, 400, 800};
    return twips;
}

QString invoiceLinesStatement(const Dialect& d, int bucket) {
    static const QString columns = QStringLiteral(
        "InvoiceNumber, ItemSerialNumber, InvoiceDate, ShipmentDestination, AirbillDate, "
        "AirWayBillReferenceNumber, ChargeCodeType, AdjustmentCode, TotalCharge, pay");
    // Grouping on all ten columns gives identical rows once. The select list puts InvoiceDate
    // before ItemSerialNumber, which is the order AgingLine::values expects, while rows sort by
    // invoice number, then item serial number.
    return QStringLiteral("SELECT [InvoiceNumber], [InvoiceDate], [ItemSerialNumber], "
                          "[ShipmentDestination], [AirbillDate], [AirWayBillReferenceNumber], "
                          "[ChargeCodeType], [AdjustmentCode], [TotalCharge], [pay] FROM %1 "
                          "GROUP BY %2 ORDER BY %2")
        .arg(d.temporaryTable(invoiceTable(bucket)), columns);
}

QString containerLinesStatement(const Dialect& d, int bucket) {
    static const QString columns = QStringLiteral(
        "ItemSerialNumber, AirWaybillReferenceNumber, InvoiceDate, ActionCode, TotalCharge");
    // The select, group and sort lists are the same, so container lines sort by item serial number
    // first.
    return QStringLiteral("SELECT %2 FROM %1 GROUP BY %2 ORDER BY %2")
        .arg(d.temporaryTable(containerTable(bucket)), columns);
}

QString AgingLine::cell(int column) const {
    static const QString blank(QLatin1Char(' '));
    // A container line fills invoice-grid columns: 3 the serial number, 6 the reference, 2 and 5
    // both the invoice date, 8 the action code, 9 the charge. Every other column is a single
    // space.
    if (container) {
        switch (column) {
        case 0:
            return QStringLiteral("ACTION");
        case 2:
        case 5:
            return format::display(values.value(2));
        case 3:
            return format::display(values.value(0));
        case 6:
            return format::display(values.value(1));
        case 8:
            return format::display(values.value(3));
        case 9:
            return format::amountOf(values.value(4));
        default:
            return blank;
        }
    }
    switch (column) {
    case 0:
        return QStringLiteral("      ");
    case 9:
        return format::amountOf(values.value(8));
    case 10:
        return payText(values.value(9));
    default:
        // For invoice lines, column n shows values[n-1]. Column 1 is therefore InvoiceNumber and
        // column 2 InvoiceDate.
        return format::display(values.value(column - 1));
    }
}

QStringList AgingLine::cells() const {
    QStringList out;
    out.reserve(Columns);
    for (int i = 0; i < Columns; ++i)
        out << cell(i);
    return out;
}

namespace {

std::vector<AgingLine> linesOf(Connection& c, const QString& sql, bool container) {
    std::vector<AgingLine> out;
    // TotalCharge is the last of the five container values but the ninth invoice value.
    const int charge = container ? 4 : 8;
    try {
        c.forEachRow(sql, {}, [&](const QVariantList& r) {
            AgingLine l;
            l.values = r;
            l.container = container;
            // A charge that cannot be read as money counts as zero in every total.
            l.charge = Money::fromValue(r[charge]).value_or(Money());
            // Container lines are never paid. The short circuit also keeps r[9] from being read on
            // their five-value rows.
            l.paid = !container && !r[9].isNull() && !r[9].toString().trimmed().isEmpty();
            out.push_back(std::move(l));
            return true;
        });
    } catch (const DbError&) {
        // A failure part way through also drops the rows already read, so a bucket shows all of
        // its lines or none.
        out.clear(); // a bucket table that cannot be read shows nothing
    }
    return out;
}

} // namespace

std::vector<AgingLine> invoiceLines(Connection& c, int bucket) {
    return linesOf(c, invoiceLinesStatement(c.dialect(), bucket), false);
}

std::vector<AgingLine> containerLines(Connection& c, int bucket) {
    return linesOf(c, containerLinesStatement(c.dialect(), bucket), true);
}

// Example: a paid line of 100 and an unpaid one of 50 give a total of 150, unpaid of 50 and lines
// of 2.
BucketTotals totalsOf(const std::vector<AgingLine>& lines) {
    BucketTotals t;
    for (const AgingLine& l : lines) {
        t.total += l.charge;
        if (!l.paid)
            t.unpaid += l.charge;
        ++t.lines;
    }
    return t;
}

bool writeAgingFile(const QString& path, const QString& accountName, const QString& accountNumber,
                    QString* error) {
    return writeLines(path,
                      {accountName.toUtf8() + "      Aging Report",
                       {},
                       "Account" + accountNumber.toUtf8(),
                       {},
                       "0 to 30",
                       "31 to 60",
                       "61 to 90",
                       "91 to 120",
                       "120 +"},
                      error);
}

namespace {

QList<QByteArray> letterLines(const std::vector<AgingLine>& chosen) {
    QList<QByteArray> lines = {
        "          As per our conversation, the following invoice has gone unpaid:",
        "Invoice #                            Product #",
        {},
        "Product #     Control #      Date          Amount"};
    // under the headings: product (the air waybill), control (its reference
    // number), invoice date, amount
    Money total;
    int listed = 0;
    // Invoice cells 3, 6 and 2 are the item serial number, the air waybill reference and the
    // invoice date. Their widths, 14 + 15 + 14 = 43, match the "Total" padding, so the amounts
    // line up.
    for (const AgingLine& l : chosen) {
        if (l.paid)
            continue;
        lines << padded(l.cell(3), 14) + padded(l.cell(6), 15) + padded(l.cell(2), 14) +
                     format::currency(l.charge).toUtf8();
        total += l.charge;
        ++listed;
    }
    // With nothing unpaid, the letter is its four heading lines alone.
    if (listed > 0)
        lines << QByteArray{}
              << padded(QStringLiteral("Total"), 43) + format::currency(total).toUtf8();
    return lines;
}

} // namespace

QByteArray letterText(const std::vector<AgingLine>& chosen) {
    QByteArray out;
    for (const QByteArray& line : letterLines(chosen))
        out += line + CrLf;
    return out;
}

bool writeLetter(const QString& path, const std::vector<AgingLine>& chosen, QString* error) {
    return writeLines(path, letterLines(chosen), error);
}

// When no line is chosen, the letter gets every line of the five buckets in bucket order, paid
// lines included; letterLines skips those.
std::vector<AgingLine> letterChoice(const Buckets& buckets, std::vector<AgingLine> chosen) {
    if (!chosen.empty())
        return chosen;
    for (const std::vector<AgingLine>& lines : buckets)
        chosen.insert(chosen.end(), lines.begin(), lines.end());
    return chosen;
}

ReportData agingReport(const QString& accountName, const QString& accountNumber,
                       const Buckets& buckets) {
    ReportData r;
    r.title = QStringLiteral("Aging Report");
    r.heading = {accountName, QStringLiteral("Account ") + accountNumber};
    const QStringList& titles = lineTitles();
    // These are the report's own widths, one for each of the eleven titles, apart from the grid's
    // twips. Only the CHARGE column is right-aligned.
    const int widths[] = {7, 8, 9, 9, 5, 9, 12, 5, 4, 9, 9};
    for (int i = 0; i < titles.size(); ++i)
        r.columns.push_back(
            {titles[i].simplified(), widths[i], i == 9 ? Qt::AlignRight : Qt::AlignLeft});
    const int n = int(titles.size());
    Money grand, grandUnpaid;
    // Each bucket adds a heading row with its title, its lines, a total row and an empty row.
    for (int b = 0; b < BucketCount; ++b) {
        QStringList head(n);
        head[0] = bucket(b).title;
        r.rows.push_back(head);
        for (const AgingLine& l : buckets[b]) {
            QStringList cells = l.cells();
            // Trimming leaves column 0 empty for invoice lines and "ACTION" for container lines.
            cells[0] = cells[0].trimmed();
            r.rows.push_back(cells);
        }
        const BucketTotals t = totalsOf(buckets[b]);
        QStringList total(n);
        total[1] = QStringLiteral("Total %1").arg(bucket(b).title);
        // The unpaid sum sits under REF NUM and the bucket total under CHARGE.
        total[6] = QStringLiteral("Unpaid %1").arg(format::currency(t.unpaid));
        total[9] = format::currency(t.total);
        r.rows.push_back(total);
        r.rows.push_back(QStringList(n));
        grand += t.total;
        grandUnpaid += t.unpaid;
    }
    r.footer = {QStringLiteral("Grand total: %1").arg(format::currency(grand)),
                QStringLiteral("Unpaid: %1").arg(format::currency(grandUnpaid))};
    r.printed = clock().today();
    return r;
}

} // namespace th::aging
