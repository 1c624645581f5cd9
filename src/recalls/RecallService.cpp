/*
 * Holds today's recalls of the workbench core's current account in one recordset and keeps that
 * recordset current. The core's accountLoading signal rereads it, and a stored recall or an
 * answered reminder emits changed so the panel can be redrawn. SaveRecallData tests for a recall
 * and inserts it under a table lock, then rereads. The reminder asks dueRecall for a position and
 * passes it back to answerReminder. While m_tickBusy is set, dueRecall reports nothing.
 */
#include "recalls/RecallService.h"
#include "core/Keywords.h"
#include "platform/db/Dialect.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"
#include "recalls/Recalls.h"
#include "workbench/WorkbenchCore.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

namespace th {

RecallService::RecallService(WorkbenchCore& core, QObject* parent) : QObject(parent), m_core(core) {
    // before the core reads the notes and the risk panel of the account
    connect(&core, &WorkbenchCore::accountLoading, this, &RecallService::LoadRecallData);
}

RecallService::~RecallService() = default;

void RecallService::LoadRecallData() {
    {
        // no reminder from the list that is being replaced
        const QScopedValueRollback<bool> guard(m_tickBusy, true);
        QCoreApplication::processEvents();
    }
    const std::optional<qlonglong> acc = m_core.account();
    Connection* c = m_core.session().connection.get();
    if (!c) {
        m_recalls.reset(); // no other account's recalls are watched
        emit changed();
        return;
    }
    try {
        m_recalls = std::make_unique<Recordset>(
            *c, recalls::recallsOfDay(acc ? QVariant(*acc) : QVariant(), clock().today()),
            LockType::Optimistic);
    } catch (const DbError& e) {
        // an account's recalls never stand for another's
        if (m_recalls && m_recallsOf != acc)
            m_recalls.reset();
        prompt().message(e.message());
        emit changed();
        return;
    }
    m_recallsOf = acc;
    emit changed();
}

QString RecallService::recallPanel() const {
    // a dismissed recall of the day reminds no more, so it is not counted
    return recalls::panelText(m_recalls ? recalls::stillToRemind(*m_recalls) : 0);
}

void RecallService::SaveRecallData(const QDate& day, const QString& timeText) {
    const std::optional<qlonglong> acc = m_core.account();
    Connection* c = m_core.session().connection.get();
    if (!acc || !c) {
        prompt().message(QStringLiteral("There is no account to set a recall for."));
        return;
    }
    const recalls::RecallSlot slot{day, format::parseTime(timeText), m_core.session().userName,
                                   *acc};
    try {
        // the test and the insert are one step: two workstations setting the
        // same recall at once set it once
        bool already = false;
        {
            Transaction t(*c);
            // An empty statement means the dialect has no lock to take; otherwise the lock runs
            // inside the transaction, ahead of the test.
            if (const QString lock = c->dialect().lockForInsert(QStringLiteral("Recall"));
                !lock.isEmpty())
                c->exec(lock);
            already = recalls::exists(*c, slot);
            // When the recall exists, the transaction is left without a commit and the user is
            // told instead.
            if (!already) {
                recalls::insert(*c, slot);
                t.commit();
            }
        }
        if (already) {
            prompt().message(recalls::AlreadySet, QString(), Prompt::Icon::Information);
            return;
        }
    } catch (const DbError& e) {
        prompt().message(e.message());
        return;
    }
    prompt().message(recalls::setMessage(m_core.accountText(), slot, timeText));
    // Rereads so the new recall is watched by the reminder and counted in the panel.
    LoadRecallData();
}

int RecallService::dueRecall() const {
    if (m_tickBusy || m_core.reopening() || !m_recalls || m_recalls->recordCount() == 0)
        return -1;
    return recalls::dueRecall(*m_recalls, clock().now().time());
}

bool RecallService::answerReminder(int due, const QString& choice) {
    Recordset* rs = m_recalls.get();
    if (!rs)
        return false;
    try {
        // due is 0-based, as dueRecall returns it, while absolute positions start at 1: position 0
        // is row 1.
        rs->setAbsolutePosition(due + 1);
        if (choice == keywords::Dismiss) {
            rs->setValue(QStringLiteral("Status"), recalls::Done);
            rs->update();
        } else {
            // Example: a recall at 9:40 moves to 10:00 the same day; one at 23:15 moves to 0:00 of
            // the next day, the only case in which RecallDate is written.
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
        // A pending edit is dropped so the row in memory keeps its stored values.
        if (rs->editMode() != Recordset::EditMode::None)
            rs->cancelUpdate();
        prompt().message(e.message());
        return false;
    }
    emit changed();
    return true;
}

} // namespace th
