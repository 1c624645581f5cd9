#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace th {

class Passwords;

// "First Administrator": with no Password.dat the first administrator's name
// and password (typed twice) are stored before anyone logs in.
class frmFirstAdmin : public QDialog {
    Q_OBJECT
public:
    struct Result {
        QString user; // the administrator stored, who is logged in
    };

    frmFirstAdmin(Passwords& passwords, QWidget* parent = nullptr);
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtConfirm = nullptr;
    // Empty when nothing was stored: the window was left, or the file could
    // not be written (said by a message).
    std::optional<Result> result() const { return m_result; }

private:
    void cmdOK();
    Passwords& m_passwords;
    std::optional<Result> m_result;
};

} // namespace th
