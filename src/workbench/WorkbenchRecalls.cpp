// The workbench's recalls, reminders and contacts.

#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "recalls/Recalls.h"
#include "recalls/frmAddContacts.h"
#include "recalls/frmContacts.h"
#include "recalls/frmHandleTask.h"
#include "recalls/frmSetRecall.h"
#include "recalls/frmViewRecall.h"
#include "workbench/TALLYHAWK.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace th {

namespace {

// The reminder's tick is never entered again while an earlier tick still
// runs (its reminder, the set-recall dialog of Reschedule, the snooze
// messages), nor while the recalls of the day are being replaced: such
// ticks are skipped. The program has one workbench.
bool g_tickBusy = false;

class TickGuard {
public:
    TickGuard() : m_was(g_tickBusy) { g_tickBusy = true; }
    ~TickGuard() { g_tickBusy = m_was; }
    TickGuard(const TickGuard&) = delete;
    TickGuard& operator=(const TickGuard&) = delete;

private:
    bool m_was;
};

// The account field's text as a whole number, or null when it is none.
QVariant accountNumber(const QString& text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

} // namespace

// ---------------------------------------------------------------- setting a recall

void TALLYHAWK::ShowRecall() {
    Exchange& x = m_session->exchange;
    x.status.clear();
    {
        frmSetRecall dlg(x, accountText(), this);
        dlg.exec();
    }
    if (x.status != u"recall")
        return;
    SaveRecallData(); // reloads the recalls of the day once the recall is stored
}

bool TALLYHAWK::RecallExists(const QDate& day, const QTime& time, const QString& collector,
                             qlonglong account) {
    return recalls::exists(*m_session->connection, {day, time, collector, account});
}

void TALLYHAWK::SaveRecallData() {
    const Exchange& x = m_session->exchange;
    const QVariant account = accountNumber(accountText());
    if (account.isNull() || !m_session->connection) {
        prompt().message(QStringLiteral("There is no account to set a recall for."));
        return;
    }
    const recalls::RecallSlot slot{format::parseDate(x.value[0]), format::parseTime(x.value[1]),
                                   m_session->userName, account.toLongLong()};
    try {
        if (RecallExists(slot.day, slot.time, slot.collector, slot.account)) {
            prompt().message(QStringLiteral("You have already the same recall set up!"), QString(),
                             Prompt::Icon::Information);
            return;
        }
        recalls::insert(*m_session->connection, slot);
    } catch (const DbError& e) {
        prompt().message(e.message());
        return;
    }
    prompt().message(QStringLiteral("Recall set for account ") + accountText() +
                     QStringLiteral(" by Collector ") + m_session->userName.toUpper() +
                     QStringLiteral(" on ") + format::dayText(slot.day) + QStringLiteral(" at ") +
                     x.value[1]);
    LoadRecallData();
}

void TALLYHAWK::LoadRecallData() {
    {
        TickGuard guard; // no reminder from the list that is being replaced
        QCoreApplication::processEvents();
    }
    if (!m_session->connection)
        return;
    try {
        auto rs = std::make_unique<Recordset>(
            *m_session->connection,
            recalls::recallsOfDay(accountNumber(accountText()), clock().today()),
            LockType::Optimistic);
        m_recalls = std::move(rs);
    } catch (const DbError& e) {
        prompt().message(e.message()); // the recalls loaded before stay
        return;
    }
    StatusBar1[3]->setText(recalls::panelText(m_recalls->recordCount()));
}

// ---------------------------------------------------------------- the reminder

void TALLYHAWK::Timer1_Timer() {
    if (g_tickBusy)
        return;
    Recordset* rs = m_recalls.get();
    if (!rs || rs->recordCount() == 0)
        return;
    const int due = recalls::dueRecall(*rs, clock().now().time());
    if (due < 0)
        return;
    TickGuard guard;

    Exchange& x = m_session->exchange;
    x.status.clear();
    {
        frmHandleTask task(x, this);
        task.lblTask->setText(
            QStringLiteral("Call Account ") +
            format::display(rs->valueAt(due, rs->fieldIndex(QStringLiteral("Account")))));
        task.exec();
    }
    if (m_recalls.get() != rs)
        return; // the recalls were loaded again meanwhile: the row is not ours to change
    const QString choice = x.status;
    if (choice != u"&Dismiss" && choice != u"&Snooze" && choice != u"&Reschedule")
        return; // the close box: the reminder comes back while its minute lasts

    try {
        rs->setAbsolutePosition(due + 1);
        if (choice == u"&Reschedule") {
            rs->deleteCurrent();
        } else if (choice == u"&Dismiss") {
            rs->setValue(QStringLiteral("Status"), recalls::Done);
            rs->update();
        } else {
            const recalls::Snooze s =
                recalls::snooze(rs->value(QStringLiteral("RecallDate")).toDate(),
                                recalls::timeOf(rs->value(QStringLiteral("RecallTime"))));
            prompt().message(s.report);
            prompt().message(s.newText);
            rs->setValue(QStringLiteral("RecallTime"), s.time);
            if (s.day != rs->value(QStringLiteral("RecallDate")).toDate())
                rs->setValue(QStringLiteral("RecallDate"), s.day);
            rs->update();
        }
    } catch (const DbError& e) {
        if (rs->editMode() != Recordset::EditMode::None)
            rs->cancelUpdate();
        prompt().message(e.message());
        return;
    }
    StatusBar1[3]->setText(recalls::panelText(rs->recordCount()));
    if (choice == u"&Reschedule")
        ShowRecall();
}

// ---------------------------------------------------------------- recall list

void TALLYHAWK::cmdEditRecalls_Click() {
    if (!m_session->connection)
        return;
    {
        frmViewRecall list(m_session->DBConnection, *m_session->connection, accountText(), this);
        list.exec();
    }
    // recalls may have been deleted or moved there: the reminder watches what is stored
    LoadRecallData();
}

// ---------------------------------------------------------------- contacts

void TALLYHAWK::cmdContact_Click() {
    QString tag;
    {
        frmContacts list(m_session->DBConnection, accountText(), this);
        list.exec();
        tag = list.Tag();
    }
    if (tag == u"Add Contact")
        mnuAddContact_Click();
}

void TALLYHAWK::mnuAddContact_Click() {
    frmAddContacts entry(m_session->DBConnection, accountText(), this);
    entry.exec();
}

} // namespace th
