#pragma once
// "Contacts": the contact people of an account, read on a connection of the
// window's own. "&New" asks for the entry window by answering "Add
// Contact"; "&Edit" opens the contact chosen in the list in the entry
// window; "&Delete" removes it after asking.

#include "platform/db/Database.h"
#include "platform/ui/FlexGrid.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace th {

class frmContacts : public QDialog {
    Q_OBJECT
public:
    frmContacts(const QString& connectionText, const QString& account, QWidget* parent = nullptr);
    ~frmContacts() override;

    // "Add Contact" when the user asked for a new contact.
    struct Result {
        bool addContact = false; // "Add": the entry window is to open next
    };
    const Result& result() const { return m_result; }

    // Reads the contacts again (each time the window becomes active).
    void Form_Activate();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdBack_Click();

    QLabel* Label1 = nullptr; // "Account"
    QLabel* lblContactSearch = nullptr;
    FlexGrid* msfContacts = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdBack = nullptr;

private:
    // The row of the contact chosen in the list; empty after a beep when none is.
    QStringList chosen() const;

    QString m_connectionText;
    QString m_account;
    Result m_result;
    std::unique_ptr<Connection> m_own;
    bool m_failed = false; // the last reading failed: it is not tried again by itself
};

} // namespace th
