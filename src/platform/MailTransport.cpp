/*
 * Mail stubs that always fail: readMailServer returns no server and an error message,
 * netrcPassword finds nothing, and logOn and sendNotice throw MailError.
 */
#include "platform/MailTransport.h"

// Placeholder bodies: the transports over libcurl replace them.

namespace th::mail {

MailError::MailError(const QString& m, int c)
    : std::runtime_error(m.toStdString()), message(m), code(c) {}

// The message is written only when error is not null.
std::optional<MailServer> readMailServer(const QString&, QString* error) {
    if (error)
        *error = QStringLiteral("Mail is not available.");
    return std::nullopt;
}

std::optional<QString> netrcPassword(const QString&, const QString&) { return std::nullopt; }

std::unique_ptr<MailSession> logOn(const MailServer&, const QString&) {
    throw MailError(QStringLiteral("Mail is not available."));
}

void sendNotice(const MailServer&, const QString&, const QString&, const QString&,
                const std::function<void()>&) {
    throw MailError(QStringLiteral("Mail is not available."));
}

} // namespace th::mail
