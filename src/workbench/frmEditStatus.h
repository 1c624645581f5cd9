#pragma once
// "Edit Status": the account's status code from the list, or one typed.
// "&Update" only hides the window: the next opening shows the choice as left.

#include "core/Exchange.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace th {

class frmEditStatus : public QDialog {
    Q_OBJECT
public:
    // The status codes offered, in their order.
    static const QStringList& statusCodes();

    // Shows the account's status, or "AD" when it has none.
    frmEditStatus(Exchange& exchange, const QString& status, QWidget* parent = nullptr);

    // Shows the account's status, or "AD" for an account without one.
    void showStatus(const QString& status);

    QComboBox* cboStatus = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void reject() override;

private:
    Exchange& m_x;
};

} // namespace th
