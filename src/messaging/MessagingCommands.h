#pragma once
// The mail commands of the workbench: "&Send Invoice", the contact actions
// (send and read mail, fax, letter, recall) and the collection letter's
// letter (messaging::cmd::ComposeLetter), all on the one mail window (frmSendEmail), loaded
// at its first use.

#include "messaging/MailDesk.h"

#include <functional>

namespace th {

struct Workspace;
class frmSendEmail;

void registerMessagingCommands(Workspace& ws);

// The hooks the mail window is loaded with, made from the work directory;
// tests install their own (a fake session), nullptr restores the program's
// (Mail.dat, the netrc file, the mail server).
using MailHooksFactory = std::function<messaging::MailHooks(const QString& workDir)>;
void setMailHooksFactory(MailHooksFactory f);

// The mail window while it is loaded, else nullptr.
frmSendEmail* loadedMailWindow(Workspace& ws);

} // namespace th
