#pragma once
// A mail message as the mail windows show and compose it, and its RFC 5322
// form: built from the fields (never from raw header text) for sending, and
// read from the bytes a server hands over.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace th {

struct MailAddress {
    QString name;    // display name, may be empty
    QString address; // "user@example.com"
    bool operator==(const MailAddress&) const = default;
};

struct MailAttachment {
    QString fileName; // empty when the part names no file
    qint64 size = 0;  // decoded bytes
    bool operator==(const MailAttachment&) const = default;
};

struct MailMessage {
    MailAddress from;
    QList<MailAddress> to;
    QList<MailAddress> cc;
    QString subject;
    QDateTime date;
    QString messageId; // without the angle brackets
    // The thread: the message answered and the ones before it, oldest
    // first, each without its angle brackets.
    QString inReplyTo;
    QStringList references;
    QString body; // plain text, lines ending in "\n"
    // What a fetched message carried; toMime sends only the body.
    QList<MailAttachment> attachments;
};

namespace mail {

// Whether text is a single mail address (local part "@" domain), with
// nothing around it.
bool isAddress(const QString& text);

// The RFC 5322 form of a message, lines ending in CR LF, ready for sending:
// non-ASCII headers encoded (RFC 2047), the body text/plain in UTF-8 (7bit,
// quoted-printable or base64, whichever suits it). An invalid date is the
// clock's time; an empty message id is made up from the sender's domain.
// Line breaks in display names and the subject become blanks. Returns empty
// bytes and sets *error when the sender or a recipient is not a mail address,
// there is no recipient, or the message id is malformed. In-Reply-To and
// References are written with the ids among them that are message ids.
QByteArray toMime(const MailMessage& message, QString* error = nullptr);

// A fetched message: headers decoded, the body taken from the text/plain
// part (the text of an HTML part when there is none), the other parts listed
// as attachments. Missing headers leave their fields empty. Returns nullopt
// and sets *error for bytes that hold no message headers at all.
std::optional<MailMessage> fromMime(const QByteArray& bytes, QString* error = nullptr);

// The name a reader sees: the display name, or the address without one.
QString displayName(const MailAddress& a);
// The display names of recipients joined by "; ", as the read window shows
// its To and CC lines.
QString joinNames(const QList<MailAddress>& list);

// Text of an HTML document with its tags removed and entities decoded.
QString htmlToText(const QString& html);

// Replies and forwards composed by me: the subject prefixed once ("Re: ",
// "Fw: "), the original quoted below an empty first line. A reply goes to
// the sender; a reply to all also to every other recipient (To and CC kept
// apart), never to me; it carries In-Reply-To and References (the
// original's thread, at most its last MaxReferences ids, and the original).
// A forward has no recipient yet.
inline constexpr int MaxReferences = 20;
MailMessage reply(const MailMessage& original, const MailAddress& me);
MailMessage replyAll(const MailMessage& original, const MailAddress& me);
MailMessage forward(const MailMessage& original, const MailAddress& me);

} // namespace mail
} // namespace th
