#pragma once
// The collector reports over the placement ledger CONTACT1 (the balance
// report, the debtor report and the placements of one collector), their
// totals and their printed form, and the notes report of an account.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/format/Format.h"
#include "platform/report/ReportData.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace th::reports {

enum class Kind {
    Balance,   // placed amount and balance not 0
    Debtor,    // every placement of the collector
    LastWorked // placed amount not 0
};

// The window's caption: "BALANCE REPORT", "QX DEBTOR REPORT", "Last Worked".
QString caption(Kind k);
// The column titles of the result, in order.
QStringList titles(Kind k);
// The statement; its one parameter is the collector. For LastWorked with an
// empty collector the statement takes no parameter and lists the placements
// without one (colid null or empty).
QString statement(Kind k, bool noCollector = false);
QVariantList parameters(Kind k, const QString& collector);
// Runs the report for a collector (throws DbError).
std::unique_ptr<Recordset> run(Connection& c, Kind k, const QString& collector);

// The columns of amounts, shown with two decimals and right-aligned.
QList<int> amountColumns(Kind k);
// The column that is added up: Balance, or Placed Amnt.
int totalColumn(Kind k);
// The sum of that column over the rows, exact; empty values are left out.
// nullopt when there are no rows.
std::optional<Money> total(const Recordset& rows, Kind k);
// What the total label shows: "Total:" without rows, otherwise
// "Total Balance:  " or "Total Placed:  " and the sum as a plain number.
QString totalText(const Recordset& rows, Kind k);

// The printed report: the rows under their titles, landscape, the total
// after them; the balance and debtor reports name the collector in the
// heading.
ReportData printed(const Recordset& rows, Kind k, const QString& collector, const QDate& today);

// The notes report of an account: its collector, number and company as
// heading, its notes as lines under them (throws DbError; an account that
// is not there gives a report without lines).
QString notesStatement();
ReportData notesReport(Connection& c, qlonglong account, const QDate& today);

} // namespace th::reports
