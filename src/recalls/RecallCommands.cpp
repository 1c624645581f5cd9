#include "recalls/RecallCommands.h"
#include "core/Commands.h"
#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"
#include "recalls/RecallIds.h"
#include "recalls/RecallService.h"
#include "recalls/Recalls.h"
#include "recalls/frmAddContacts.h"
#include "recalls/frmContacts.h"
#include "recalls/frmHandleTask.h"
#include "recalls/frmSetRecall.h"
#include "recalls/frmViewRecall.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QTimer>

namespace th {

namespace {

// No reminder while one is answered (its window, the snooze messages, the
// set-recall window of "&Reschedule").
class ReminderHold {
public:
    explicit ReminderHold(RecallService& c) : m_c(c), m_was(c.reminderBusy()) {
        m_c.setReminderBusy(true);
    }
    ~ReminderHold() { m_c.setReminderBusy(m_was); }
    ReminderHold(const ReminderHold&) = delete;
    ReminderHold& operator=(const ReminderHold&) = delete;

private:
    RecallService& m_c;
    bool m_was;
};

void setRecall(Workspace& ws) {
    std::optional<frmSetRecall::Result> answer;
    {
        frmSetRecall dlg(ws.core.accountText(), ws.window);
        dlg.exec();
        answer = dlg.result();
    }
    if (answer)
        ws.recalls->SaveRecallData(answer->day, answer->time);
}

void editRecalls(Workspace& ws) {
    {
        frmViewRecall list(ws.session.DBConnection, *ws.session.connection, ws.core.accountText(),
                           ws.window);
        list.exec();
    }
    // recalls may have been deleted or moved there: the reminder watches what is stored
    ws.recalls->LoadRecallData();
}

void addContact(Workspace& ws) {
    frmAddContacts entry(ws.session.DBConnection, ws.core.accountText(), ws.window);
    entry.exec();
}

void openContacts(Workspace& ws) {
    bool addNext = false;
    {
        frmContacts list(ws.session.DBConnection, ws.core.accountText(), ws.window);
        list.exec();
        addNext = list.result().addContact;
    }
    if (addNext)
        addContact(ws);
}

// "&Reschedule": the set-recall window for the recall's account; the recall
// is replaced only when a new one is set there, and keeps its task. Cancel
// leaves it as it was (it reminds again while its minute lasts).
void rescheduleRecall(Workspace& ws, Recordset& today, int due) {
    const QVariant account = today.valueAt(due, today.fieldIndex(QStringLiteral("Account")));
    std::optional<frmSetRecall::Result> answer;
    {
        frmSetRecall dlg(format::display(account), ws.window);
        dlg.exec();
        answer = dlg.result();
    }
    if (!answer || ws.recalls->recalls() != &today)
        return;
    const QString timeText = answer->time;
    const recalls::RecallSlot slot{answer->day, format::parseTime(timeText), ws.session.userName,
                                   account.toLongLong()};
    try {
        if (!recalls::reschedule(today, due, slot)) {
            prompt().message(recalls::AlreadySet, QString(), Prompt::Icon::Information);
            return;
        }
    } catch (const DbError& e) {
        prompt().message(e.message());
        ws.recalls->LoadRecallData(); // what is stored now
        return;
    }
    prompt().message(recalls::setMessage(format::display(account), slot, timeText));
    ws.recalls->LoadRecallData();
}

} // namespace

namespace recalls {

void reminderTick(Workspace& ws) {
    RecallService& today = *ws.recalls;
    const int due = today.dueRecall();
    if (due < 0)
        return;
    const ReminderHold hold(today);
    Recordset* rs = today.recalls();
    std::optional<frmHandleTask::Result> answer;
    {
        frmHandleTask task(
            QStringLiteral("Call Account ") +
                format::display(rs->valueAt(due, rs->fieldIndex(QStringLiteral("Account")))),
            ws.window);
        task.exec();
        answer = task.result();
    }
    if (today.recalls() != rs)
        return; // the recalls were loaded again meanwhile: the row is not ours to change
    const QString choice = answer ? answer->choice : QString();
    if (choice != keywords::Dismiss && choice != keywords::Snooze && choice != keywords::Reschedule)
        return; // the close box: the reminder comes back while its minute lasts
    if (choice == keywords::Reschedule)
        rescheduleRecall(ws, *rs, due);
    else
        today.answerReminder(due, choice);
}

} // namespace recalls

void registerRecallCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const auto run = [&ws](void (*f)(Workspace&)) { return [&ws, f] { f(ws); }; };
    const QString everyone;
    namespace cmd = recalls::cmd;
    r.addButton(cmd::SetRecall, groups::ButtonsRecalls, QStringLiteral("Recall"), everyone,
                needs::Nothing, run(&setRecall));
    r.addButton(cmd::EditRecalls, groups::ButtonsRecalls, QStringLiteral("Edit Recalls"), everyone,
                needs::Connection, run(&editRecalls));
    r.addButton(cmd::Contacts, groups::ButtonsContacts, QStringLiteral("Contact"), everyone,
                needs::Nothing, run(&openContacts));
    r.addItem(cmd::AddContact, groups::CollectorContacts, QStringLiteral("&Add Contact"), everyone,
              needs::Nothing, run(&addContact));
    QObject::connect(ws.timer, &QTimer::timeout, ws.timer, [&ws] { recalls::reminderTick(ws); });
}

} // namespace th
