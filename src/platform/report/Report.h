#pragma once
// Printing a report: laid out on the pages of a printer or a PDF file, or
// shown in the print preview from which the user prints or saves it.

#include "platform/report/ReportData.h"

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace th {

// The page a report is printed on: Letter, 15 mm margins, landscape when the
// report says.
QPageLayout reportPageLayout(const ReportData& report);

// Lays the report out on the device's pages: the title (and the heading lines on the first page),
// the column titles repeated at the top of every page, the rows (a row never split across pages;
// a cell too wide for its column is elided with "…"), the footer lines after the last row, and at
// the bottom of every page the printed date on the left and "Page n of m" on the right.
// Returns the number of pages (0 when nothing could be painted on the device).
int renderReport(const ReportData& report, QPagedPaintDevice& device);

// Writes the report as a PDF file on the page of reportPageLayout(). Returns false and sets
// *error (if given) when the file cannot be written; an existing file is then left as it was.
bool writeReportPdf(const ReportData& report, const QString& path, QString* error = nullptr);

// The modal print preview (QPrintPreviewDialog) over parent: prints on a chosen printer or
// saves as PDF (Qt's print dialog offers "Print to File (PDF)"). Landscape when the report says.
void previewReport(const ReportData& report, QWidget* parent);

// The program's one printer: the page set-up sets it up, the previews and the
// reports printed without a preview print on it. Letter, 15 mm margins until
// set up otherwise.
QPrinter& reportPrinter();

// Whether a job can be sent to the printer now. The default asks whether it
// writes to a file or the system knows a printer; tests put their own in its
// place (an empty function: the default again).
using PrinterCheck = std::function<bool(const QPrinter&)>;
void setPrinterCheck(PrinterCheck check);
bool printerAvailable();

// Prints the report on reportPrinter() at once, without a dialog, in the
// report's orientation. Returns false and sets *error (if given) when no
// printer is available or the job fails; nothing is printed then.
bool printReport(const ReportData& report, QString* error = nullptr);

// Prints an image of a window on the printer, as large as the page allows
// and in its proportions. False when nothing could be painted.
bool printWindowImage(QWidget* window, QPrinter& printer);

} // namespace th
