#pragma once
// The mail server as the mail windows and the notices use it: unread mail
// over IMAP, sending over SMTP (libcurl underneath, kept out of the header).
// The settings come from Mail.dat in the work directory; a password is never
// stored: it comes from the user's netrc file or is typed at log-on and kept
// in memory for the run.

#include "platform/net/MailMessage.h"
#include "platform/net/Netrc.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace th::mail {

// What Mail.dat holds, one line of "Key=value;" pairs as Server.dat:
//   Host=mail.example.com;IMAP Port=143;SMTP Port=25;User=collector;
//   Sender=Agency <agency@example.com>;Fallback=desk@example.com;
//   Notice1=ops@example.com;Notice2=...;Notice3=...;TLS=Try;CA=/path/ca.pem
// Keys are read without regard to case; Host is required, the rest have
// the defaults below. Sender, Fallback and Notice1..3 take "Name <addr>" or
// a bare address (Fallback keeps the address alone). A Password or Pwd key,
// or any other key, is refused.
struct MailServer {
    QString host;
    int imapPort = 143;
    int smtpPort = 25;
    QString user;
    MailAddress sender;
    QString fallback;           // the recipient when an account has no address
    QList<MailAddress> notices; // the notice recipients, in order
    bool requireTls = false;    // TLS=Required; TLS=Try (default) uses it when offered
    QString caFile;             // a CA file to trust besides the system's
    // The longest one step of a session may take (the log-on, a fetch,
    // opening or sending a message) before it is given up; not a key of
    // Mail.dat.
    int stepSeconds = 120;
};

inline const QString MailSettingsFile = QStringLiteral("Mail.dat");

// Reads Mail.dat of the work directory. nullopt and *error (a sentence for a
// message box) when the file is missing, unreadable or malformed.
std::optional<MailServer> readMailServer(const QString& workDir, QString* error);

// A failure of the server or the connection: the server's last response or
// libcurl's text for its error code.
struct MailError : std::runtime_error {
    explicit MailError(const QString& message, int code = 0);
    QString message;
    int code; // libcurl's error code, 0 when none
};

// The headers of a fetched message, as the mail window's table shows them.
struct MailHeader {
    qint64 uid = 0;
    QDateTime received;
    MailAddress from;
    QList<MailAddress> to;
    QString subject;
};

// Called while a step of a session waits for the server: at least every
// tenth of a second while our own commands wait, about once a second while
// libcurl logs on or sends. Returning false cancels the step (MailError).
using Progress = std::function<bool()>;

// An open session on the mailbox (IMAP INBOX) and the server's SMTP side.
class MailSession {
public:
    virtual ~MailSession() = default;
    // "ID = " shows this in the mail window's status bar: a number unique
    // in the run.
    virtual QString id() const = 0;
    // The unread messages, oldest first, at most detail::MaxUnread of them;
    // fetching marks nothing read.
    virtual QList<MailHeader> fetchUnread() = 0;
    // How many unread messages the last fetchUnread left out (over the limit).
    virtual qsizetype unreadLeftOut() const { return 0; }
    // The whole message; opening it marks it read on the server. A uid no
    // longer in the mailbox throws MailError.
    virtual MailMessage open(qint64 uid) = 0;
    // Sends a message built from its fields (toMime); the envelope sender is
    // the settings' sender, the envelope recipients every To and Cc. A
    // message toMime refuses throws MailError with its text.
    virtual void send(const MailMessage& message) = 0;
    virtual void logOff() = 0;
};

// Logs on (checks the credentials against the IMAP server). Every step of
// the session, the log-on included, is given server.stepSeconds and reports
// to progress while it waits. Throws MailError.
std::unique_ptr<MailSession> logOn(const MailServer& server, const QString& password,
                                   Progress progress = {});

// The notification mail: one message of its own to every notice recipient,
// with the same subject and text, unattended. Between messages `between`
// runs (the windows let pending events through). Every recipient is tried;
// throws MailError naming the ones not reached, or when Mail.dat names none.
void sendNotice(const MailServer& server, const QString& password, const QString& subject,
                const QString& text, const std::function<void()>& between = {});

namespace detail {

// The reading of an IMAP server's answers, open to the tests.

// The longest literal read; a server announcing more is not listened to.
inline constexpr qsizetype MaxLiteral = qsizetype(64) * 1024 * 1024;
// What one answer of the server may hold (its lines and literals, in bytes;
// its untagged lines): a server sending more is refused, the session
// interrupted.
inline constexpr qsizetype MaxAnswer = qsizetype(96) * 1024 * 1024;
inline constexpr qsizetype MaxAnswerLines = 100000;
// The most unread messages a fetch lists (the oldest).
inline constexpr qsizetype MaxUnread = 5000;

struct FetchItem {
    qint64 uid = 0;
    QByteArray internalDate;
    QByteArray body; // the BODY[...] asked for
};

// The untagged FETCH answers among the lines a server sent. Throws MailError
// when a literal in them cannot be read.
QList<FetchItem> fetchItems(const QByteArray& answer);

// The length of the literal announced at the end of b[from, eol), or -1 when
// that text announces none. Throws MailError when the length is no length or
// is over MaxLiteral.
qsizetype literalBefore(const QByteArray& b, qsizetype from, qsizetype eol);

} // namespace detail

} // namespace th::mail
