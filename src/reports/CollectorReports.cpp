/*
 * Builds the SQL, its parameters, the totals and the printed layout of the three collector reports
 * over CONTACT1, and the notes report of one account. statement and parameters must agree on the
 * number of ? marks, so run works out one no-collector flag and hands it to both. total, printed
 * and the grid read each row by column position. The titles, amount columns, total column and
 * widths here must therefore stay in the order of the SELECT lists.
 */
#include "reports/CollectorReports.h"

#include <QRegularExpression>

namespace th::reports {

namespace {

// The columns of the balance and debtor reports, and of the placements of a
// collector; names in lower case are quoted so that both kinds keep them
// apart from their keywords, titles so that they keep their case.
const char* const LedgerColumns =
    "Start AS [Start], comtype AS [CustName], outid AS [Account#], Com AS [Com], "
    "[current] AS [PlacedAmnt], balx AS [Balance], Status AS [Status], colid AS [CollectorID]";
// Index 2 is [current], the column Last Worked totals and shows as an amount; in LedgerColumns
// index 4 is [current] and index 5 is balx.
const char* const PlacementColumns = "colid AS [Collector], Start AS [Start], [current] AS [Placed "
                                     "Amnt], comtype AS [Cust Name], outid AS [Acc #]";

// A note is printed in lines of at most this many characters, broken
// between words where it can: a landscape page holds about 130.
constexpr int NoteLineLength = 110;

// Splits at any line break and trims each line. A line longer than NoteLineLength is cut at the
// last space at or before position 110, or cut hard at 110 when there is none. For example, a
// 250-character line whose nearest such space is at 104 yields 104 characters, and the trimmed
// remainder of 145 goes round again.
QStringList wrapped(const QString& text) {
    QStringList out;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (QString line : text.split(breaks)) {
        line = line.trimmed();
        while (line.size() > NoteLineLength) {
            qsizetype cut = line.lastIndexOf(QLatin1Char(' '), NoteLineLength);
            // -1 means no space within reach, and a cut at 0 would never shorten the line, so both
            // fall back to a hard cut.
            if (cut <= 0)
                cut = NoteLineLength;
            out << line.left(cut).trimmed();
            line = line.mid(cut).trimmed();
        }
        out << line;
    }
    // Trailing empty lines are dropped but blank lines between paragraphs stay, so empty notes
    // give an empty list and a report without lines.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

QString caption(Kind k) {
    switch (k) {
    case Kind::Balance:
        return QStringLiteral("BALANCE REPORT");
    case Kind::Debtor:
        return QStringLiteral("QX DEBTOR REPORT");
    case Kind::LastWorked:
        break;
    }
    return QStringLiteral("Last Worked");
}

QStringList titles(Kind k) {
    if (k == Kind::LastWorked)
        return {QStringLiteral("Collector"), QStringLiteral("Start"), QStringLiteral("Placed Amnt"),
                QStringLiteral("Cust Name"), QStringLiteral("Acc #")};
    return {QStringLiteral("Start"),  QStringLiteral("CustName"),   QStringLiteral("Account#"),
            QStringLiteral("Com"),    QStringLiteral("PlacedAmnt"), QStringLiteral("Balance"),
            QStringLiteral("Status"), QStringLiteral("CollectorID")};
}

// Balance and Debtor take exactly one ? for colid. LastWorked takes one ? unless noCollector is
// set, when the condition matches a null or empty colid and nothing is bound.
QString statement(Kind k, bool noCollector) {
    switch (k) {
    case Kind::Balance:
        return QStringLiteral("SELECT %1 FROM CONTACT1 WHERE [current] <> 0 AND balx <> 0 AND "
                              "colid = ?")
            .arg(QLatin1String(LedgerColumns));
    case Kind::Debtor:
        return QStringLiteral("SELECT %1 FROM CONTACT1 WHERE colid = ?")
            .arg(QLatin1String(LedgerColumns));
    case Kind::LastWorked:
        break;
    }
    return QStringLiteral("SELECT %1 FROM CONTACT1 WHERE %2 AND [current] <> 0")
        .arg(QLatin1String(PlacementColumns), noCollector
                                                  ? QStringLiteral("(colid IS NULL OR colid = '')")
                                                  : QStringLiteral("colid = ?"));
}

// Mirrors statement: only LastWorked with an empty collector returns no value. Balance and Debtor
// bind an empty collector as it is, which matches colid = ''.
QVariantList parameters(Kind k, const QString& collector) {
    if (k == Kind::LastWorked && collector.isEmpty())
        return {};
    return {collector};
}

std::unique_ptr<Recordset> run(Connection& c, Kind k, const QString& collector) {
    const bool none = k == Kind::LastWorked && collector.isEmpty();
    return std::make_unique<Recordset>(c, statement(k, none), parameters(k, collector));
}

// 2 is Placed Amnt among the placement columns; 5 is Balance among the ledger columns.
int totalColumn(Kind k) {
    return k == Kind::LastWorked ? 2 : 5;
}

// Adds only the values Money::fromValue accepts, so a null balance is skipped rather than stopping
// the sum. Rows whose values are all skipped still give a Money; only no rows at all give nullopt.
std::optional<Money> total(const Recordset& rows, Kind k) {
    if (rows.isEmpty())
        return std::nullopt;
    const int column = totalColumn(k);
    Money sum;
    for (int p = 0; p < rows.recordCount(); ++p)
        if (const std::optional<Money> m = Money::fromValue(rows.valueAt(p, column)))
            sum += *m;
    return sum;
}

// The label shows "Total:" alone only when there are no rows; otherwise the prefix for the kind is
// followed by format::plainAmount of the sum.
QString totalText(const Recordset& rows, Kind k) {
    const std::optional<Money> sum = total(rows, k);
    if (!sum)
        return QStringLiteral("Total:");
    return (k == Kind::LastWorked ? QStringLiteral("Total Placed:  ")
                                  : QStringLiteral("Total Balance:  ")) +
           format::plainAmount(*sum);
}

QList<int> amountColumns(Kind k) {
    return k == Kind::LastWorked ? QList<int>{2} : QList<int>{4, 5};
}

ReportData printed(const Recordset& rows, Kind k, const QString& collector, const QDate& today) {
    ReportData r;
    r.title = caption(k);
    if (k != Kind::LastWorked)
        r.heading << QStringLiteral("Collector: ") + collector;
    const QStringList names = titles(k);
    // One width per title, indexed by the title's position; Cust Name gets the most room in the
    // placements, CustName in the ledger.
    const std::vector<int> widths = k == Kind::LastWorked
                                        ? std::vector<int>{2, 2, 2, 6, 2}
                                        : std::vector<int>{2, 5, 2, 2, 2, 2, 2, 2};
    const QList<int> amounts = amountColumns(k);
    for (int c = 0; c < names.size(); ++c) {
        const bool amount = amounts.contains(c);
        r.columns.push_back({names[c], widths[size_t(c)], amount ? Qt::AlignRight : Qt::AlignLeft});
    }
    const int count = rows.recordCount();
    r.rows.reserve(size_t(count));
    for (int p = 0; p < count; ++p) {
        QStringList cells;
        cells.reserve(names.size());
        for (int c = 0; c < names.size(); ++c) {
            const QVariant v = rows.valueAt(p, c);
            // Amount columns go through format::amountOf and are right-aligned like their titles;
            // all other columns go through format::display.
            cells << (amounts.contains(c) ? format::amountOf(v) : format::display(v));
        }
        r.rows.push_back(std::move(cells));
    }
    r.footer << totalText(rows, k);
    r.landscape = true;
    r.printed = today;
    return r;
}

QString notesStatement() {
    return QStringLiteral(
        "SELECT Collector, Account, Company, Notes FROM Account WHERE Account = ?");
}

// A missing account yields a placeholder row holding only the account number. The heading still
// names the account, and the null notes give no lines.
ReportData notesReport(Connection& c, qlonglong account, const QDate& today) {
    const ResultSet rs = c.query(notesStatement(), {account});
    ReportData r;
    r.title = QStringLiteral("Account Notes");
    r.columns.push_back({QStringLiteral("Notes"), 1});
    QVariantList row = rs.rows.empty() ? QVariantList{QVariant(), account, QVariant(), QVariant()}
                                       : rs.rows.front();
    r.heading << QStringLiteral("Collector: ") + format::display(row.value(0))
              << QStringLiteral("Account: ") + format::display(row.value(1))
              << QStringLiteral("Company: ") + format::display(row.value(2));
    for (const QString& line : wrapped(format::display(row.value(3))))
        r.rows.push_back({line});
    r.landscape = true;
    r.printed = today;
    return r;
}

} // namespace th::reports
