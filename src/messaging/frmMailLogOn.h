#pragma once
// "Mail Log On": the password of the mail server's user, asked when the
// netrc file has none. Answers the user and the password typed, or nothing
// (Cancel, Escape and the close box alike).

#include <QDialog>

#include <optional>

class QLineEdit;

namespace th {

class frmMailLogOn : public QDialog {
    Q_OBJECT
public:
    struct Result {
        QString user;
        QString password;
    };

    frmMailLogOn(const QString& host, const QString& user, QWidget* parent = nullptr);
    QLineEdit* txtPassword = nullptr;
    std::optional<Result> result() const { return m_result; }

private:
    QString m_user;
    std::optional<Result> m_result;
};

} // namespace th
