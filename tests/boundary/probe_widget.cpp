// Built only by the boundary tests: a window header in a logic library must
// not compile, in a window library it must.
#ifdef TH_PROBE_BY_MODULE
#include <QtWidgets/QWidget>
#else
#include <QWidget>
#endif

#include "platform/db/Database.h"

bool thProbeWidget(const QWidget* w) {
    return w != nullptr && sizeof(th::DbError) > 0;
}
