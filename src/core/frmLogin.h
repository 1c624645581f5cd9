#pragma once
// "Login": the user's name and password, checked against Password.dat.

#include <QDialog>

#include <optional>

class QLineEdit;

namespace th {

class Passwords;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    struct Result {
        QString user; // the name as Password.dat spells it
        QString role;
    };

    frmLogin(const Passwords& passwords, const QString& workDir, QWidget* parent = nullptr);

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    // Who logged in; empty until a name and password were accepted, and when
    // the window was left (Cancel, Escape, the close box).
    std::optional<Result> result() const { return m_result; }

    // The name of the operating-system user who runs the program.
    static QString systemUserName();

private:
    void cmdOK();
    const Passwords& m_passwords;
    QString m_workDir;
    std::optional<Result> m_result;
};

} // namespace th
