// tallyhawk-browser: the web browser and the help, started by the workbench
// (utilities/BrowserProgram.h has its command line).

#include "browser/frmBrowser.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WidgetPrompt.h"
#include "utilities/BrowserProgram.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// Printed to stdout for --help and, after an argument error, to stderr below the error.
const char* const kUsage =
    "usage: tallyhawk-browser [--windows FILE --user NAME] [[--] PAGE | --help-page [--search]]\n"
    "       tallyhawk-browser --help | --version\n"
    "\n"
    "The web browser of Tally Hawk, started by the workbench: PAGE (a web\n"
    "address, a host name or a file) or an empty browser; --help-page shows the\n"
    "program's help, --search with the find box ready. The window reopens where\n"
    "the user NAME left it, as FILE keeps it.\n";

} // namespace

int main(int argc, char** argv) {
    // --help and --version are answered before Qt or WebEngine start; the first of them found
    // anywhere among the arguments wins.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tallyhawk-browser %s\n", TALLYHAWK_VERSION);
            return 0;
        }
    }
    th::prepareWebEngine(); // before the application exists
    QApplication app(argc, argv);
    th::ui::nameApplication(QStringLiteral(TALLYHAWK_VERSION));
    // the options Qt reads (-platform, -style, ...) are gone from here
    QString error;
    // readArguments gets the arguments without the program name; any error text it sets ends the
    // program with status 2 and the usage.
    const th::browser::Request request =
        th::browser::readArguments(QApplication::arguments().mid(1), &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "tallyhawk-browser: %s\n%s", qPrintable(error), kUsage);
        return 2;
    }
    // The prompt must be set up before openBrowser, which may show a message through prompt().
    th::useWidgetPrompt();
    // Status 1 when no window opened; the reason has already been shown to the user.
    if (!th::openBrowser(request))
        return 1;
    return app.exec();
}
