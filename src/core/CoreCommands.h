#pragma once
// The administrator's commands of start-up and users: "Options", "Set &Run
// Mode", "&Set Database Location" and "&Users...".

#include "core/Commands.h"

class QWidget;

namespace th {

class Session;

// The groups of the menu the workbench shows these commands in.
struct CoreGroups {
    GroupId settings;
    GroupId workstation;
};

void registerCoreCommands(CommandRegistry& commands, Session& session, QWidget* window,
                          const CoreGroups& in);

} // namespace th
