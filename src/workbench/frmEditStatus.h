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
    struct Result {
        QString status;
    };
    // "Update": the entry chosen; empty after "&Cancel".
    const std::optional<Result>& result() const { return m_result; }

    QComboBox* cboStatus = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void reject() override;

private:
    std::optional<Result> m_result;
};

} // namespace th
