#include "messaging/MessagingCommands.h"
#include "core/AccountFields.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "messaging/frmSendEmail.h"
#include "platform/Prompt.h"
#include "platform/TextEditor.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"

#include <QWidget>

namespace th {

namespace {

MailHooksFactory& hooksFactory() {
    static MailHooksFactory f;
    return f;
}

// The place of the commands that other windows run by name and no menu or
// row of buttons shows: the workbench builds nothing for a place that is
// neither a menu it made nor one of its button rows.
const QString Unshown = QStringLiteral("mailWindow");

// The recall command of the workbench ("Recall"), run for "&Set Recall".
const QString RecallCommand = QStringLiteral("cmdRecall");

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
        ws.commands.run(RecallCommand);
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
    const QString none;
    r.addItem(QStringLiteral("mnuSendInvoice"), places::Collector, QStringLiteral("&Send Invoice"),
              none, [&ws] { sendInvoice(ws); });

    // The contact actions, each run through SendAMailLetter with its caption.
    const QString actions = QStringLiteral("mnuContactActions");
    r.addMenu(actions, places::Collector, QStringLiteral("Con&tact Actions"));
    const char* captions[] = {"Send Email", "Read EMail", "Send Fax", "Send Letter", "&Set Recall"};
    for (int i = 0; i < int(std::size(captions)); ++i) {
        const QString caption = QString::fromLatin1(captions[i]);
        r.addItem(QStringLiteral("mniContactAction_%1").arg(i), actions, caption, none,
                  [&ws, caption] { SendAMailLetter(ws, caption); });
    }

    r.addItem(QStringLiteral("ComposeDummyInvoice"), Unshown, QStringLiteral("Compose Letter"),
              none, [&ws] { composeDummyInvoice(ws); });
}

} // namespace th
