#include "utilities/UtilityCommands.h"
#include "core/Commands.h"
#include "utilities/frmAbout.h"

namespace th {

void registerUtilityCommands(CommandRegistry& r, QWidget* window) {
    r.addItem(QStringLiteral("mnuHelpAbout"), QString(), QStringLiteral("&About"), QString(),
              [window] {
                  frmAbout about(window);
                  about.exec();
              });
}

} // namespace th
