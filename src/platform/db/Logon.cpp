/*
 * Opens a connection, answering the driver's password prompt first with a password remembered for
 * the same connection text, then by asking the user. A typed password is remembered only once the
 * open succeeds.
 */
#include "platform/db/Logon.h"
#include "platform/ui/Prompt.h"

#include <QHash>

namespace th {

namespace {
QHash<QString, QString>& remembered() {
    static QHash<QString, QString> passwords; // connection text -> password, this run only
    return passwords;
}
} // namespace

std::unique_ptr<Connection> openWithLogon(const QString& connectionText) {
    const QString known = remembered().value(connectionText);
    QString typed;
    int asked = 0;
    auto c = Connection::open(connectionText, [&](const ConnectionText& t, QString& password) {
        // The remembered password is offered only at the first prompt. If the server rejects it,
        // later prompts ask the user.
        if (asked++ == 0 && !known.isEmpty()) {
            password = known;
            return true;
        }
        const auto answer =
            prompt().input(QStringLiteral("Password of %1 for the database %2 on %3:")
                               .arg(t.user, t.database, t.host),
                           QStringLiteral("Database log-on"), QString(), true);
        // Cancelling returns false, and the open fails.
        if (!answer)
            return false;
        password = typed = *answer;
        return true;
    });
    // A throwing open never gets here, so a rejected password is not kept. Only the last typed
    // password is stored, keyed by the exact connection text.
    if (!typed.isEmpty())
        remembered().insert(connectionText, typed);
    return c;
}

} // namespace th
