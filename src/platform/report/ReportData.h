#pragma once
// What a printed report shows: a title, heading lines, a table of texts and
// footer lines. Filled by the logic that makes the report's rows; laid out on
// pages by platform_ui's Report.h.

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace th {

// The rows of a long report, made when they are read: a grid asks only for
// the rows it shows, a printout for its pages.
class ReportRows {
public:
    virtual ~ReportRows() = default;
    virtual qsizetype count() const = 0;
    virtual QStringList row(qsizetype i) const = 0;
};

struct ReportColumn {
    QString title;
    int width = 1; // relative width: the columns share the page width in these proportions
    Qt::Alignment alignment = Qt::AlignLeft; // Qt::AlignRight for amounts
};

struct ReportData {
    QString title;       // first line of every page, large: e.g. "Paid History"
    QStringList heading; // lines under the title on the first page, e.g. "Account: 1234"
    std::vector<ReportColumn> columns;
    std::vector<QStringList> rows; // cell texts, already formatted by the caller
    // When set, the rows are read from it and rows is left empty.
    std::shared_ptr<const ReportRows> source;
    QStringList footer; // lines after the last row, e.g. "Total: 31.75"
    bool landscape = true;
    QDate
        printed; // shown in the page footer beside "Page n of m"; the caller passes clock().today()

    qsizetype rowCount() const { return source ? source->count() : qsizetype(rows.size()); }
    QStringList row(qsizetype i) const { return source ? source->row(i) : rows[size_t(i)]; }
};

} // namespace th
