#include "utilities/UtilityCommands.h"
#include "core/Commands.h"
#include "core/Session.h"
#include "platform/Prompt.h"
#include "utilities/About.h"
#include "utilities/BrowserProgram.h"
#include "utilities/frmAbout.h"
#include "utilities/frmCalculator.h"
#include "utilities/frmDocument.h"
#include "workbench/Workspace.h"

#include <QWidget>

namespace th {

namespace {

// Windows that stand beside the workbench and go when closed.
template <class W> void showBeside(W* w) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

// The browser program for the request, its window placed as the user last
// left it; a message when it cannot be started.
void startBrowser(Workspace& ws, browser::Request r) {
    r.windowsFile = ws.session.path(QStringLiteral("Windows.ini"));
    r.user = ws.session.userName;
    if (const QString error = browser::start(r); !error.isEmpty())
        prompt().message(error, ws.window->windowTitle());
}

void showHelp(Workspace& ws, bool search) {
    browser::Request r;
    r.helpPage = true;
    r.search = search;
    startBrowser(ws, r);
}

} // namespace

void registerUtilityCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    const QString everyone;
    r.addItem(QStringLiteral("mnuCalculator"), places::Collector, QStringLiteral("Calc&ulator"),
              everyone, [&ws] {
                  frmCalculator calculator(ws.window);
                  calculator.exec();
              });
    // beside the calculator, the other desk tools
    r.addSeparator(places::Collector);
    r.addItem(QStringLiteral("mniDocument"), places::Collector, QStringLiteral("&Document..."),
              everyone, [&ws] { showBeside(new frmDocument(ws.window)); });
    r.addItem(QStringLiteral("mniWebBrowser"), places::Collector, QStringLiteral("&Web Browser"),
              everyone, [&ws] { startBrowser(ws, {}); });

    r.addItem(QStringLiteral("mnuHelpContext"), places::Help, QStringLiteral("&Context"), everyone,
              [&ws] { showHelp(ws, false); });
    r.addItem(QStringLiteral("mnuHelpSearch"), places::Help,
              QStringLiteral("&Search For Help On..."), everyone, [&ws] { showHelp(ws, true); });
    r.addItem(QStringLiteral("mnuHelpAbout"), places::Help, QStringLiteral("&About"), everyone,
              [&ws] {
                  frmAbout about(aboutLines(ws.session), ws.window);
                  about.exec();
              });
}

} // namespace th
