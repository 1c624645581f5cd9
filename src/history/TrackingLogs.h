#pragma once
// The Tracking menu's logs over the history of writes, each over a span of
// days and, when asked, one user's writes, oldest first, with its totals:
//   Invoice Log        imports and postings into Invoice, adjustments to invoice lines
//   Paid Log           lines paid into the batch and deleted from it, batches
//                      closed, payments marked paid
//   Adjustment Log     adjustments added, changed and deleted
//   Check Deposit Log  ledger entries added, corrected and deleted, process
//                      dates and batch numbers set
//   Short Pay Log      payments applied for less than the line's amount
// A write of a row is one line, its columns written shown in its details.

#include "history/ChangeHistory.h"

namespace th::history {

enum class Log { Invoice, Paid, Adjustment, CheckDeposit, ShortPay };
inline constexpr Log Logs[] = {Log::Invoice, Log::Paid, Log::Adjustment, Log::CheckDeposit,
                               Log::ShortPay};

// "Invoice Log", ...
QString caption(Log log);

struct LogFilter {
    Span span;
    QString user; // empty: every user
};

// The log's lines as a report: its columns, its lines oldest first, its
// totals in the footer.
ReportData trackingLog(Connection& c, Log log, const LogFilter& filter, const QDate& printed);
// The statement that reads the log's rows over the filter, with its values.
QString logStatement(Log log, const LogFilter& filter, QVariantList& params);
// The users who wrote what the log shows over the span.
QStringList logUsers(Connection& c, Log log, const Span& span);

} // namespace th::history
