#pragma once
// The statements that read the client's invoices and payments: the searches
// of the invoice viewer and of the payment screen, the paid check of an air
// waybill, the paid history and the invoice list of an account.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/format/Format.h"
#include "platform/report/ReportData.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace th::payments {

enum class SearchMode { None, Account, Invoice, Item, Name };

// The item box takes eight-character item numbers: a key pressed in it
// while it holds lengthBefore characters starts the item search once the key
// is in the box when it is Enter or the eighth character; never Backspace,
// nor a modifier key alone.
bool itemKeySearches(int key, int lengthBefore);

// The number a typed text starts with, 0 when there is none: "0042x" is 42.
double leadingNumber(const QString& text);

// The invoice viewer: Invoice, Name, Address1, Address2, City, State,
// ZipCode, Country, Phone1, Phone2, Fax, ReferenceNum of the rows whose
// Account (blanks trimmed) is the text, whose InvoiceNumber is the trimmed
// text, or whose ItemSerialNumber is the trimmed text.
ResultSet viewerSearch(Connection& c, SearchMode mode, const QString& text);

// The payment screen: customername, invoicenumber, accountnumber,
// ItemNumber, origincity, shipmentdestination, ItemSerialNumber, totalcharge
// and Pay of the rows whose Account or invoicenumber, read as a number, is
// the text read as a number, whose Customer Name contains the text (any
// letter case), or whose ItemSerialNumber is the text.
ResultSet paymentSearch(Connection& c, SearchMode mode, const QString& text);
// The statement paymentSearch runs, for the benchmark.
QString paymentSearchStatement(Connection& c, SearchMode mode);

// The Process Date of the first payment the client recorded for the air
// waybill of the account; nullopt when there is none. Throws DbError.
std::optional<QVariant> paidDate(Connection& c, const QString& airway, double account);
QString paidCheckStatement(Connection& c);

// The paid history of an account, newest CashDate first: AccountNumber,
// AccountName, the item column, CustomerPaymentAmount, CashDate.
std::unique_ptr<Recordset> paidHistory(Connection& c, qlonglong account);
// Its columns as the grid and the report title them (readable, not the
// columns' names).
QStringList paidHistoryTitles(Connection& c);
// The sum of the payments of a paid history.
Money paidTotal(const Recordset& history);
// The printed paid history: the account, the payments, their total; landscape.
ReportData paidHistoryReport(const Recordset& history, const QStringList& titles,
                             const QString& account, const QDate& printed);

// The invoice lines of an account by customer name: Account Number, Air
// Waybill serial number, Customer Name, Shipment Destination, Total Charge.
std::unique_ptr<Recordset> accountInvoices(Connection& c, qlonglong account);
QString accountInvoicesStatement();
QStringList accountInvoicesTitles();

} // namespace th::payments
