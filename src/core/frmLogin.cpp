/*
 * The log-on dialog. It prefills the operating-system user's name and checks the typed pair
 * against Passwords. On success the result holds the stored spelling of the name and the role. The
 * "Set Database" button opens the database-location dialog over its own short-lived Session for
 * the work directory, then returns the focus to the password.
 */
#include "core/frmLogin.h"
#include "core/Passwords.h"
#include "core/Session.h"
#include "core/frmSetDatabase.h"
#include "platform/ui/Prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

namespace th {

QString frmLogin::systemUserName() {
    // getpwuid may return null, for example for a user id with no entry; the name is then empty.
    const passwd* pw = getpwuid(getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name).left(255) : QString();
}

frmLogin::frmLogin(const Passwords& passwords, const QString& workDir, QWidget* parent)
    : QDialog(parent), m_passwords(passwords), m_workDir(workDir) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    txtUserName = new QLineEdit(systemUserName());
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(255);
    txtPassword = new QLineEdit;
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtUserName->setMinimumWidth(240);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&User Name:"), txtUserName);
    form->addRow(QStringLiteral("&Password:"), txtPassword);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* setDb = new QPushButton(QStringLiteral("&Set Database"));
    setDb->setObjectName(QStringLiteral("cmdSetDatabase"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    buttons->addButton(setDb, QDialogButtonBox::ActionRole);
    connect(ok, &QPushButton::clicked, this, &frmLogin::cmdOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter logs in wherever the focus is, never reopens "Set Database"
    cancel->setAutoDefault(false);
    setDb->setAutoDefault(false);
    connect(setDb, &QPushButton::clicked, this, [this] {
        {
            // The Session lives only inside this block, so it is destroyed right after the dialog
            // closes and before the focus moves back.
            Session s(m_workDir);
            frmSetDatabase dlg(s, this);
            dlg.exec();
        }
        txtPassword->setFocus();
    });

    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(buttons);
    // The focus starts in the password field because the name is usually already filled in.
    txtPassword->setFocus();
}

void frmLogin::cmdOK() {
    // check gives a role only when the name and password match; no role means the log-on is
    // refused.
    const auto role = m_passwords.check(txtUserName->text(), txtPassword->text());
    if (!role) {
        prompt().message(QStringLiteral("Invalid Password, try again!"), QStringLiteral("Login"));
        txtPassword->setFocus();
        // The wrong password is selected so that the next keystrokes replace it.
        txtPassword->selectAll();
        return;
    }
    const UserEntry* u = m_passwords.find(txtUserName->text());
    // The name comes from the stored entry when find returns one; otherwise the typed name,
    // trimmed, is used.
    m_result = Result{u ? u->name : txtUserName->text().trimmed(), *role};
    accept();
}

} // namespace th
