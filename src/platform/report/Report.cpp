#include "platform/report/Report.h"

#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace th {
namespace {

constexpr double marginMm = 15;

QFont reportFont(double points, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A font of the report, measured once on the device: its line spacing, and
// the advances of the Latin-1 characters, which tell without shaping that
// most cells fit their columns.
class ReportFont {
public:
    ReportFont(double points, bool bold, const QPaintDevice& device)
        : m_font(reportFont(points, bold)), m_fm(m_font, &device),
          m_lineSpacing(m_fm.lineSpacing()), m_height(m_fm.height()), m_ascent(m_fm.ascent()),
          m_maxWidth(m_fm.maxWidth()) {
        for (size_t c = 0; c < m_advance.size(); ++c)
            m_advance[c] = m_fm.horizontalAdvance(QChar(char16_t(c)));
    }
    const QFont& font() const { return m_font; }
    double lineSpacing() const { return m_lineSpacing; }
    double height() const { return m_height; }
    double ascent() const { return m_ascent; }
    double advance(const QString& text) const { return m_fm.horizontalAdvance(text); }

    // The width a text on one line takes at most, told without shaping:
    // kerning makes a text a little narrower or wider than its advances.
    double bound(const QString& text) const {
        double sum = 0;
        for (QChar c : text) {
            const char16_t u = oneLine(c).unicode();
            sum += u < m_advance.size() ? m_advance[u] : m_maxWidth;
        }
        return sum * 1.02;
    }

    // The text on one line, cut short with "…" when it is wider than width.
    QString fitted(QString text, double width) const {
        for (QChar& c : text)
            c = oneLine(c);
        return bound(text) <= width ? text : m_fm.elidedText(text, Qt::ElideRight, width);
    }

private:
    static QChar oneLine(QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
                   ? QLatin1Char(' ')
                   : c;
    }

    QFont m_font;
    QFontMetricsF m_fm;
    double m_lineSpacing;
    double m_height;
    double m_ascent;
    double m_maxWidth;
    std::array<double, 256> m_advance;
};

// What one page shows: the rows [rowBegin, rowEnd) and the footer lines
// [footerBegin, footerEnd).
struct Page {
    qsizetype rowBegin = 0;
    qsizetype rowEnd = 0;
    qsizetype footerBegin = 0;
    qsizetype footerEnd = 0;
};

// The report's geometry on one device, in the device's units, measured once:
// every row has the same height, so the pages are counted without painting.
class Layout {
public:
    Layout(const ReportData& report, const QPaintDevice& device);
    std::vector<Page> paginate() const;
    void paint(QPainter& p, const Page& page, int number, int count) const;

private:
    struct Column {
        double x = 0;
        double width = 0;
        Qt::Alignment alignment; // horizontal
    };
    // Where the rows begin on the first page and on the others.
    double rowsTop(bool firstPage) const;
    // Widens the columns whose texts do not fit at the expense of those
    // with room to spare, after setting the text smaller if need be.
    void fitColumns(const QPaintDevice& device);
    std::vector<double> textWidths() const;
    void paintLine(QPainter& p, const ReportFont& f, const QString& text, double y) const;
    void paintCells(QPainter& p, const ReportFont& f, const QStringList& cells, double y) const;

    const ReportData& m_report;
    ReportFont m_title, m_heading, m_text, m_bold, m_pageFooter;
    double m_mm;        // one millimetre
    double m_width;     // of the printable area
    double m_height;    // of the printable area
    double m_bottom;    // where the page footer begins
    double m_rowHeight; // rows, column titles and footer lines
    double m_gap;
    double m_pad; // the room a cell keeps on either side
    std::vector<Column> m_columns;
    QStringList m_titles; // of the columns
};

Layout::Layout(const ReportData& report, const QPaintDevice& device)
    : m_report(report), m_title(16, true, device), m_heading(10, false, device),
      m_text(9, false, device), m_bold(9, true, device), m_pageFooter(8, false, device),
      m_mm(device.logicalDpiY() / 25.4), m_width(device.width()), m_height(device.height()) {
    m_gap = 2 * m_mm;
    m_rowHeight = std::max(m_text.lineSpacing(), m_bold.lineSpacing()) + 0.8 * m_mm;
    m_bottom = m_height - m_pageFooter.lineSpacing() - 3 * m_mm;

    // The columns share the width in proportion to their widths; a cell keeps
    // a little room on either side.
    double total = 0;
    for (const ReportColumn& c : report.columns)
        total += std::max(c.width, 0);
    m_pad = 1.5 * m_mm;
    const double pad = m_pad;
    double x = 0;
    for (const ReportColumn& c : report.columns) {
        const double share =
            total > 0 ? std::max(c.width, 0) / total : 1.0 / double(report.columns.size());
        const double w = share * m_width;
        m_columns.push_back(
            Column{x + pad, std::max(w - 2 * pad, 0.0), c.alignment & Qt::AlignHorizontal_Mask});
        x += w;
        m_titles.append(c.title);
    }
    fitColumns(device);
}

std::vector<double> Layout::textWidths() const {
    std::vector<double> need(m_columns.size());
    for (size_t i = 0; i < need.size(); ++i)
        need[i] = m_bold.bound(m_titles[qsizetype(i)]);
    for (qsizetype r = 0; r < m_report.rowCount(); ++r) {
        const QStringList row = m_report.row(r);
        for (size_t i = 0; i < need.size() && i < size_t(row.size()); ++i)
            need[i] = std::max(need[i], m_text.bound(row[qsizetype(i)]));
    }
    return need;
}

void Layout::fitColumns(const QPaintDevice& device) {
    // An identifier or an amount cut short misleads: the columns take the
    // widths their texts need where the page has room for them. A text too
    // wide for any page still ends in "…".
    std::vector<double> need = textWidths();
    double room = 0, wanted = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        room += m_columns[i].width;
        wanted += need[i];
    }
    // smaller text where that makes every text fit; a text that cannot fit
    // even so keeps the text as it is and is cut short
    constexpr double textPoints = 9, smallest = 7;
    if (wanted > room) {
        const double points = std::floor(textPoints * room / wanted * 10) / 10;
        if (points >= smallest) {
            m_text = ReportFont(points, false, device);
            m_bold = ReportFont(points, true, device);
            m_rowHeight = std::max(m_text.lineSpacing(), m_bold.lineSpacing()) + 0.8 * m_mm;
            need = textWidths();
        }
    }
    double deficit = 0, surplus = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const double gap = need[i] - m_columns[i].width;
        (gap > 0 ? deficit : surplus) += std::abs(gap);
    }
    if (deficit <= 0 || surplus <= 0)
        return;
    const double moved = std::min(deficit, surplus);
    const double pad = m_pad;
    double x = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column& c = m_columns[i];
        const double gap = need[i] - c.width;
        c.width += gap > 0 ? gap * moved / deficit : gap * moved / surplus;
        c.x = x + pad;
        x += c.width + 2 * pad;
    }
}

double Layout::rowsTop(bool firstPage) const {
    double y = m_title.lineSpacing() + m_gap;
    if (firstPage && !m_report.heading.isEmpty())
        y += m_report.heading.size() * m_heading.lineSpacing() + m_gap;
    return y + m_rowHeight + m_mm; // the column titles and the rule under them
}

std::vector<Page> Layout::paginate() const {
    std::vector<Page> pages;
    const qsizetype rows = m_report.rowCount();
    auto capacity = [&](double top) {
        return std::max<qsizetype>(1, qsizetype(std::floor((m_bottom - top) / m_rowHeight)));
    };
    qsizetype row = 0;
    do {
        Page page;
        page.rowBegin = row;
        page.rowEnd = std::min(rows, row + capacity(rowsTop(pages.empty())));
        row = page.rowEnd;
        pages.push_back(page);
    } while (row < rows);

    // The footer stays with the last rows when it fits under them; otherwise
    // it begins a page of its own, and runs on over as many as it needs.
    const qsizetype lines = m_report.footer.size();
    if (lines == 0)
        return pages;
    double y = rowsTop(pages.size() == 1) +
               double(pages.back().rowEnd - pages.back().rowBegin) * m_rowHeight;
    auto newPage = [&](qsizetype line) {
        pages.push_back(Page{rows, rows, line, line});
        y = rowsTop(false);
    };
    if (y + m_gap + double(lines) * m_rowHeight > m_bottom &&
        pages.back().rowEnd > pages.back().rowBegin)
        newPage(0);
    y += m_gap;
    for (qsizetype line = 0; line < lines; ++line) {
        if (y + m_rowHeight > m_bottom && pages.back().footerEnd > pages.back().footerBegin)
            newPage(line);
        pages.back().footerEnd = line + 1;
        y += m_rowHeight;
    }
    return pages;
}

void Layout::paintLine(QPainter& p, const ReportFont& f, const QString& text, double y) const {
    p.drawText(QRectF(0, y, m_width, f.lineSpacing()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, f.fitted(text, m_width));
}

void Layout::paintCells(QPainter& p, const ReportFont& f, const QStringList& cells,
                        double y) const {
    // drawn at their baselines: a rectangle would have the text laid out again
    const double baseline = y + (m_rowHeight - f.height()) / 2 + f.ascent();
    const qsizetype n = std::min(cells.size(), qsizetype(m_columns.size()));
    for (qsizetype i = 0; i < n; ++i) {
        const Column& c = m_columns[size_t(i)];
        if (cells[i].isEmpty())
            continue;
        const QString text = f.fitted(cells[i], c.width);
        double x = c.x;
        if (c.alignment & Qt::AlignRight)
            x += c.width - f.advance(text);
        else if (c.alignment & Qt::AlignHCenter)
            x += (c.width - f.advance(text)) / 2;
        p.drawText(QPointF(x, baseline), text);
    }
}

void Layout::paint(QPainter& p, const Page& page, int number, int count) const {
    p.setPen(Qt::black);
    p.setFont(m_title.font());
    paintLine(p, m_title, m_report.title, 0);
    double y = m_title.lineSpacing() + m_gap;
    if (number == 1 && !m_report.heading.isEmpty()) {
        p.setFont(m_heading.font());
        for (const QString& text : m_report.heading) {
            paintLine(p, m_heading, text, y);
            y += m_heading.lineSpacing();
        }
        y += m_gap;
    }

    p.setFont(m_bold.font());
    paintCells(p, m_bold, m_titles, y);
    y += m_rowHeight;
    p.setPen(QPen(Qt::black, 0.25 * m_mm));
    p.drawLine(QPointF(0, y), QPointF(m_width, y));
    p.setPen(Qt::black);
    y += m_mm;

    p.setFont(m_text.font());
    for (qsizetype r = page.rowBegin; r < page.rowEnd; ++r) {
        paintCells(p, m_text, m_report.row(r), y);
        y += m_rowHeight;
    }

    if (page.footerEnd > page.footerBegin) {
        if (page.footerBegin == 0)
            y += m_gap;
        p.setFont(m_bold.font());
        for (qsizetype i = page.footerBegin; i < page.footerEnd; ++i) {
            p.drawText(QRectF(0, y, m_width, m_rowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       m_bold.fitted(m_report.footer[i], m_width));
            y += m_rowHeight;
        }
    }

    // the page footer: a thin rule, the date on the left, the page on the right
    const double footerTop = m_height - m_pageFooter.lineSpacing();
    p.setPen(QPen(Qt::black, 0.15 * m_mm));
    p.drawLine(QPointF(0, footerTop - m_mm), QPointF(m_width, footerTop - m_mm));
    p.setPen(Qt::black);
    p.setFont(m_pageFooter.font());
    if (m_report.printed.isValid())
        paintLine(p, m_pageFooter, format::dayText(m_report.printed), footerTop);
    p.drawText(QRectF(0, footerTop, m_width, m_pageFooter.lineSpacing()),
               Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               QStringLiteral("Page %1 of %2").arg(number).arg(count));
}

} // namespace

QPageLayout reportPageLayout(const ReportData& report) {
    return QPageLayout(QPageSize(QPageSize::Letter),
                       report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

int renderReport(const ReportData& report, QPagedPaintDevice& device) {
    const Layout layout(report, device);
    const std::vector<Page> pages = layout.paginate();
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const int count = int(pages.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !device.newPage())
            return 0;
        layout.paint(painter, pages[size_t(i)], i + 1, count);
    }
    return painter.end() ? count : 0;
}

bool writeReportPdf(const ReportData& report, const QString& path, QString* error) {
    // written beside the file and put in its place when complete, so a
    // failure leaves an earlier file as it was
    QSaveFile file(path);
    auto fail = [&](const QString& why) {
        if (error)
            *error =
                QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(reportPageLayout(report));
        writer.setTitle(report.title);
        if (renderReport(report, writer) == 0)
            return fail(file.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

void previewReport(const ReportData& report, QWidget* parent) {
    QPrinter& printer = reportPrinter();
    printer.setPageOrientation(report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(report.title);
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* p) {
                         BusyCursor busy;
                         renderReport(report, *p);
                     });
    dialog.exec();
}

namespace {
PrinterCheck& printerCheck() {
    static PrinterCheck check;
    return check;
}
} // namespace

QPrinter& reportPrinter() {
    // made once and kept to the end of the process: a printer must not
    // outlive the application object in a static's destructor
    static QPrinter* printer = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        ReportData landscape;
        p->setPageLayout(reportPageLayout(landscape));
        return p;
    }();
    return *printer;
}

void setPrinterCheck(PrinterCheck check) {
    printerCheck() = std::move(check);
}

bool printerAvailable() {
    const QPrinter& p = reportPrinter();
    if (printerCheck())
        return printerCheck()(p);
    if (p.outputFormat() == QPrinter::PdfFormat)
        return !p.outputFileName().isEmpty();
    return p.isValid() && !QPrinterInfo::availablePrinters().isEmpty();
}

bool printReport(const ReportData& report, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!printerAvailable())
        return fail(QStringLiteral("No printer is available."));
    QPrinter& printer = reportPrinter();
    printer.setPageOrientation(report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(report.title);
    BusyCursor busy;
    if (renderReport(report, printer) == 0)
        return fail(QStringLiteral("The report could not be printed on %1.")
                        .arg(printer.printerName().isEmpty() ? QStringLiteral("the printer")
                                                             : printer.printerName()));
    return true;
}

bool printWindowImage(QWidget* window, QPrinter& printer) {
    const QPixmap image = window->grab();
    if (image.isNull())
        return false;
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const QRect page = p.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(page.topLeft(), size), image);
    return p.end();
}

} // namespace th
