#pragma once
// The risk panel of an account: one row per balance band, read from the risk
// tables that the aging pass fills. No windows here.

#include "platform/db/Database.h"

#include <QStringList>

#include <vector>

namespace th::risk {

// The bands, one row each, largest first ("100,000" .. "1,000").
const QStringList& bands();
// The seven cells of a row: "Total", the age buckets, "91+ %".
const QStringList& headers();
// The account's row of each band; a band without a row for the account, a
// missing table or a failed query leaves its row empty.
std::vector<QVariantList> ofAccount(Connection& c, qlonglong account);

} // namespace th::risk
