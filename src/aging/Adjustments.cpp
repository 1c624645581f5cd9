#include "aging/Adjustments.h"
#include "platform/Format.h"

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
    q.where = QStringLiteral("AccountNumber = ?");
    q.params = {account};
    return q;
}

QString adjustmentProblem(const Recordset& rs) {
    if (rs.editMode() == Recordset::EditMode::None)
        return {};
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const QVariant v = rs.value(i);
        // a value that reads as its column's type is no longer text
        if (v.isNull() || v.typeId() != QMetaType::QString)
            continue;
        const QString text = v.toString();
        const QString name = adjustmentColumns().value(i);
        switch (rs.fieldType(i)) {
        case ColumnType::Date:
            return QStringLiteral("The %1 \"%2\" is not a date.").arg(name, text);
        case ColumnType::Integer:
            return QStringLiteral("The %1 \"%2\" is not a whole number.").arg(name, text);
        case ColumnType::Number:
            if (!Money::parse(text))
                return QStringLiteral("The %1 \"%2\" is not an amount.").arg(name, text);
            break;
        default:
            break;
        }
    }
    return {};
}

} // namespace th::aging
