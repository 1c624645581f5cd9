#pragma once
// The administrator's commands of start-up and users: "Options", "Set &Run
// Mode", "&Set Database Location" and "&Users...".

class QWidget;

namespace th {

class CommandRegistry;
class Session;

void registerCoreCommands(CommandRegistry& commands, Session& session, QWidget* window);

} // namespace th
