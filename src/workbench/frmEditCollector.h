#pragma once
// "Edit Collector ID": the collector chooser of "Edit CollectorID". The list
// holds every identifier of Collectors, read when the window is made; each
// opening shows the account's own collector. "Update" answers the choice
// (and only hides the window, which stays loaded); "&Cancel" answers
// "Cancel" and closes it.

#include "platform/ui/PickList.h"
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace th {

class Connection;

class frmEditCollector : public PickList {
    Q_OBJECT
public:
    frmEditCollector(Connection& c, const QString& accountCollector, QWidget* parent = nullptr);

    // Shows the account's own collector: an identifier the list does not
    // hold (imported, or in another letter case) is offered as it is, so
    // that "Update" keeps it; an account without one shows the first entry.
    void showCollectorOf(const QString& accountCollector);
    // "Update" answers the entry chosen (PickList::result()); "&Cancel" nothing.

    QComboBox* cboCollectors = nullptr;
    QLabel* lblCollector = nullptr; // the account's collector (not shown)
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace th
