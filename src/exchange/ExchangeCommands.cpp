/*
 * Registers the two exchange commands of the workbench and runs them. The download command opens
 * the modal download window and turns any exception it throws into a message. Transmitting
 * payments goes in a fixed order: check the batch file against the database, read the FTP
 * settings, find a password in netrc or ask for one, then send. Any step that fails ends the
 * command with a message.
 */
#include "exchange/ExchangeCommands.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "exchange/Download.h"
#include "exchange/ExchangeIds.h"
#include "exchange/frmDownload.h"
#include "payments/PaymentFiles.h"
#include "platform/net/MailTransport.h"
#include "platform/ui/Prompt.h"
#include "workbench/Workspace.h"

#include <QCoreApplication>
#include <QWidget>

namespace th {

namespace {

void showDownload(Workspace& ws) {
    try {
        frmDownload w(ws.session.workDir, ws.session.connection.get(), exchange::defaultConnector(),
                      ws.window);
        w.exec();
    } catch (const std::exception& e) {
        prompt().message(QString::fromLocal8Bit(e.what()));
    }
}

void transmitPayments(Workspace& ws) {
    const QString title = QStringLiteral("Transmit Payments");
    const QString workDir = ws.session.workDir;
    // Done.dat as "&Print Report" wrote it from the batch as it now stands
    // (or from a batch closed since), never a stale one
    try {
        // A returned reason means Done.dat must not be sent. Without a database there is nothing
        // to check it against, so that case is refused too.
        const QString stale = ws.session.connection
                                  ? payments::unsendableDoneFile(*ws.session.connection, workDir)
                                  : QStringLiteral("There is no database connection.");
        if (!stale.isEmpty()) {
            prompt().message(stale, title, Prompt::Icon::Warning);
            return;
        }
    } catch (const DbError& e) {
        prompt().message(e.message(), title, Prompt::Icon::Critical);
        return;
    }
    const exchange::FtpSettings settings = exchange::readFtpSettings(workDir);
    // A readable Ftp.dat that names no site is refused like a missing one. Only a Failed read has
    // a sentence of its own to show.
    if (settings.status != exchange::FtpSettings::Ok || settings.site.host.isEmpty()) {
        prompt().message(settings.status == exchange::FtpSettings::Failed
                             ? settings.error
                             : QStringLiteral("Ftp.dat names no FTP site of the client."),
                         title, Prompt::Icon::Critical);
        return;
    }
    // An empty netrc password counts as none, so the user is asked. Cancelling the prompt ends the
    // command with nothing sent.
    QString password = netrcPassword(settings.site.host, settings.site.user).value_or(QString());
    if (password.isEmpty()) {
        const std::optional<QString> typed = prompt().input(
            QStringLiteral("Password of %1 on %2:").arg(settings.site.user, settings.site.host),
            title, {}, true);
        if (!typed)
            return;
        password = *typed;
    }
    exchange::TransmitResult r;
    {
        // The busy cursor lives only for the send, so it is gone before any message box below. The
        // mail notifier lets the window repaint between its messages.
        BusyCursor busy;
        r = exchange::transmitPayments(
            workDir, settings.site, password,
            exchange::mailNotifier(workDir, [] { QCoreApplication::processEvents(); }),
            exchange::defaultConnector());
    }
    if (!r.error.isEmpty()) {
        prompt().message(r.error, title, Prompt::Icon::Critical);
        return;
    }
    // A notice that could not be sent does not undo the send: the file is reported as sent, with
    // the notice's reason added.
    prompt().message(r.notice.isEmpty()
                         ? QStringLiteral("%1 was sent to %2.").arg(r.sent, settings.site.host)
                         : QStringLiteral("%1 was sent to %2, but the notice was not: %3")
                               .arg(r.sent, settings.site.host, r.notice),
                     title, Prompt::Icon::Information);
}

} // namespace

void registerExchangeCommands(Workspace& ws) {
    CommandRegistry& r = ws.commands;
    // The lambdas hold the workspace by reference, so it must outlive its command registry.
    r.addItem(exchange::cmd::TransmitPayments, groups::BookKeeperTransmit,
              QStringLiteral("&Transmit Payments"), roles::BookKeeper, needs::Nothing,
              [&ws] { transmitPayments(ws); });
    r.addItem(exchange::cmd::FtpDownload, groups::AdministratorDownload,
              QStringLiteral("&FTP Download "), roles::Administrator, needs::Nothing,
              [&ws] { showDownload(ws); });
}

} // namespace th
