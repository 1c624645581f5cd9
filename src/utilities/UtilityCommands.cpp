#include "utilities/UtilityCommands.h"
#include "core/Commands.h"
#include "platform/Prompt.h"
#include "utilities/About.h"
#include "utilities/UtilityIds.h"
#include "utilities/frmAbout.h"
#include "utilities/frmBrowser.h"
#include "utilities/frmCalculator.h"
#include "utilities/frmDocument.h"
#include "workbench/Workspace.h"

#include <QFile>
#include <QLineEdit>
#include <QWidget>

namespace th {

namespace {

// Windows that stand beside the workbench and go when closed.
template <class W> void showBeside(W* w) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

// The help page, or an empty text when the program has none.
QString helpSource() {
    const QString path = QStringLiteral(":/help/tallyhawk.html");
    return QFile::exists(path) ? path : QString();
}

void showHelp(Workspace& ws, bool search) {
    const QString source = helpSource();
    if (source.isEmpty()) {
        prompt().message(QStringLiteral("Unable to display Help Contents. There is no Help "
                                        "associated with this project."),
                         ws.window->windowTitle());
        return;
    }
    auto* help = new frmBrowser(QUrl(QStringLiteral("qrc") + source), ws.window);
    showBeside(help);
    if (search)
        help->txtFind->setFocus();
}

} // namespace

void registerUtilityCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const QString everyone;
    namespace cmd = utilities::cmd;
    r.addItem(cmd::Calculator, groups::CollectorCalculator, QStringLiteral("Calc&ulator"), everyone,
              needs::Nothing, [&ws] {
                  frmCalculator calculator(ws.window);
                  calculator.exec();
              });
    // apart from the account's commands, the other desk tools
    r.addItem(cmd::Document, groups::CollectorDesk, QStringLiteral("&Document..."), everyone,
              needs::Nothing, [&ws] { showBeside(new frmDocument(ws.window)); });
    r.addItem(cmd::WebBrowser, groups::CollectorDesk, QStringLiteral("&Web Browser"), everyone,
              needs::Nothing, [&ws] { showBeside(new frmBrowser(QUrl(), ws.window)); });
    r.addItem(cmd::HelpContext, groups::HelpItems, QStringLiteral("&Context"), everyone,
              needs::Nothing, [&ws] { showHelp(ws, false); });
    r.addItem(cmd::HelpSearch, groups::HelpItems, QStringLiteral("&Search For Help On..."),
              everyone, needs::Nothing, [&ws] { showHelp(ws, true); });
    r.addItem(cmd::About, groups::HelpItems, QStringLiteral("&About"), everyone, needs::Nothing,
              [&ws] {
                  frmAbout about(aboutLines(ws.session), ws.window);
                  about.exec();
              });
}

} // namespace th
