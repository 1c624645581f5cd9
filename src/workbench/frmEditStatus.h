#pragma once
// "Edit Status": the account's status code from the list, or one typed.
// "&Update" answers the code and only hides the window, which stays loaded;
// each opening shows the account's own status. "&Cancel" answers "Cancel".

#include "core/DialogResult.h"
#include "platform/ui/PickList.h"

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
    const DialogResult& answer() const { return m_result; }

    QComboBox* cboStatus = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void reject() override;

private:
    DialogResult m_result;
};

} // namespace th
