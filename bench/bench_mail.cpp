// Fetching the headers of 1,000 unread messages over IMAP on loopback, from
// the test mail servers (scripts/mail-start): the messages are placed
// straight into the server's Maildir, then read as the mail window reads
// them. Figures in seconds against a limit of 2 s.

#include "bench/BenchSupport.h"
#include "platform/net/MailTransport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace th::bench {

namespace {

// Empties the Maildir and delivers `count` messages into new/ (written to
// tmp/ first, as a delivery does).
bool placeMessages(const QString& maildir, int count) {
    for (const char* sub : {"new", "cur", "tmp"}) {
        QDir d(QDir(maildir).filePath(QString::fromLatin1(sub)));
        for (const QString& f : d.entryList(QDir::Files))
            d.remove(f);
    }
    QString body;
    for (int line = 0; line < 30; ++line)
        body += QStringLiteral("Line %1 of the letter about the account, with its balance due.\n")
                    .arg(line + 1);
    for (int i = 0; i < count; ++i) {
        MailMessage m;
        m.from = {QStringLiteral("Debtor %1").arg(i),
                  QStringLiteral("debtor%1@example.com").arg(i)};
        m.to = {{QStringLiteral("Collector"), QStringLiteral("collector@example.com")}};
        m.subject = QStringLiteral("Re: Invoice %1 – Zahlung für März").arg(100000 + i);
        m.body = body;
        QString error;
        // a Maildir keeps its messages with bare line feeds
        const QByteArray bytes = mail::toMime(m, &error).replace("\r\n", "\n");
        const QString name = QStringLiteral("%1.bench%2.localhost").arg(1700000000 + i).arg(i);
        const QString tmp = QDir(maildir).filePath(QStringLiteral("tmp/") + name);
        QFile f(tmp);
        if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
        f.close();
        if (!QFile::rename(tmp, QDir(maildir).filePath(QStringLiteral("new/") + name)))
            return false;
    }
    return true;
}

} // namespace

int benchMail(int repeat) {
    const QString maildir = qEnvironmentVariable("TALLYHAWK_MAIL_MAILDIR");
    if (maildir.isEmpty() || !qEnvironmentVariableIsSet("TALLYHAWK_MAIL_HOST")) {
        fprintf(stderr, "mail: no test mail servers (TALLYHAWK_MAIL_*: scripts/mail-start)\n");
        return 2;
    }
    mail::MailServer server;
    server.host = qEnvironmentVariable("TALLYHAWK_MAIL_HOST");
    server.imapPort = qEnvironmentVariableIntValue("TALLYHAWK_MAIL_IMAP_PORT");
    server.smtpPort = qEnvironmentVariableIntValue("TALLYHAWK_MAIL_SMTP_PORT");
    server.user = qEnvironmentVariable("TALLYHAWK_MAIL_USER");
    server.caFile = qEnvironmentVariable("TALLYHAWK_MAIL_CA");
    const QString password = qEnvironmentVariable("TALLYHAWK_MAIL_PASSWORD");
    constexpr int count = 1000;
    constexpr double limit = 2.0;
    if (!placeMessages(maildir, count)) {
        fprintf(stderr, "mail: cannot place the messages in %s\n", qPrintable(maildir));
        return 1;
    }
    const auto report = [&](const char* name, double seconds) {
        printf("%-9s %-42s %9.3f s   (limit %.1f s)%s\n", "mail", name, seconds, limit,
               seconds <= limit ? "" : "  ** over limit **");
        fflush(stdout);
    };
    try {
        // the first time: the server takes the new mail in as the session
        // selects the inbox
        QElapsedTimer timer;
        timer.start();
        auto session = mail::logOn(server, password);
        qsizetype fetched = session->fetchUnread().size();
        report("log on + fetch 1,000 unread (first)", timer.nsecsElapsed() / 1e9);
        // then as the mail window's fetch command does it again
        const double ms = medianMs(repeat, [&] { fetched = session->fetchUnread().size(); });
        report("fetch 1,000 unread headers", ms / 1000);
        session->logOff();
        if (fetched != count) {
            fprintf(stderr, "mail: %lld unread messages fetched, not %d\n", qint64(fetched), count);
            return 1;
        }
    } catch (const mail::MailError& e) {
        fprintf(stderr, "mail: %s\n", qPrintable(e.message));
        return 1;
    }
    return 0;
}

} // namespace th::bench
