#pragma once
// "Users": the administrator adds users, sets their role and password, or
// removes them (Password.dat).

#include <QDialog>

class QTableWidget;

namespace th {

class Passwords;

class frmUsers : public QDialog {
    Q_OBJECT
public:
    frmUsers(Passwords& passwords, QWidget* parent = nullptr);
    QTableWidget* grdUsers = nullptr;
    // Asks for a user (name fixed when given), role and password; stores it.
    void editUser(const QString& name);

signals:
    // A password could not be stored: the program ends.
    void storeFailed();

private:
    void fill();
    Passwords& m_passwords;
};

} // namespace th
