#pragma once
// The recall and contact commands of the workbench ("Recall", "Edit
// Recalls", "Contact", "&Add Contact") and the reminder that the
// workbench's timer runs every tick.

namespace th {

struct Workspace;

void registerRecallCommands(Workspace& ws);

namespace recalls {
// One tick of the reminder: the recall of the current account that falls
// due this minute, if any, raised in the "Task" window and answered.
void reminderTick(Workspace& ws);
} // namespace recalls

} // namespace th
