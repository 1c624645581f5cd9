#include "messaging/MessagingCommands.h"
#include "core/AccountFields.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "messaging/MessagingIds.h"
#include "messaging/frmSendEmail.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TextEditor.h"
#include "recalls/RecallIds.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QWidget>

namespace th {

namespace {

MailHooksFactory& hooksFactory() {
    static MailHooksFactory f;
    return f;
}

messaging::AccountMail currentAccount(Workspace& ws) {
    return {ws.core.text(Field::Account), ws.core.text(Field::Email)};
}

// The mail window, loaded at its first use; it is not shown here.
frmSendEmail& mailWindow(Workspace& ws) {
    if (frmSendEmail* w = loadedMailWindow(ws))
        return *w;
    const MailHooksFactory& make = hooksFactory();
    messaging::MailHooks hooks =
        make ? make(ws.session.workDir) : messaging::productionHooks(ws.session.workDir);
    auto* w = new frmSendEmail(
        std::move(hooks), [&ws] { return ws.session.connection.get(); }, ws.window);
    w->account = [&ws] { return currentAccount(ws); };
    return *w;
}

// "&Send Invoice": log on and fetch (not again while a session is open),
// then compose the invoice mail, the mail window staying hidden.
void sendInvoice(Workspace& ws) {
    messaging::MailDesk& desk = mailWindow(ws).desk();
    desk.LoginToEmail();
    desk.ComposeMessage(currentAccount(ws));
}

// The collection letter of the aging window: as "&Send Invoice", with the
// letter of Dummy.txt as the body; the mail window closes afterwards.
void composeDummyInvoice(Workspace& ws) {
    messaging::MailDesk& desk = mailWindow(ws).desk();
    desk.LoginToEmail();
    desk.ComposeDummyInvoice(currentAccount(ws), ws.session.workDir);
}

void GetEmail(Workspace& ws) {
    frmSendEmail& w = mailWindow(ws);
    w.show();
    w.raise();
    w.activateWindow();
}

void SendAFax(Workspace&) {
    prompt().message(QStringLiteral("No fax service is set up on this workstation. Please send "
                                    "the fax from the office fax machine."),
                     QStringLiteral("Send Fax"), Prompt::Icon::Information);
}

// The text editor without a document, in the editor directory of the options.
void SendALetter(Workspace& ws) {
    QString error;
    if (!textEditor().start(ws.session.EditorDir, &error))
        prompt().message(error, QStringLiteral("Send Letter"), Prompt::Icon::Critical);
}

void SendAMailLetter(Workspace& ws, const QString& caption) {
    switch (messaging::contactActionOf(caption)) {
    case messaging::ContactAction::SendEmail:
        mailWindow(ws).desk().SendEMail(currentAccount(ws));
        break;
    case messaging::ContactAction::ReadEmail:
        GetEmail(ws);
        break;
    case messaging::ContactAction::SendFax:
        SendAFax(ws);
        break;
    case messaging::ContactAction::SendLetter:
        SendALetter(ws);
        break;
    case messaging::ContactAction::SetRecall:
        ws.commands.run(recalls::cmd::SetRecall); // the recall subsystem's "Recall"
        break;
    case messaging::ContactAction::None:
        break;
    }
}

} // namespace

void setMailHooksFactory(MailHooksFactory f) {
    hooksFactory() = std::move(f);
}

frmSendEmail* loadedMailWindow(Workspace& ws) {
    for (frmSendEmail* w : ws.window->findChildren<frmSendEmail*>(Qt::FindDirectChildrenOnly))
        if (!w->closing())
            return w;
    return nullptr;
}

void registerMessagingCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const QString everyone;
    namespace cmd = messaging::cmd;
    r.addItem(cmd::SendInvoice, groups::CollectorMail, QStringLiteral("&Send Invoice"), everyone,
              needs::Nothing, [&ws] { sendInvoice(ws); });
    // The contact actions, each run through SendAMailLetter with its caption.
    r.addMenu(cmd::ContactActions, groups::CollectorActions, QStringLiteral("Con&tact Actions"),
              everyone, {cmd::ContactActionItems});
    const char* captions[] = {"Send Email", "Read EMail", "Send Fax", "Send Letter", "&Set Recall"};
    for (int i = 0; i < int(std::size(captions)); ++i) {
        const QString caption = QString::fromLatin1(captions[i]);
        r.addItem(cmd::ContactAction[i], cmd::ContactActionItems, caption, everyone, needs::Nothing,
                  [&ws, caption] { SendAMailLetter(ws, caption); });
    }
    // shown nowhere: the aging window runs it
    r.addItem(cmd::ComposeLetter, GroupId(), QStringLiteral("Compose Letter"), everyone,
              needs::Nothing, [&ws] { composeDummyInvoice(ws); });
}

} // namespace th
