#pragma once
// The workbench core opened on the test database as the program opens it:
// the database kind chosen, the account list opened, the account's data
// loaded. False (the reason warned) when it cannot be.

#include "core/Session.h"
#include "workbench/WorkbenchCore.h"

#include <QtGlobal>

namespace th::test {

inline bool openCore(Session& session, WorkbenchCore& core) {
    if (!session.SelectKind().isEmpty())
        return false;
    try {
        core.OpenTable();
    } catch (const DbError& e) {
        qWarning("%s", qPrintable(e.message()));
        return false;
    }
    core.LoadAllData();
    return true;
}

} // namespace th::test
