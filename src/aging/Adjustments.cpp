/*
 * Builds the table queries for AdjustmentTable, for all rows or for one account's rows, with one
 * column list and invoice-number order. Writes or deletes the current row of a recordset inside a
 * transaction.
 */
#include "aging/Adjustments.h"
#include "platform/db/Database.h"

namespace th::aging {

namespace {
const QString Table = QStringLiteral("AdjustmentTable");
const QString Order = QStringLiteral("InvoiceNumber");
} // namespace

QStringList adjustmentColumns() {
    return {QStringLiteral("ItemSerialNumber"), QStringLiteral("TotalCharge"),
            QStringLiteral("AccountNumber"),    QStringLiteral("AirWaybillReferenceNumber"),
            QStringLiteral("AirbillDate"),      QStringLiteral("InvoiceNumber"),
            QStringLiteral("InvoiceDate"),      QStringLiteral("CustomerName"),
            QStringLiteral("InitiatedBy"),      QStringLiteral("DtInitiated"),
            QStringLiteral("AdjustmentCode"),   QStringLiteral("Remarks")};
}

TableQuery allAdjustments() {
    TableQuery q;
    q.table = Table;
    q.columns = adjustmentColumns();
    q.orderBy = Order;
    return q;
}

TableQuery adjustmentsOfAccount(const QVariant& account) {
    TableQuery q = allAdjustments();
    // The account is bound as a parameter, not spliced into the statement text.
    q.where = QStringLiteral("AccountNumber = ?");
    q.params = {account};
    return q;
}

void storeAdjustment(Recordset& adjustments) {
    // commit runs only when update returns; if update throws, the transaction object is destroyed
    // uncommitted.
    Transaction t(adjustments.connection());
    adjustments.update();
    t.commit();
}

void removeAdjustment(Recordset& adjustments) {
    Transaction t(adjustments.connection());
    adjustments.deleteCurrent();
    t.commit();
}

} // namespace th::aging
