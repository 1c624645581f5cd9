#pragma once
// "Contacts": entry of a new contact person of the account, on a connection
// of the window's own. The fields are bound to the new row of the contact
// table; "&Add" stores it. Opened with a contact of the list, the window
// edits that contact instead; "&Update" stores it. A phone or fax number is
// checked as the account's are (contacts::phoneNumber).

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Binding.h"
#include "recalls/Contacts.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class frmAddContacts : public QDialog {
    Q_OBJECT
public:
    frmAddContacts(const QString& connectionText, const QString& account,
                   QWidget* parent = nullptr);
    // Edits the contact the contact list shows as the row given.
    frmAddContacts(const QString& connectionText, const QString& account,
                   const QStringList& contact, QWidget* parent = nullptr);
    ~frmAddContacts() override;

    Recordset* recordset() const { return m_rs.get(); }
    bool adding() const;
    bool editing() const;

    // Opens the contact table and starts a new contact of the account, or
    // goes to the contact to edit.
    void Form_Load();
    void cmdUpdate_Click(); // "&Add", or "&Update" of a contact edited
    void cmdCancel_Click();
    void cmdBack_Click();

    // txtFields 0 Account, 1 ContactName, 2 Email, 3 Fax, 5 Phone;
    // chkFields 4 MakeCall, 6 SendEmail, 7 SendFax (the other slots are empty)
    std::array<QLineEdit*, 8> txtFields{};
    std::array<QCheckBox*, 8> chkFields{};
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QLabel* lblStatus = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showPosition();
    void setAdding(bool adding);
    void closeTable();
    // The numbers and marks as typed.
    contacts::ContactEntry entry() const;

    QString m_connectionText;
    QString m_account;
    QStringList m_contact; // the contact edited, as the list showed it; empty: a new one
    bool m_editing = false;
    std::unique_ptr<Connection> m_own;
    std::unique_ptr<Recordset> m_rs;
    FieldBinder* m_binder = nullptr;
};

} // namespace th
