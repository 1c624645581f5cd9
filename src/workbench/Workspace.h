#pragma once
// What every subsystem gets to do its work: the session (connection,
// connection text, kind, user and role, directories), the workbench core
// (the current account, reload after a change), the command registry to put
// its commands in, the window its dialogs open over and the workbench's
// timer. The application makes one and hands it to each subsystem.

#include "workbench/WorkbenchIds.h"

#include <QString>

#include <functional>

class QTimer;
class QWidget;

namespace th {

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
