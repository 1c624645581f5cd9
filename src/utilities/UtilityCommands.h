#pragma once
// The utilities' commands: the About window under "&Help".

class QWidget;

namespace th {

class CommandRegistry;

void registerUtilityCommands(CommandRegistry& commands, QWidget* window);

} // namespace th
