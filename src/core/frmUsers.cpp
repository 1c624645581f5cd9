/*
 * Lists the users from Passwords in a read-only, single-row-selection table and sends Add, Set
 * Password and Remove through Passwords, calling fill again after each change. editUser runs a
 * modal sub-dialog whose OK handler checks the name, duplicates, the repeated password and its
 * strength before it accepts. Nothing is stored until exec returns Accepted. After that, a refused
 * change shows Passwords' message and refills the grid, while a store that failed shows the
 * message and emits storeFailed. An empty name means a new user; a given name is fixed and only
 * its password and role change.
 */
#include "core/frmUsers.h"
#include "core/Passwords.h"
#include "core/Roles.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace th {

frmUsers::frmUsers(Passwords& passwords, QWidget* parent)
    : QDialog(parent), m_passwords(passwords) {
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(QStringLiteral("Users"));
    // The table has no rows and two columns; column 0 holds the user name that selected() reads.
    grdUsers = new QTableWidget(0, 2);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    grdUsers->setHorizontalHeaderLabels({QStringLiteral("User"), QStringLiteral("Role")});
    grdUsers->horizontalHeader()->setStretchLastSection(true);
    grdUsers->setColumnWidth(0, 200);
    grdUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUsers->verticalHeader()->hide();
    grdUsers->setMinimumSize(380, 220);

    auto* add = new QPushButton(QStringLiteral("&Add User..."));
    add->setObjectName(QStringLiteral("cmdAdd"));
    auto* set = new QPushButton(QStringLiteral("Set &Password..."));
    set->setObjectName(QStringLiteral("cmdSetPassword"));
    auto* remove = new QPushButton(QStringLiteral("&Remove"));
    remove->setObjectName(QStringLiteral("cmdRemove"));
    auto* back = new QPushButton(QStringLiteral("&Back"));
    back->setObjectName(QStringLiteral("cmdBack"));
    // selected() returns an empty string when no row is current or the name cell is missing, and
    // every button that needs a user does nothing in that case.
    auto selected = [this] {
        const int r = grdUsers->currentRow();
        return r >= 0 && grdUsers->item(r, 0) ? grdUsers->item(r, 0)->text() : QString();
    };
    // An empty name puts editUser in add mode.
    connect(add, &QPushButton::clicked, this, [this] { editUser({}); });
    connect(set, &QPushButton::clicked, this, [this, selected] {
        if (!selected().isEmpty())
            editUser(selected());
    });
    connect(remove, &QPushButton::clicked, this, [this, selected] {
        const QString name = selected();
        if (name.isEmpty() ||
            !prompt().question(QStringLiteral("Remove the user %1?").arg(name), windowTitle()))
            return;
        // The grid is refilled whether the removal was done or refused, so it always matches
        // Passwords.
        if (const PasswordChange c = m_passwords.removeUser(name); !c.done())
            prompt().message(c.text, windowTitle());
        fill();
    });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(set);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(back);
    auto* l = new QHBoxLayout(this);
    l->addWidget(grdUsers, 1);
    l->addLayout(buttons);
    fill();
}

void frmUsers::fill() {
    // The rows are cleared first, so each call rebuilds the grid in the order users() gives them.
    grdUsers->setRowCount(0);
    for (const UserEntry& u : m_passwords.users()) {
        const int r = grdUsers->rowCount();
        grdUsers->insertRow(r);
        grdUsers->setItem(r, 0, new QTableWidgetItem(u.name));
        grdUsers->setItem(r, 1, new QTableWidgetItem(u.role));
    }
}

void frmUsers::editUser(const QString& name) {
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("frmUserEdit"));
    dlg.setWindowTitle(name.isEmpty() ? QStringLiteral("Add User")
                                      : QStringLiteral("Set Password"));
    auto* txtName = new QLineEdit(name);
    txtName->setObjectName(QStringLiteral("txtUserName"));
    // When a user is edited, the name cannot change; only an added user's name is typed.
    txtName->setReadOnly(!name.isEmpty());
    txtName->setMaxLength(255);
    auto* cboRole = new QComboBox;
    cboRole->setObjectName(QStringLiteral("cboRole"));
    cboRole->addItems(roles::all());
    // The role is preset only for a user who exists. In add mode find gets the empty name, and the
    // combo keeps its first role.
    if (const UserEntry* u = m_passwords.find(name))
        cboRole->setCurrentText(u->role);
    auto* txtPassword = new QLineEdit;
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    auto* txtConfirm = new QLineEdit;
    txtConfirm->setObjectName(QStringLiteral("txtConfirm"));
    txtConfirm->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&User Name:"), txtName);
    form->addRow(QStringLiteral("&Role:"), cboRole);
    txtPassword->setPlaceholderText(
        QStringLiteral("at least %1 characters").arg(Passwords::minimumPasswordLength));
    form->addRow(QStringLiteral("&Password:"), txtPassword);
    form->addRow(QStringLiteral("&Confirm Password:"), txtConfirm);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // The handler uses locals by reference; they live until dlg.exec returns, since the sub-dialog
    // is modal. Every failed check returns without accept, so the dialog stays open for another
    // try.
    connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        if (!Passwords::validName(txtName->text())) {
            prompt().message(QStringLiteral("Enter a user name."), dlg.windowTitle());
            return;
        }
        // Only an added user is checked against the existing names; in edit mode the fixed name is
        // meant to exist.
        if (name.isEmpty() && m_passwords.find(txtName->text())) {
            prompt().message(
                QStringLiteral("The user %1 exists already.").arg(txtName->text().trimmed()),
                dlg.windowTitle());
            return;
        }
        if (txtPassword->text().isEmpty() || txtPassword->text() != txtConfirm->text()) {
            prompt().message(QStringLiteral("The two passwords are not the same, or empty. Type "
                                            "the password twice."),
                             dlg.windowTitle());
            return;
        }
        // passwordProblem returns an empty string for an acceptable password; otherwise its text
        // is shown and the password is selected for retyping.
        if (const QString refused = Passwords::passwordProblem(txtPassword->text());
            !refused.isEmpty()) {
            prompt().message(refused, dlg.windowTitle());
            txtPassword->setFocus();
            txtPassword->selectAll();
            return;
        }
        dlg.accept();
    });
    auto* l = new QVBoxLayout(&dlg);
    l->addLayout(form);
    l->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // a refusal leaves everything as it was; a password that cannot be
    // stored ends the program
    auto stored = [this](const PasswordChange& c) {
        if (c.failed()) {
            prompt().message(c.text);
            emit storeFailed();
            return false;
        }
        if (!c.done()) {
            prompt().message(c.text, windowTitle());
            fill();
            return false;
        }
        return true;
    };
    if (name.isEmpty()) {
        // A new user gets name, role and password in one addUser call, and the grid is refilled
        // only when it was stored.
        if (stored(
                m_passwords.addUser(txtName->text(), cboRole->currentText(), txtPassword->text())))
            fill();
        return;
    }
    // the role changes only when another one was picked, and first, so that
    // a refused role leaves the password too
    const UserEntry* u = m_passwords.find(name);
    QString roleChanged;
    if (u && u->role != cboRole->currentText()) {
        const PasswordChange c = m_passwords.changeRole(name, cboRole->currentText());
        if (!stored(c))
            return;
        // The role message is kept and shown only after the password is also stored and the grid
        // refilled.
        roleChanged = c.text;
    }
    if (!stored(m_passwords.setPassword(name, txtPassword->text())))
        return;
    fill();
    if (!roleChanged.isEmpty())
        prompt().message(roleChanged, windowTitle());
}

} // namespace th
