#include "app/Application.h"
#include "exchange/Download.h"
#include "platform/Memory.h"
#include "platform/WidgetPrompt.h"
#include "utilities/frmBrowser.h"

#include <QApplication>
#include <QDir>

#include <cstring>

namespace {

// "tallyhawk --download [--post]": the unattended download run in the
// current directory, without windows; messages go to the standard error.
int downloadRun(int argc, char** argv) {
    bool post = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--post") == 0)
            post = true;
        else if (std::strcmp(argv[i], "--download") != 0) {
            fprintf(stderr, "usage: tallyhawk --download [--post]\n");
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tallyhawk"));
    return th::exchange::runUnattended(QDir::currentPath(), post);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--download") == 0)
            return downloadRun(argc, argv);
    th::keepFreedListMemory();
    th::prepareWebEngine(); // before the application exists
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallyhawk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tally Hawk"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYHAWK_VERSION));
    th::useWidgetPrompt();
    th::Application run;
    if (!run.showSplash() || !run.logIn())
        return 0;
    if (!run.startWorkbench())
        return 1;
    return app.exec();
}
