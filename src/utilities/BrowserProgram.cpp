/*
 * Turns a browser Request into command-line arguments and back, finds the browser program, and
 * starts it through a launcher that can be replaced. arguments writes options first and the page
 * last, in the form readArguments reads. start looks up the program, then hands it and the
 * arguments to the current launcher. The launcher defaults to a detached QProcess start, and
 * setLauncher swaps it.
 */
#include "utilities/BrowserProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace th::browser {

namespace {

const QString HelpPage = QStringLiteral("--help-page");
const QString Search = QStringLiteral("--search");
const QString Windows = QStringLiteral("--windows");
const QString User = QStringLiteral("--user");
const QString EndOfOptions = QStringLiteral("--"); // a page that begins with "-" follows

// Returns QProcess's error text on failure and an empty text once started, as the Launcher type
// expects.
QString startDetached(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    return p.startDetached() ? QString() : p.errorString();
}

// A function-local static, so the default launcher exists on first use and setLauncher can
// overwrite it in place.
Launcher& launcher() {
    static Launcher l = startDetached;
    return l;
}

} // namespace

QStringList arguments(const Request& r) {
    QStringList args;
    if (!r.windowsFile.isEmpty())
        args << Windows << r.windowsFile << User << r.user;
    if (r.helpPage) {
        args << HelpPage;
        if (r.search)
            args << Search;
    } else if (!r.page.isEmpty()) {
        // Example: the page "-x" is written as "--" "-x"; without the marker readArguments would
        // report "unknown option -x".
        if (r.page.startsWith(u'-'))
            args << EndOfOptions;
        args << r.page;
    }
    return args;
}

Request readArguments(const QStringList& args, QString* error) {
    Request r;
    QString fault;
    bool options = true;
    // The loop stops at the first fault, so only that one is reported.
    for (qsizetype i = 0; i < args.size() && fault.isEmpty(); ++i) {
        const QString& a = args[i];
        // After "--", every argument counts as the page, even one starting with "-".
        if (!options || !a.startsWith(u'-')) {
            if (r.page.isEmpty())
                r.page = a;
            else
                fault = QStringLiteral("one page only, not %1 and %2").arg(r.page, a);
        } else if (a == EndOfOptions) {
            options = false;
        } else if (a == HelpPage) {
            r.helpPage = true;
        } else if (a == Search) {
            r.search = true;
        } else if (a == Windows || a == User) {
            // An option that needs a value faults when it is last; otherwise ++i takes the next
            // argument as its value, even one that begins with "-".
            if (i + 1 == args.size())
                fault = QStringLiteral("%1 needs a value").arg(a);
            else
                (a == Windows ? r.windowsFile : r.user) = args[++i];
        } else {
            fault = QStringLiteral("unknown option %1").arg(a);
        }
    }
    // These cross-checks run only when the loop found nothing, and only the first failing one is
    // reported.
    if (fault.isEmpty() && r.search && !r.helpPage)
        fault = QStringLiteral("--search goes with --help-page");
    if (fault.isEmpty() && r.helpPage && !r.page.isEmpty())
        fault = QStringLiteral("a page or --help-page, not both");
    if (fault.isEmpty() && r.windowsFile.isEmpty() != r.user.isEmpty())
        fault = QStringLiteral("--windows and --user go together");
    if (error)
        *error = fault;
    // On any fault the whole request is dropped, not just the part in error.
    return fault.isEmpty() ? r : Request();
}

QString findProgram(const QString& dir) {
    // Only dir is searched first; the PATH is tried only when dir does not have the program.
    const QString beside = QStandardPaths::findExecutable(ProgramName, {dir});
    return beside.isEmpty() ? QStandardPaths::findExecutable(ProgramName) : beside;
}

void setLauncher(Launcher l) {
    // An empty launcher puts startDetached back.
    launcher() = l ? std::move(l) : Launcher(startDetached);
}

QString start(const Request& r) {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString program = findProgram(dir);
    if (program.isEmpty())
        return QStringLiteral("The web browser cannot be started: %1 is neither in %2 nor on "
                              "the PATH.")
            .arg(ProgramName, QDir::toNativeSeparators(dir));
    const QString error = launcher()(program, arguments(r));
    if (!error.isEmpty())
        return QStringLiteral("The web browser cannot be started: %1 did not start (%2).")
            .arg(QDir::toNativeSeparators(program), error);
    return {};
}

} // namespace th::browser
