/*
 * Asks for the mail password of a given server and user, both shown as plain labels that cannot be
 * edited. OK stores the user passed in, never anything typed, together with the password field's
 * text, then accepts; Cancel and reject leave the result empty.
 */
#include "messaging/frmMailLogOn.h"
#include "platform/ui/Ui.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmMailLogOn::frmMailLogOn(const QString& host, const QString& user, QWidget* parent)
    : QDialog(parent), m_user(user) {
    setObjectName(QStringLiteral("frmMailLogOn"));
    setWindowTitle(QStringLiteral("Mail Log On"));
    auto* lblServer = new QLabel(host);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    auto* lblUser = new QLabel(user);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    txtPassword = new QLineEdit;
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMinimumWidth(240);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Server:"), lblServer);
    form->addRow(QStringLiteral("User:"), lblUser);
    form->addRow(ui::buddyLabel(QStringLiteral("&Password:"), txtPassword), txtPassword);

    QPushButton* ok = ui::button(QStringLiteral("cmdOK"), QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = ui::button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, [this] {
        // The password is taken as typed, so an empty field still gives a result with an empty
        // password.
        m_result = Result{m_user, txtPassword->text()};
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(ui::buttonRow({ok, cancel}));
    // Focus starts in the password box, so typing and pressing Enter (OK is the default) finishes
    // the dialog.
    txtPassword->setFocus();
}

} // namespace th
