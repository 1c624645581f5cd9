/*
 * Adds the desk tools and the help to the workbench's command registry. The calculator and About
 * box run modally on the stack, the document window lives on the heap until closed, and the web
 * browser and help run as a separate browser program started through browser::start. Every action
 * captures the Workspace by reference, so the Workspace must outlive the registry's commands.
 */
#include "utilities/UtilityCommands.h"
#include "core/Commands.h"
#include "core/Session.h"
#include "platform/ui/Prompt.h"
#include "utilities/About.h"
#include "utilities/BrowserProgram.h"
#include "utilities/UtilityIds.h"
#include "utilities/frmAbout.h"
#include "utilities/frmCalculator.h"
#include "utilities/frmDocument.h"
#include "workbench/Workspace.h"

#include <QWidget>

namespace th {

namespace {

// Windows that stand beside the workbench and go when closed.
template <class W> void showBeside(W* w) {
    // The window deletes itself when closed, so the object made with new needs no other owner.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

// The browser program for the request, its window placed as the user last
// left it; a message when it cannot be started.
void startBrowser(Workspace& ws, browser::Request r) {
    // The request is a copy, filled with the session's Windows.ini path and the user name; an
    // empty string back means the program started.
    r.windowsFile = ws.session.path(QStringLiteral("Windows.ini"));
    r.user = ws.session.userName;
    if (const QString error = browser::start(r); !error.isEmpty())
        prompt().message(error, ws.window->windowTitle());
}

void showHelp(Workspace& ws, bool search) {
    browser::Request r;
    // Help is the browser program opened on the help page, with the search flag passed on as
    // asked.
    r.helpPage = true;
    r.search = search;
    startBrowser(ws, r);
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
              needs::Nothing, [&ws] { startBrowser(ws, {}); });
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
