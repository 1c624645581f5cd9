#pragma once
// The web browser and the help run as a program of their own,
// tallyhawk-browser, so the workbench never loads Qt WebEngine and a fault in
// a web page cannot end it. Both sides of its command line live here: what
// the workbench asks for, how the browser reads it, and how the workbench
// finds and starts it.
//
//   tallyhawk-browser [--windows FILE --user NAME] [[--] PAGE | --help-page [--search]]
//
// PAGE is a web address, a host name or a file, as typed in the address
// box (after "--" when it begins with "-"); without one the browser opens
// empty. --help-page shows the program's
// help, --search with the find box ready. FILE and NAME are the settings
// file and the user the window's place is remembered under.

#include <QString>
#include <QStringList>

#include <functional>

namespace th::browser {

// The program's file name, looked for beside the running program and then
// on the PATH.
inline const QString ProgramName = QStringLiteral("tallyhawk-browser");

struct Request {
    QString page; // as typed; empty for an empty browser
    bool helpPage = false;
    bool search = false; // with helpPage: the find box has the focus
    QString windowsFile; // where window places are kept; empty for none
    QString user;
};

// The arguments that ask the browser for the request.
QStringList arguments(const Request& r);

// Reads the browser's arguments (without the program's name). Sets error
// to what is wrong and returns an empty request when they cannot be read.
Request readArguments(const QStringList& args, QString* error);

// The browser program: in dir (the running program's folder) first, else on
// the PATH; empty when neither has it.
QString findProgram(const QString& dir);

// Starts a program detached from this one; the error's text, or an empty
// text once it runs.
using Launcher = std::function<QString(const QString& program, const QStringList& args)>;
// Puts a launcher in place of starting processes (tests); an empty one
// restores the real start.
void setLauncher(Launcher launcher);

// Starts the browser for the request, found beside the running program or on
// the PATH; the message for the user when it cannot be started, or an empty
// text.
QString start(const Request& r);

} // namespace th::browser
