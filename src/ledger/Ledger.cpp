#include "ledger/Ledger.h"

namespace th::ledger {

const QStringList& listColumns() {
    static const QStringList columns = {
        QStringLiteral("DateReceived"), QStringLiteral("AccountNumber"),
        QStringLiteral("AccountName"),  QStringLiteral("CheckNo"),
        QStringLiteral("CheckAmount"),  QStringLiteral("LInitial"),
        QStringLiteral("ProcessDate"),  QStringLiteral("PInitial"),
        QStringLiteral("BatchNumber"),  QStringLiteral("SplitCheck")};
    return columns;
}

QString errorText(const DbError& e, const QString& tail, const QString& encountered) {
    QString text = QStringLiteral("An Error no: ") + QString::number(e.number()) + encountered +
                   u'\n' + QStringLiteral("With Description : ") + e.message();
    if (!tail.isEmpty())
        text += u'\n' + tail;
    return text;
}

} // namespace th::ledger
