#pragma once
// The statements of the adjustments browser: every adjustment of the client
// in invoice order, and the adjustments of one account below it.

#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace th::aging {

// The twelve columns the browser shows, in the order of its fields.
QStringList adjustmentColumns();

// Every adjustment, ordered by invoice number; written back row by row.
TableQuery allAdjustments();

// The adjustments of one account, ordered by invoice number (none for a
// null account). Read through the account index, so that following the
// current row stays quick on a large table.
TableQuery adjustmentsOfAccount(const QVariant& account);

// Writes the adjustment added or edited in the list of allAdjustments(),
// in one transaction. A value its column cannot hold, or an adjustment
// changed or removed by another workstation since it was read, throws
// DbError with nothing written.
void storeAdjustment(Recordset& adjustments);
// Deletes the list's current adjustment in one transaction (throws DbError:
// none current, or changed or removed meanwhile).
void removeAdjustment(Recordset& adjustments);

} // namespace th::aging
