#pragma once
// "Login": the user's name and password, checked against Password.dat.

#include <QDialog>

class QLineEdit;

namespace th {

class Passwords;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    frmLogin(const Passwords& passwords, const QString& workDir, QWidget* parent = nullptr);

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    bool LoginSucceeded = false;
    QString userName() const; // the name that logged in
    QString role() const { return m_role; }

    // The name of the operating-system user who runs the program.
    static QString systemUserName();

private:
    void cmdOK();
    const Passwords& m_passwords;
    QString m_workDir;
    QString m_role;
};

// "First Administrator": with no Password.dat the first administrator's name
// and password (typed twice) are stored before anyone logs in.
class frmFirstAdmin : public QDialog {
    Q_OBJECT
public:
    frmFirstAdmin(Passwords& passwords, QWidget* parent = nullptr);
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtConfirm = nullptr;
    QString userName() const;
    // The error's text when the password could not be stored.
    QString storeError() const { return m_error; }

private:
    void cmdOK();
    Passwords& m_passwords;
    QString m_error;
};

} // namespace th
