#pragma once
// The aging pass: the client's invoice lines of one account sorted into five
// day buckets by invoice date, the paid lines marked with their payment's
// cash date, and the account's container lines bucketed the same way.
//
// Everything happens in the database: the account's rows are copied into
// work tables and each bucket is a table of its own, which the aging window
// reads. The work tables are temporary tables of the connection, so two
// workstations running the pass at the same time never see each other's
// account; the aging window reads them over the same connection.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace th::aging {

// An age bucket: a line belongs to it when its age in days is greater than
// lower and less than upper.
struct Bucket {
    int lower;
    int upper;
    QString title; // as the aging window shows it: "0-30"
};
inline constexpr int BucketCount = 5;
const Bucket& bucket(int i);
// "DAYS0" ... "DAYS120", and the container lines' "DAYSAC0" ... "DAYSAC120".
QString invoiceTable(int i);
QString containerTable(int i);

// One statement of the pass, in the layer's form ("?" parameters).
struct Step {
    QString sql;
    QVariantList params;
    bool ignoreErrors = false; // the drops: a table that is not there is the normal case
};

enum class Pass {
    Full,        // RunAging: invoices, payments and containers
    InvoicesOnly // ShowAging: the invoice buckets alone, no paid marking; the
                 // container buckets stay as an earlier full pass of the same
                 // account left them, and are emptied when another account's
};

// Whose container lines the container buckets hold after a pass.
enum class Containers {
    OfAccount, // the account's, as its last full pass bucketed them
    NotAged    // none: no full pass of the account on this connection
};

// The pass's statements in their order, for the account, with the age
// counted to today. Reads the catalog for the copied tables' columns.
std::vector<Step> passSteps(Connection& c, qlonglong account, const QDate& today, Pass pass);

// What the pass does between its steps and where it pauses; without them
// it runs straight through.
struct PassHooks {
    std::function<void()> between;     // lets pending window events be processed
    std::function<void(double)> pause; // the full pass's one-second pause at the end
};

// Runs the pass. A failure of a statement after the drops throws DbError
// with the database's message; the tables are then as far as the pass got.
// The full pass records the account its container buckets belong to.
Containers runPass(Connection& c, qlonglong account, const QDate& today, Pass pass,
                   const PassHooks& hooks = {});

} // namespace th::aging
