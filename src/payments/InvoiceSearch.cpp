/*
 * Builds and runs the read-only statements behind the invoice viewer, the payment screen's search,
 * the paid check, the paid history and the account invoice list, plus two helpers that read typed
 * text. Each search binds one parameter. The payment searches read account and invoice as numbers
 * through leadingNumber and numberParam, so a typed "0042x" binds the integer 42. Parts that
 * differ between engines, such as numberOf, paidItemColumn and the contains condition, come from
 * the connection's Dialect. Functions returning a Recordset hand ownership to the caller, while
 * the report builder only reads a history already fetched.
 */
#include "payments/InvoiceSearch.h"
#include "platform/db/Dialect.h"

#include <QRegularExpression>

namespace th::payments {

namespace {

// A number as a parameter: whole numbers stay whole.
QVariant numberParam(double n) {
    // A double holding a whole value below 1e15 in magnitude binds as a 64-bit integer, so 42.0
    // becomes 42. A value like 42.5, or one at or above 1e15, stays a double.
    if (n == double(qint64(n)) && qAbs(n) < 1e15)
        return qlonglong(n);
    return n;
}

} // namespace

// Backspace and lone modifier keys never search, and Enter or Return always does. Any other key
// searches only when the box held seven characters before it, so with lengthBefore 7 and key '5'
// the eighth character starts the search, while lengthBefore 6 gives false.
bool itemKeySearches(int key, int lengthBefore) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return lengthBefore == 7;
    }
}

double leadingNumber(const QString& text) {
    // The pattern is static so it is compiled once. It takes optional blanks and sign, then digits
    // with an optional fraction or a bare fraction, then an optional exponent, and ignores
    // anything after. So " 12.5kg" gives 12.5, ".5" gives 0.5, and "abc" gives 0.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// Only the account search keeps the text untrimmed and compares it with the trimmed column; the
// invoice and item searches compare the trimmed text with the raw column. Every mode other than
// Account and Invoice, None and Name included, falls to the ItemSerialNumber match.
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

// Account and invoice compare the column as the dialect reads it as a number, to match the numeric
// parameter paymentSearch binds. Name uses the dialect's contains condition, and None and Item
// fall to the exact ItemSerialNumber match.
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
        // A text with no leading number binds 0, and a whole number binds as an integer through
        // numberParam.
        value = numberParam(leadingNumber(text));
        break;
    case SearchMode::Name:
        // Name binds the dialect's contains pattern built from the text, the counterpart of
        // containsCondition in the statement.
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
    // The air waybill binds as text and the account through numberParam, so a whole account number
    // goes in as an integer. An empty result gives nullopt; otherwise the first column of the
    // first row returned is the result.
    const ResultSet r = c.query(paidCheckStatement(c), {airway, numberParam(account)});
    if (r.rows.empty())
        return std::nullopt;
    return r.rows[0][0];
}

// The account binds as an integer. The item column's name comes from the dialect, so one statement
// text serves both engines.
std::unique_ptr<Recordset> paidHistory(Connection& c, qlonglong account) {
    return std::make_unique<Recordset>(
        c,
        QStringLiteral("SELECT AccountNumber, AccountName, %1, CustomerPaymentAmount, CashDate "
                       "FROM QXPaid WHERE AccountNumber = ? ORDER BY CashDate DESC")
            .arg(c.dialect().paidItemColumn()),
        QVariantList{account});
}

QStringList paidHistoryTitles(Connection&) {
    // the item column holds the air waybill on both kinds
    return {QStringLiteral("Account Number"), QStringLiteral("Account Name"),
            QStringLiteral("Air Way"), QStringLiteral("Payment"), QStringLiteral("Cash Date")};
}

// Sums column 3, CustomerPaymentAmount, over every record. A value Money cannot read counts as
// zero, so an empty history or unreadable amounts give a zero total rather than an error.
Money paidTotal(const Recordset& history) {
    Money total;
    for (int p = 0; p < history.recordCount(); ++p)
        total += Money::fromValue(history.valueAt(p, 3)).value_or(Money());
    return total;
}

ReportData paidHistoryReport(const Recordset& history, const QStringList& titles,
                             const QString& account, const QDate& printed) {
    ReportData r;
    r.title = QStringLiteral("Paid History");
    r.heading << QStringLiteral("Account: ") + account;
    // Uses at most five titles, with relative widths 3, 5, 3, 4 and 2. Only the payment column,
    // index 3, is right-aligned.
    const int widths[] = {3, 5, 3, 4, 2};
    for (int c = 0; c < titles.size() && c < 5; ++c)
        r.columns.push_back({titles[c], widths[c], c == 3 ? Qt::AlignRight : Qt::AlignLeft});
    r.rows.reserve(history.recordCount());
    for (int p = 0; p < history.recordCount(); ++p) {
        QStringList row;
        for (int c = 0; c < 5; ++c) {
            const QVariant v = history.valueAt(p, c);
            // Column 3 prints as currency when it reads as money; every other cell, and an
            // unreadable amount, prints through format::display.
            const std::optional<Money> m = c == 3 ? Money::fromValue(v) : std::nullopt;
            row << (m ? format::currency(*m) : format::display(v));
        }
        r.rows.push_back(row);
    }
    // For example, payments of 10.00 and 5.50 give "2 payments, total" followed by the currency
    // text of 15.50.
    r.footer << QStringLiteral("%1 payments, total %2")
                    .arg(history.recordCount())
                    .arg(format::currency(paidTotal(history)));
    r.landscape = true;
    r.printed = printed;
    return r;
}

QString accountInvoicesStatement() {
    return QStringLiteral(
        "SELECT AccountNumber AS [Account Number], ItemSerialNumber AS [Air Waybill serial "
        "number], CustomerName AS [Customer Name], ShipmentDestination AS [Shipment Destination], "
        "TotalCharge AS [Total Charge] FROM Invoice WHERE AccountNumber = ? ORDER BY CustomerName");
}

// The titles are in the same order as the aliases of accountInvoicesStatement, so column n of the
// recordset takes title n.
QStringList accountInvoicesTitles() {
    return {QStringLiteral("Account Number"), QStringLiteral("Air Waybill serial number"),
            QStringLiteral("Customer Name"), QStringLiteral("Shipment Destination"),
            QStringLiteral("Total Charge")};
}

std::unique_ptr<Recordset> accountInvoices(Connection& c, qlonglong account) {
    return std::make_unique<Recordset>(c, accountInvoicesStatement(), QVariantList{account});
}

} // namespace th::payments
