#pragma once
// What every subsystem gets to do its work: the session (connection,
// connection text, kind, user and role, directories), the workbench core
// (the current account, reload after a change), the command registry to put
// its commands in, the window its dialogs open over and the workbench's
// timer. The application makes one and hands it to each subsystem.

#include <QString>

#include <functional>

class QTimer;
class QWidget;

namespace th {

// Where the workbench shows commands: its rows of buttons and its menus.
namespace places {
inline const QString MenuBar = QString();                 // top-level menus and items
inline const QString Buttons = QStringLiteral("buttons"); // the row above the account
inline const QString Notes = QStringLiteral("notes");     // beside the notes grid
inline const QString Restriction = QStringLiteral("restriction");
inline const QString Files = QStringLiteral("mnuFiles");
inline const QString Collector = QStringLiteral("mnuCollector");
inline const QString EditFields = QStringLiteral("mnuEditFields");
inline const QString Reports = QStringLiteral("mnuReports");
inline const QString Supervisor = QStringLiteral("mnuSupervisor");
inline const QString BookKeeper = QStringLiteral("mnuBookKeeper");
inline const QString Administrator = QStringLiteral("mnuAdministrator");
inline const QString Aging = QStringLiteral("mnuAging");
inline const QString Tracking = QStringLiteral("mnuTracking");
inline const QString Security = QStringLiteral("mnuSecurity");
inline const QString Help = QStringLiteral("mnuHelp");
} // namespace places

class CommandRegistry;
class Session;
class WorkbenchCore;
namespace admin {
struct AccountEntry;
}

struct Workspace {
    Session& session;
    WorkbenchCore& core;
    CommandRegistry& commands;
    QWidget* window; // the parent of every dialog
    QTimer* timer;   // Timer1: ticks every 100 milliseconds once the workbench is loaded
    // Today's recalls of the current account and the reminder's answers (recalls' logic).
    class RecallService* recalls = nullptr;
    // What a subsystem offers the others without their naming its windows,
    // set when it registers its commands (empty while it is not linked).
    // The new-account window, prefilled, beside a window or over the workbench.
    std::function<void(const admin::AccountEntry&, QWidget* beside)> newAccountWindow;
};

} // namespace th
