#include "utilities/UtilityCommands.h"
#include "core/Commands.h"
#include "platform/Prompt.h"
#include "utilities/About.h"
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
              everyone, [&ws] { showBeside(new frmBrowser(QUrl(), ws.window)); });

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
