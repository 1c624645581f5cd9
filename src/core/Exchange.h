#pragma once
// The dialog exchange of the workbench: a keyword naming what a dialog did
// and two text values. A command sets or clears it, opens its dialog
// modally and reads it when the dialog has closed.

#include <QString>

namespace th {

struct Exchange {
    QString status;    // lblConnectStatus
    QString value[2];  // lblConnectValue(0), lblConnectValue(1)

    void clear() {
        status.clear();
        value[0].clear();
        value[1].clear();
    }
};

} // namespace th
