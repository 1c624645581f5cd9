#pragma once
// "Edit Status": the account's status code from the list, or one typed.
// "&Update" answers the code and only hides the window, which stays loaded;
// each opening shows the account's own status. "&Cancel" answers "Cancel".

#include "platform/ui/PickList.h"
#include <optional>

class QComboBox;
class QPushButton;

namespace th {

class frmEditStatus : public PickList {
    Q_OBJECT
public:
    // The status codes offered, in their order.
    static const QStringList& statusCodes();

    explicit frmEditStatus(const QString& status, QWidget* parent = nullptr);
    // Shows the account's status, or "AD" for an account without one.
    void showStatus(const QString& status);
    // "Update" answers the entry chosen (PickList::result()); "&Cancel" nothing.

    QComboBox* cboStatus = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace th
