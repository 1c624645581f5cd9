#pragma once
// "Mail Log On": the password of the mail server's user, asked when the
// netrc file has none. Answers the password as its one value, or
// keywords::Cancel (Cancel, Escape and the close box alike).

#include "core/DialogResult.h"

#include <QDialog>

class QLineEdit;

namespace th {

class frmMailLogOn : public QDialog {
    Q_OBJECT
public:
    frmMailLogOn(const QString& host, const QString& user, QWidget* parent = nullptr);
    QLineEdit* txtPassword = nullptr;
    DialogResult answer() const { return m_answer; }

private:
    DialogResult m_answer{keywords::Cancel, {}};
};

} // namespace th
