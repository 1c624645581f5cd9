#pragma once
// "Add New Account": proposes the next account number, offers the
// portfolios and collectors already in use, checks the entry and stores one
// new account.

#include "admin/AccountAdmin.h"
#include "core/AccountFields.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class Connection;

class frmAddAccount : public QDialog {
    Q_OBJECT
public:
    static constexpr int FieldCount = 14;

    explicit frmAddAccount(Connection& c, QWidget* parent = nullptr);
    // The connection the next opening works on.
    void setConnection(Connection& c) { m_c = &c; }
    // Puts the entry into its boxes (the window then opens with it).
    void prefill(const admin::AccountEntry& e);
    // The number of the account the last "&Add" stored.
    qlonglong addedAccount() const { return m_added; }

    // The fields 0 to 13: the account's fields from the account number to
    // the start, its status and its placed amount (the balance). Portfolio,
    // collector, start and status are not shown: the first two take the
    // lists' choices.
    std::array<QLineEdit*, FieldCount> txtFields{};
    QLineEdit* box(Field f) const;
    QComboBox* cboSelectPortfolio = nullptr;
    QComboBox* cboSelectCollector = nullptr;
    QLabel* lblExample = nullptr;
    QLabel* lblStatus = nullptr; // "Cancel" when left without adding
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;

    // The next account number and the two lists, each time the window opens.
    void Form_Activate();
    void cmdAdd_Click();
    // Hides the window; what was typed is shown again at the next opening.
    void cmdCancel_Click();
    // Closes the window and forgets what was typed.
    void cmdBack_Click();

protected:
    void showEvent(QShowEvent* e) override;
    // Escape and the close box leave the window as "&Cancel" does.
    void reject() override;

private:
    void refuse(Field field, const QString& message, bool emptyField);
    void clearEntry();

    Connection* m_c;
    qlonglong m_added = 0;
};

} // namespace th
