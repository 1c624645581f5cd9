#pragma once
// The check ledger: what its windows share, the entries of the ledger
// window and the cash receipt report.

#include "platform/Database.h"

#include <QString>
#include <QStringList>

namespace th::ledger {

// The ledger's ten columns in the order the lists and grids show them.
const QStringList& listColumns();

// A ledger error as the ledger's windows report it: "An Error no: ", the
// number, then encountered (" was encountered!" unless given), a line break,
// "With Description : " and the description, then a line break and the
// tail when there is one.
QString errorText(const DbError& e, const QString& tail = {},
                  const QString& encountered = QStringLiteral(" was encountered!"));

} // namespace th::ledger
