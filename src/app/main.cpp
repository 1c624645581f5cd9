#include "app/Application.h"
#include "platform/Memory.h"
#include "platform/WidgetPrompt.h"

#include <QApplication>

int main(int argc, char** argv) {
    th::keepFreedListMemory();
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
