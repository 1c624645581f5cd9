/*
 * The first-administrator dialog. cmdOK checks the input in order: a valid name, then two equal
 * non-empty passwords, then the password rules. Only after all three pass does it ask Passwords to
 * store the administrator. A refusal at any check shows a message and keeps the dialog open. A
 * failed store shows the message and rejects, so a result exists only when the store succeeded.
 */
#include "core/frmFirstAdmin.h"
#include "core/Passwords.h"
#include "core/frmLogin.h"
#include "platform/ui/Prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmFirstAdmin::frmFirstAdmin(Passwords& passwords, QWidget* parent)
    : QDialog(parent), m_passwords(passwords) {
    setObjectName(QStringLiteral("frmFirstAdmin"));
    setWindowTitle(QStringLiteral("First Administrator"));
    auto* text = new QLabel(QStringLiteral("No user has been set up yet. Enter the name and the "
                                           "password of the first administrator."));
    text->setWordWrap(true);
    // The name is prefilled with the operating-system user's name, which systemUserName already
    // cuts to the same 255 characters as the field's maximum.
    txtUserName = new QLineEdit(frmLogin::systemUserName());
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(255);
    txtPassword = new QLineEdit;
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtConfirm = new QLineEdit;
    txtConfirm->setObjectName(QStringLiteral("txtConfirm"));
    txtConfirm->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&User Name:"), txtUserName);
    form->addRow(QStringLiteral("&Password:"), txtPassword);
    form->addRow(QStringLiteral("&Confirm Password:"), txtConfirm);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    // Ok is routed through cmdOK rather than straight to accept, so the dialog closes only after
    // the checks pass.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmFirstAdmin::cmdOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(text);
    l->addLayout(form);
    l->addWidget(buttons);
    setMinimumWidth(380);
}

void frmFirstAdmin::cmdOK() {
    if (!Passwords::validName(txtUserName->text())) {
        prompt().message(QStringLiteral("Enter a user name."), windowTitle());
        txtUserName->setFocus();
        return;
    }
    // Both fields are cleared when they differ, so the user retypes the pair rather than one half.
    if (txtPassword->text().isEmpty() || txtPassword->text() != txtConfirm->text()) {
        prompt().message(QStringLiteral("The two passwords are not the same, or empty. Type "
                                        "the password twice."),
                         windowTitle());
        txtPassword->clear();
        txtConfirm->clear();
        txtPassword->setFocus();
        return;
    }
    // An empty text from passwordProblem means the password is acceptable; any other text is shown
    // as the reason.
    if (const QString refused = Passwords::passwordProblem(txtPassword->text());
        !refused.isEmpty()) {
        prompt().message(refused, windowTitle());
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
    const PasswordChange c =
        m_passwords.addFirstAdministrator(txtUserName->text(), txtPassword->text());
    // On failure the dialog closes by reject, so result() stays empty and the caller does not log
    // anyone in.
    if (!c.done()) {
        prompt().message(c.text);
        reject();
        return;
    }
    // The name is stored in the result with surrounding spaces trimmed.
    m_result = Result{txtUserName->text().trimmed()};
    accept();
}

} // namespace th
