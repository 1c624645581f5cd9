#include "payments/InvoiceSearch.h"
#include "platform/Dialect.h"

#include <QRegularExpression>

namespace th::payments {

namespace {

// A number as a parameter: whole numbers stay whole.
QVariant numberParam(double n) {
    if (n == double(qint64(n)) && qAbs(n) < 1e15)
        return qlonglong(n);
    return n;
}

} // namespace

double leadingNumber(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

ResultSet viewerSearch(Connection& c, SearchMode mode, const QString& text) {
    QString where;
    QString value = text.trimmed();
    switch (mode) {
    case SearchMode::Account:
        where = QStringLiteral("trim(Account) = ?");
        value = text;
        break;
    case SearchMode::Invoice:
        where = QStringLiteral("InvoiceNumber = ?");
        break;
    default:
        where = QStringLiteral("ItemSerialNumber = ?");
        break;
    }
    return c.query(
        QStringLiteral("SELECT Invoice, Name, Address1, Address2, City, State, ZipCode, "
                       "Country, Phone1, Phone2, Fax, ReferenceNum FROM Invoice WHERE ") +
            where,
        {value});
}

QString paymentSearchStatement(Connection& c, SearchMode mode) {
    const Dialect& d = c.dialect();
    QString where;
    switch (mode) {
    case SearchMode::Account:
        where = d.numberOf(QStringLiteral("Account")) + QStringLiteral(" = ?");
        break;
    case SearchMode::Invoice:
        where = d.numberOf(QStringLiteral("InvoiceNumber")) + QStringLiteral(" = ?");
        break;
    case SearchMode::Name:
        where = Dialect::containsCondition(QStringLiteral("CustomerName"));
        break;
    default:
        where = QStringLiteral("ItemSerialNumber = ?");
        break;
    }
    return QStringLiteral("SELECT CustomerName, InvoiceNumber, AccountNumber, ItemNumber, "
                          "OriginCity, ShipmentDestination, ItemSerialNumber, TotalCharge, Pay "
                          "FROM Invoice WHERE ") +
           where;
}

ResultSet paymentSearch(Connection& c, SearchMode mode, const QString& text) {
    QVariant value;
    switch (mode) {
    case SearchMode::Account:
    case SearchMode::Invoice:
        value = numberParam(leadingNumber(text));
        break;
    case SearchMode::Name:
        value = Dialect::containsPattern(text);
        break;
    default:
        value = text;
        break;
    }
    return c.query(paymentSearchStatement(c, mode), {value});
}

QString paidCheckStatement(Connection& c) {
    // the unspaced twins of "Air Waybill serial number" and "account number"
    return QStringLiteral("SELECT [Process Date] FROM QXPaid WHERE %1 = ? AND AccountNumber = ?")
        .arg(c.dialect().paidItemColumn());
}

std::optional<QVariant> paidDate(Connection& c, const QString& airway, double account) {
    const ResultSet r = c.query(paidCheckStatement(c), {airway, numberParam(account)});
    if (r.rows.empty())
        return std::nullopt;
    return r.rows[0][0];
}

ResultSet paidHistory(Connection& c, qlonglong account) {
    return c.query(QStringLiteral("SELECT AccountNumber, AccountName, %1, CustomerPaymentAmount, "
                                  "CashDate FROM QXPaid WHERE AccountNumber = ? "
                                  "ORDER BY CashDate DESC")
                       .arg(c.dialect().paidItemColumn()),
                   {account});
}

Money paidTotal(const ResultSet& history) {
    Money total;
    for (const QVariantList& r : history.rows)
        total += Money::fromValue(r.value(3)).value_or(Money());
    return total;
}

QString accountInvoicesStatement() {
    return QStringLiteral(
        "SELECT AccountNumber AS [Account Number], ItemSerialNumber AS [Air Waybill serial "
        "number], CustomerName AS [Customer Name], ShipmentDestination AS [Shipment Destination], "
        "TotalCharge AS [Total Charge] FROM Invoice WHERE AccountNumber = ? ORDER BY CustomerName");
}

ResultSet accountInvoices(Connection& c, qlonglong account) {
    return c.query(accountInvoicesStatement(), {account});
}

} // namespace th::payments
