/*
 * Reads an account's risk panel from four risk tables, taken in band order. Each table gets one
 * parameterised SELECT of its seven amount columns, filtered by account number. The band captions
 * and column captions are kept as static lists beside the queries. ofAccount builds its four
 * statements once, on the first call, and reuses them after that. Each query runs on its own, so
 * one failing table does not stop the others.
 */
#include "workbench/Risk.h"

namespace th::risk {

namespace {
// The risk tables, in the order of the bands.
const char* const Tables[] = {"RiskHundredThous", "RiskFiftyThous", "RiskTenThous", "RiskOneThous"};
} // namespace

const QStringList& bands() {
    // A function-local static, built on the first call and returned by reference every time after.
    static const QStringList b{QStringLiteral("100,000"), QStringLiteral("50,000"),
                               QStringLiteral("10,000"), QStringLiteral("1,000")};
    return b;
}

const QStringList& headers() {
    static const QStringList h{QStringLiteral("Total"),  QStringLiteral("0-30"),
                               QStringLiteral("31-60"),  QStringLiteral("61-90"),
                               QStringLiteral("91-120"), QStringLiteral("120+"),
                               QStringLiteral("91+ %")};
    return h;
}

std::vector<QVariantList> ofAccount(Connection& c, qlonglong account) {
    // Formats each table name into the SQL text once. The lambda runs only at the first call, so
    // later calls reuse the same four strings.
    static const QStringList statements = [] {
        QStringList s;
        for (const char* table : Tables)
            s << QStringLiteral("SELECT TotalBalance, [0-30], [31-60], [61-90], [91-120], [120+], "
                                "[91+Percent] FROM %1 WHERE AccountNumber = ?")
                     .arg(QString::fromLatin1(table));
        return s;
    }();
    // Holds one slot per statement, so the result always has one entry per band, even where a slot
    // stays empty.
    std::vector<QVariantList> rows(statements.size());
    for (int r = 0; r < statements.size(); ++r) {
        try {
            ResultSet rs = c.query(statements[r], {account});
            // Only the first returned row is kept. With no row, the slot stays an empty list.
            if (!rs.rows.empty())
                rows[r] = std::move(rs.rows.front());
        } catch (const DbError&) {
            // a missing table or a failed query leaves the row empty
        }
    }
    return rows;
}

} // namespace th::risk
