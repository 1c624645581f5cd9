#pragma once
// Today's recalls of the workbench's current account and the reminder that
// watches them, without a window. The service follows the workbench core:
// whenever the core reads the current account's data again, today's recalls
// of that account are read first. The recall commands set, reschedule and
// answer recalls through it; the workbench window shows its panel.
//
// Messages go through the prompt service.

#include "platform/db/Recordset.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace th {

class WorkbenchCore;

class RecallService : public QObject {
    Q_OBJECT
public:
    explicit RecallService(WorkbenchCore& core, QObject* parent = nullptr);
    ~RecallService() override;

    WorkbenchCore& core() const { return m_core; }

    // Reads today's recalls of the current account again (what the core's
    // accountLoading does; also after recalls were changed elsewhere).
    void LoadRecallData();
    // Today's recalls of the account, watched by the reminder; null before
    // the first load and after a failed load for another account.
    Recordset* recalls() const { return m_recalls.get(); }
    // "No recalls", "1 recall", "3 recalls".
    QString recallPanel() const;

    // Stores a recall of the account for the day and time typed ("9:00 AM"),
    // unless the same is set already; says so either way.
    void SaveRecallData(const QDate& day, const QString& timeText);

    // The reminder's tick is never entered again, nor run while today's
    // recalls or the account list are being replaced.
    bool reminderBusy() const { return m_tickBusy; }
    void setReminderBusy(bool busy) { m_tickBusy = busy; }
    // The position of the recall that falls due now; -1 when none does.
    int dueRecall() const;
    // The reminder's answer for the recall at the position: "&Dismiss" or
    // "&Snooze" ("&Reschedule" books anew through the recall window; the
    // close box changes nothing). False when the recall could not be
    // changed (the error shown).
    bool answerReminder(int due, const QString& choice);

signals:
    // Today's recalls were read again or one of them changed (panel 4).
    void changed();

private:
    WorkbenchCore& m_core;
    std::unique_ptr<Recordset> m_recalls;
    std::optional<qlonglong> m_recallsOf; // the account m_recalls were read for
    bool m_tickBusy = false;
};

} // namespace th
