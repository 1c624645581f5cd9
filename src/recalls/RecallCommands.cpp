#include "recalls/RecallCommands.h"
#include "core/Commands.h"
#include "platform/Format.h"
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
    explicit ReminderHold(WorkbenchCore& c) : m_c(c), m_was(c.reminderBusy()) {
        m_c.setReminderBusy(true);
    }
    ~ReminderHold() { m_c.setReminderBusy(m_was); }
    ReminderHold(const ReminderHold&) = delete;
    ReminderHold& operator=(const ReminderHold&) = delete;

private:
    WorkbenchCore& m_c;
    bool m_was;
};

void setRecall(Workspace& ws) {
    DialogResult answer;
    {
        frmSetRecall dlg(ws.core.accountText(), ws.window);
        dlg.exec();
        answer = dlg.answer();
    }
    if (answer.is(keywords::Recall))
        ws.core.SaveRecallData(QDate::fromString(answer.value(0), Qt::ISODate), answer.value(1));
}

void editRecalls(Workspace& ws) {
    if (!ws.session.connection)
        return;
    {
        frmViewRecall list(ws.session.DBConnection, *ws.session.connection, ws.core.accountText(),
                           ws.window);
        list.exec();
    }
    // recalls may have been deleted or moved there: the reminder watches what is stored
    ws.core.LoadRecallData();
}

void addContact(Workspace& ws) {
    frmAddContacts entry(ws.session.DBConnection, ws.core.accountText(), ws.window);
    entry.exec();
}

void contacts(Workspace& ws) {
    DialogResult answer;
    {
        frmContacts list(ws.session.DBConnection, ws.core.accountText(), ws.window);
        list.exec();
        answer = list.answer();
    }
    if (answer.is(keywords::AddContact))
        addContact(ws);
}

} // namespace

namespace recalls {

void reminderTick(Workspace& ws) {
    WorkbenchCore& core = ws.core;
    const int due = core.dueRecall();
    if (due < 0)
        return;
    const ReminderHold hold(core);
    Recordset* rs = core.recalls();
    DialogResult answer;
    {
        frmHandleTask task(
            QStringLiteral("Call Account ") +
                format::display(rs->valueAt(due, rs->fieldIndex(QStringLiteral("Account")))),
            ws.window);
        task.exec();
        answer = task.answer();
    }
    if (core.recalls() != rs)
        return; // the recalls were loaded again meanwhile: the row is not ours to change
    const QString choice = answer.keyword;
    if (choice != keywords::Dismiss && choice != keywords::Snooze && choice != keywords::Reschedule)
        return; // the close box: the reminder comes back while its minute lasts
    if (core.answerReminder(due, choice) && choice == keywords::Reschedule)
        setRecall(ws);
}

} // namespace recalls

void registerRecallCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const auto run = [&ws](void (*f)(Workspace&)) { return [&ws, f] { f(ws); }; };
    r.addButton(QStringLiteral("cmdRecall"), QString(), QStringLiteral("Recall"), QString(),
                run(&setRecall));
    r.addButton(QStringLiteral("cmdEditRecalls"), QString(), QStringLiteral("Edit Recalls"),
                QString(), run(&editRecalls));
    r.addButton(QStringLiteral("cmdContact"), QString(), QStringLiteral("Contact"), QString(),
                run(&contacts));
    r.addItem(QStringLiteral("mnuAddContact"), QString(), QStringLiteral("&Add Contact"), QString(),
              run(&addContact));
    QObject::connect(ws.timer, &QTimer::timeout, ws.timer, [&ws] { recalls::reminderTick(ws); });
}

} // namespace th
