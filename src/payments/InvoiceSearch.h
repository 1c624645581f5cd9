#pragma once
// The statements that read the client's invoices and payments: the searches
// of the invoice viewer and of the payment screen, the paid check of an air
// waybill, the paid history and the invoice list of an account.

#include "platform/Database.h"
#include "platform/Format.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace th::payments {

enum class SearchMode { None, Account, Invoice, Item, Name };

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
ResultSet paidHistory(Connection& c, qlonglong account);
// The sum of the payments of a paid history.
Money paidTotal(const ResultSet& history);

// The invoice lines of an account by customer name: Account Number, Air
// Waybill serial number, Customer Name, Shipment Destination, Total Charge.
ResultSet accountInvoices(Connection& c, qlonglong account);
QString accountInvoicesStatement();

} // namespace th::payments
