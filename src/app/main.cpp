/*
 * Reads the program's own options, then takes one of three paths. Help and version print and end;
 * check and download run under a QCoreApplication without windows; otherwise it builds the
 * QApplication, enters the work directory and runs splash, login and workbench before the event
 * loop. The exit statuses of the windowless path follow kUsage.
 */
#include "app/Application.h"
#include "core/WorkDirectory.h"
#include "exchange/Download.h"
#include "platform/db/Memory.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WidgetPrompt.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage =
    "usage: tallyhawk [--user-work-dir] [--check | --download [--post]]\n"
    "       tallyhawk --help | --version\n"
    "\n"
    "The work directory (the database file and the settings files) is the\n"
    "current directory. With --user-work-dir it is the user's own,\n"
    "$XDG_DATA_HOME/tallyhawk (by default ~/.local/share/tallyhawk), made with\n"
    "an empty database on the first start; the desktop menu starts it so.\n"
    "\n"
    "--check     opens the work directory's database and ends, without windows:\n"
    "            exit status 0 usable, 2 not (the reason on the standard error)\n"
    "--download  the unattended download run (--post also posts the lines);\n"
    "            exit status 0 all done, 1 an import or posting failed, 2 the\n"
    "            database could not be opened, 3 only the notice was not sent\n";

struct Options {
    bool userWorkDir = false;
    bool check = false;
    bool download = false;
    bool post = false;
    bool help = false;
    bool version = false;
    // Only the first unknown option is kept. It rejects the windowless run, but the windowed run
    // ignores it and leaves it to Qt.
    const char* unknown = nullptr; // the first option the program does not know
};

// The program's own options; the windows' run leaves the others to Qt
// (-platform, -style, ...).
Options readOptions(int argc, char** argv) {
    Options o;
    // Starts at 1 to skip the program name; option order does not matter and a repeated option has
    // no extra effect.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--user-work-dir") == 0)
            o.userWorkDir = true;
        else if (std::strcmp(a, "--check") == 0)
            o.check = true;
        else if (std::strcmp(a, "--download") == 0)
            o.download = true;
        else if (std::strcmp(a, "--post") == 0)
            o.post = true;
        else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)
            o.help = true;
        else if (std::strcmp(a, "--version") == 0)
            o.version = true;
        else if (!o.unknown)
            o.unknown = a;
    }
    return o;
}

// With --user-work-dir, makes the user's work directory ready and the
// current directory; false (after the message) when it cannot be used.
bool enterWorkDirectory(const Options& o) {
    // Without the flag the process's current directory stays the work directory.
    if (!o.userWorkDir)
        return true;
    const QString dir = th::userWorkDirectory();
    QString error = th::prepareWorkDirectory(dir);
    // The directory is entered only if preparing it succeeded, and either failure becomes the
    // single message.
    if (error.isEmpty() && !QDir::setCurrent(dir))
        error = QStringLiteral("The work directory %1 cannot be entered.").arg(dir);
    if (!error.isEmpty())
        th::prompt().message(error);
    return error.isEmpty();
}

// --check and --download: runs without windows in the work directory;
// messages go to the standard error.
int runWithoutWindows(const Options& o, int argc, char** argv) {
    // An unknown option, check together with download, or post without download prints the usage
    // and gives status 2.
    if (o.unknown || (o.check && o.download) || (o.post && !o.download)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tallyhawk"));
    if (!enterWorkDirectory(o))
        return 2;
    // The download run returns its own exit status unchanged.
    if (o.download)
        return th::exchange::runUnattended(QDir::currentPath(), o.post);
    if (const QString error = th::checkWorkDirectory(QDir::currentPath()); !error.isEmpty()) {
        th::prompt().message(error);
        return 2;
    }
    std::printf("tallyhawk: the work directory %s and its database are ready\n",
                qPrintable(QDir::toNativeSeparators(QDir::currentPath())));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const Options o = readOptions(argc, argv);
    // Help is checked before version, and both end before any application object exists.
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (o.version) {
        std::printf("tallyhawk %s\n", TALLYHAWK_VERSION);
        return 0;
    }
    if (o.check || o.download)
        return runWithoutWindows(o, argc, argv);
    th::keepFreedListMemory();
    QApplication app(argc, argv);
    th::ui::nameApplication(QStringLiteral(TALLYHAWK_VERSION));
    th::useWidgetPrompt();
    // A failure here gives status 1, while quitting at the splash or failing to log in gives 0.
    if (!enterWorkDirectory(o))
        return 1;
    // Constructed after entering the work directory, so the Session's default directory, the
    // current path, is that directory.
    th::Application run;
    if (!run.showSplash() || !run.logIn())
        return 0;
    if (!run.startWorkbench())
        return 1;
    return app.exec();
}
