#pragma once
// "Users": the administrator adds users, sets their password and role, or
// removes them (Password.dat). The last administrator stays.

#include <QDialog>

class QTableWidget;

namespace th {

class Passwords;

class frmUsers : public QDialog {
    Q_OBJECT
public:
    frmUsers(Passwords& passwords, QWidget* parent = nullptr);
    QTableWidget* grdUsers = nullptr;
    // Asks for a user (name fixed when given), role and password; adds the
    // user, or sets the password and, when another role was picked, the role.
    void editUser(const QString& name);

signals:
    // A password could not be stored: the program ends.
    void storeFailed();

private:
    void fill();
    Passwords& m_passwords;
};

} // namespace th
