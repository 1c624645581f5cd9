// The workbench's field edits, cash restriction, accounts and collectors.

#include "admin/AccountAdmin.h"
#include "admin/frmAddAccount.h"
#include "admin/frmAddCollector.h"
#include "admin/frmAssignCollector.h"
#include "admin/frmEditCollector.h"
#include "core/Roles.h"
#include "platform/Prompt.h"
#include "workbench/AccountLists.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchLists.h"
#include "workbench/frmCashRestrict.h"
#include "workbench/frmEditAccount.h"
#include "workbench/frmEditFields.h"
#include "workbench/frmEditPhone.h"
#include "workbench/frmEditStatus.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace th {

namespace {

const QString Restricted = QStringLiteral("Cash Restricted");

// The workbench fields each "&Edit Fields" item changes, in the order its
// window shows them.
const std::vector<int>& itemFields(int item) {
    static const std::vector<int> fields[] = {
        {9, 8},          // Contact, Email
        {10},            // Collector
        {12, 13},        // Phone, Fax
        {2, 3, 4, 5, 6}, // ADDRESS1, ADDRESS2, CITY, STATE, ZIP
        {14},            // Status
    };
    return fields[item];
}

// A field edit changes a field only when the field's role list admits the
// current role; the administrator may change every field.
bool mayChange(const QLineEdit* field, const QString& role) {
    return roles::mayEdit(field->property("Tag").toString(), role);
}

// Writes what was typed on the current account before the list is read
// again; a failure is shown and the typing dropped.
void writePending(Recordset& rs) {
    if (rs.editMode() == Recordset::EditMode::None)
        return;
    try {
        rs.update();
    } catch (const DbError& e) {
        prompt().message(e.message());
        if (rs.editMode() != Recordset::EditMode::None)
            rs.cancelUpdate();
    }
}

// The list read again, on the given account when the list holds it,
// otherwise on its last (or first) row.
void showAccount(Recordset& rs, qlonglong account, bool orLast) {
    rs.requery();
    if (rs.isEmpty())
        return;
    try {
        rs.setBookmark(QVariant(account));
    } catch (const DbError&) {
        orLast ? rs.moveLast() : rs.moveFirst();
    }
}

} // namespace

// ---------------------------------------------------------------- field edits

void TALLYHAWK::sbmEditFields_Click(int index) {
    if (index < 0 || index > 4 || !m_rs || !m_rs->hasCurrent() || !m_session->connection ||
        refusedWhileEditing())
        return;
    Exchange& x = m_session->exchange;
    const QString role = m_session->currentRole;
    const std::vector<int>& fields = itemFields(index);
    std::vector<bool> open;
    bool any = false;
    for (int f : fields) {
        open.push_back(mayChange(txtFields[f], role));
        any = any || open.back();
    }
    if (!any) {
        prompt().message(QStringLiteral("This command is not available to the role %1.").arg(role),
                         windowTitle(), Prompt::Icon::Information);
        return;
    }

    x.value[0].clear();
    QStringList values;
    switch (index) {
    case 0:
    case 3: {
        frmEditFields w(x, this);
        if (index == 0)
            w.showContact(txtFields[9]->text(), txtFields[8]->text());
        else
            w.showAddress(txtFields[2]->text(), txtFields[3]->text(), txtFields[4]->text(),
                          txtFields[5]->text(), txtFields[6]->text());
        for (size_t i = 0; i < fields.size(); ++i)
            w.txtFields[i]->setEnabled(open[i]);
        w.exec();
        for (size_t i = 0; i < fields.size(); ++i)
            values << w.txtFields[i]->text();
        break;
    }
    case 1: {
        // stays loaded while only hidden: the next opening shows the choice as left
        auto* w = findChild<frmEditCollector*>();
        if (!w)
            w = new frmEditCollector(*m_session->connection, x, txtFields[10]->text(), this);
        else
            w->showCollectorOf(txtFields[10]->text()); // never another account's choice
        w->exec();
        values << w->cboCollectors->currentText();
        if (x.value[0] == u"Cancel")
            delete w;
        break;
    }
    case 2: {
        frmEditPhone w(x, txtFields[12]->text(), txtFields[13]->text(), this);
        w.mskPhone->setEnabled(open[0]);
        w.mskFax->setEnabled(open[1]);
        w.exec();
        values << w.phone() << w.fax();
        break;
    }
    case 4: {
        auto* w = findChild<frmEditStatus*>();
        if (!w)
            w = new frmEditStatus(x, txtFields[14]->text(), this);
        else
            w->showStatus(txtFields[14]->text()); // never another account's choice
        w->exec();
        values << w->cboStatus->currentText();
        if (x.value[0] == u"Cancel")
            delete w;
        break;
    }
    }
    if (x.value[0] == u"Cancel")
        return;
    if (index == 1 && values[0].isEmpty())
        return; // no collector to choose from: the account keeps its own

    for (size_t i = 0; i < fields.size(); ++i)
        if (open[i])
            txtFields[fields[i]]->setText(values[int(i)]);
    // moving one row forward and back writes the row and returns to it; on
    // the last row the forward move leaves the list and the backward move
    // returns to the last row
    QCoreApplication::processEvents();
    try {
        m_rs->moveNext();
        m_rs->movePrevious();
    } catch (const DbError& e) {
        // the workbench shows what the list holds; only a change by another
        // workstation or a lost server is worth a word. After a lost server
        // the change stays pending and the next move writes it.
        const bool lost = e.kind() == DbError::Kind::ConnectionLost;
        if (lost || e.kind() == DbError::Kind::Conflict)
            prompt().message(e.message());
        if (!lost && m_rs->editMode() != Recordset::EditMode::None)
            m_rs->cancelUpdate();
        m_binder->refresh();
    }
}

// ---------------------------------------------------------------- restriction

void TALLYHAWK::cmdRestrict_Click() {
    if (!m_rs || !m_rs->hasCurrent() || refusedWhileEditing())
        return;
    Exchange& x = m_session->exchange;
    x.clear();
    try {
        const bool restricted = m_rs->value(QStringLiteral("WatchStatus")).toString() == Restricted;
        QString reason = QStringLiteral(" ");
        if (!restricted) {
            frmCashRestrict why(x, this);
            why.exec();
            if (x.status != u"add note")
                return; // cancelled: the account stays as it was
            if (!x.value[0].isEmpty())
                reason = x.value[0];
        }
        m_rs->setValue(QStringLiteral("WatchStatus"),
                       restricted ? QStringLiteral(" ") : Restricted);
        m_rs->setValue(QStringLiteral("WatchReason"), reason);
        m_rs->update(); // the restriction label recolours itself
    } catch (const DbError& e) {
        prompt().message(e.message());
        if (m_rs->editMode() != Recordset::EditMode::None)
            m_rs->cancelUpdate();
        m_binder->refresh();
    }
}

// ---------------------------------------------------------------- accounts

void TALLYHAWK::mnuAddAccount_Click() {
    if (!m_rs || !m_session->connection || refusedWhileEditing())
        return;
    // kept while only hidden ("&Cancel"), so that what was typed stays
    auto* w = findChild<frmAddAccount*>();
    if (w)
        w->setConnection(*m_session->connection);
    else
        w = new frmAddAccount(*m_session->connection, this);
    if (w->exec() != QDialog::Accepted)
        return; // the workbench stays on its account
    writePending(*m_rs);
    try {
        showAccount(*m_rs, w->addedAccount(), true);
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
    LoadAllData();
}

void TALLYHAWK::mnuEditAccount_Click() {
    if (!m_rs || !m_rs->hasCurrent() || refusedWhileEditing())
        return;
    Exchange& x = m_session->exchange;
    x.clear();
    const QString before = accountText().trimmed();
    frmEditAccount w(
        x, [this](const QStringList& fields) { return Update_Record(fields); }, this);
    for (int i = 0; i < frmEditAccount::FieldCount; ++i)
        if (w.txtFields[i])
            w.txtFields[i]->setText(txtFields[i]->text());
    w.exec();
    if (x.value[0] == u"Cancel")
        return;
    // a new account number is a new key: find the account under it
    const std::optional<qlonglong> after = admin::wholeNumber(w.txtFields[0]->text());
    if (after && QString::number(*after) != before) {
        try {
            showAccount(*m_rs, *after, false);
        } catch (const DbError& e) {
            prompt().message(e.message());
        }
    }
    LoadAllData();
}

void TALLYHAWK::mnuDeleteAccount_Click() {
    if (!m_rs || !m_rs->hasCurrent() || refusedWhileEditing())
        return;
    if (!prompt().question(QStringLiteral("Delete this account?"), QString(),
                           Prompt::Buttons::OkCancel))
        return;
    try {
        // only the account row: its notes, recalls and contacts stay
        m_rs->deleteCurrent();
        if (!m_rs->isEmpty())
            m_rs->moveFirst();
        LoadAllData();
        prompt().message(QStringLiteral("Deleted"));
    } catch (const DbError& e) {
        prompt().message(e.message());
        // back to every account, as the filter "ALL" does
        Exchange& x = m_session->exchange;
        x.status = lists::KeyFilter;
        x.value[0] = lists::All;
        WorkbenchLists(*this).SetFilter(lists::All);
        LoadAllData();
    }
}

// ---------------------------------------------------------------- collectors

void TALLYHAWK::mnuAddCollector_Click() {
    if (!m_session->connection)
        return;
    frmAddCollector w(*m_session->connection, this);
    w.exec();
}

void TALLYHAWK::mnuAssignAccounts_Click() {
    if (!m_rs || !m_session->connection || refusedWhileEditing())
        return;
    Exchange& x = m_session->exchange;
    x.clear();
    {
        frmAssignCollector w(*m_session->connection, x, this);
        w.lblAccount->setText(accountText());
        w.exec();
    }
    if (x.status != u"assign collector")
        return;
    const std::optional<qlonglong> account = admin::wholeNumber(x.value[1]);
    if (!account)
        return;
    writePending(*m_rs);
    try {
        admin::assignCollector(*m_session->connection, x.value[0], *account);
        showAccount(*m_rs, *account, false);
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
    LoadAllData();
}

} // namespace th
