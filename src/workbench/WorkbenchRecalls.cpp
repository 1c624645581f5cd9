// The workbench's recalls, reminders and contacts.

#include "workbench/TALLYHAWK.h"

namespace th {

void TALLYHAWK::ShowRecall() {}
void TALLYHAWK::SaveRecallData() {}
bool TALLYHAWK::RecallExists(const QDate&, const QTime&, const QString&, qlonglong) { return false; }
void TALLYHAWK::LoadRecallData() {}
void TALLYHAWK::Timer1_Timer() {}
void TALLYHAWK::cmdEditRecalls_Click() {}
void TALLYHAWK::cmdContact_Click() {}
void TALLYHAWK::mnuAddContact_Click() {}

} // namespace th
