// The mail transports over libcurl: IMAP for the unread mail (one
// connection a session, the inbox selected once) and SMTP for sending.

#include "platform/net/MailTransport.h"

#include "platform/format/SettingsText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

#include <curl/curl.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace th::mail {

MailError::MailError(const QString& m, int c)
    : std::runtime_error(m.toStdString()), message(m), code(c) {}

// ---------------------------------------------------------------- Mail.dat

namespace {

// "Name <addr>", "\"Name\" <addr>" or a bare address; nullopt when the
// address in it is none.
std::optional<MailAddress> addressOf(const QString& text) {
    static const QRegularExpression named(QStringLiteral("^(.*?)\\s*<([^<>]*)>$"));
    const QString t = text.trimmed();
    MailAddress a;
    if (const auto m = named.match(t); m.hasMatch()) {
        a.name = m.captured(1).trimmed();
        if (a.name.size() >= 2 && a.name.startsWith(u'"') && a.name.endsWith(u'"'))
            a.name = a.name.mid(1, a.name.size() - 2);
        a.address = m.captured(2).trimmed();
    } else {
        a.address = t;
    }
    if (!isAddress(a.address))
        return std::nullopt;
    return a;
}

std::optional<MailServer> parseMailServer(const QString& line, QString* error) {
    const auto fail = [&](const QString& why) -> std::optional<MailServer> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    MailServer s;
    QStringList unknown;
    bool password = false;
    const std::vector<Setting> settings = settingsOf(line);
    if (const QString twice =
            repeatedSetting(settings, {{QStringLiteral("password"), QStringLiteral("pwd")}});
        !twice.isEmpty())
        return fail(QStringLiteral("%1 gives the key %2 twice: give each key once.")
                        .arg(MailSettingsFile, twice));
    for (const Setting& kv : settings) {
        const auto port = [&](int& out) {
            bool ok = false;
            const int n = kv.value.toInt(&ok);
            if (!ok || n < 1 || n > 65535)
                return false;
            out = n;
            return true;
        };
        const auto address = [&](MailAddress& out) {
            const auto a = addressOf(kv.value);
            if (!a)
                return false;
            out = *a;
            return true;
        };
        const QString badPort = QStringLiteral("%1 in %2 is not a port number: \"%3\".");
        const QString badAddress = QStringLiteral("%1 in %2 is not a mail address: \"%3\".");
        if (kv.key == u"password" || kv.key == u"pwd") {
            password = true;
        } else if (kv.key == u"host") {
            s.host = kv.value;
        } else if (kv.key == u"imap port") {
            if (!port(s.imapPort))
                return fail(badPort.arg(kv.name, MailSettingsFile, kv.value));
        } else if (kv.key == u"smtp port") {
            if (!port(s.smtpPort))
                return fail(badPort.arg(kv.name, MailSettingsFile, kv.value));
        } else if (kv.key == u"user") {
            s.user = kv.value;
        } else if (kv.key == u"sender") {
            if (!address(s.sender))
                return fail(badAddress.arg(kv.name, MailSettingsFile, kv.value));
        } else if (kv.key == u"fallback") {
            MailAddress a;
            if (!address(a))
                return fail(badAddress.arg(kv.name, MailSettingsFile, kv.value));
            s.fallback = a.address;
        } else if (kv.key == u"notice1" || kv.key == u"notice2" || kv.key == u"notice3") {
            MailAddress a;
            if (!address(a))
                return fail(badAddress.arg(kv.name, MailSettingsFile, kv.value));
            const int index = kv.key.back().digitValue() - 1;
            while (s.notices.size() <= index)
                s.notices.append(MailAddress{});
            s.notices[index] = a;
        } else if (kv.key == u"tls") {
            if (kv.value.compare(u"required", Qt::CaseInsensitive) == 0)
                s.requireTls = true;
            else if (kv.value.compare(u"try", Qt::CaseInsensitive) == 0)
                s.requireTls = false;
            else
                return fail(QStringLiteral("%1 in %2 is Try or Required, not \"%3\".")
                                .arg(kv.name, MailSettingsFile, kv.value));
        } else if (kv.key == u"ca") {
            s.caFile = kv.value;
        } else {
            unknown << kv.name;
        }
    }
    if (password)
        return fail(QStringLiteral("%1 must not hold a password: it comes from your netrc file "
                                   "or is asked for at log-on.")
                        .arg(MailSettingsFile));
    if (!unknown.isEmpty())
        return fail(QStringLiteral("%1 has the unknown key%2 %3.")
                        .arg(MailSettingsFile, unknown.size() > 1 ? QStringLiteral("s") : QString(),
                             unknown.join(QStringLiteral(", "))));
    if (s.host.isEmpty())
        return fail(QStringLiteral("%1 names no mail server (Host).").arg(MailSettingsFile));
    // a gap in the numbering (Notice1 and Notice3 only) leaves no empty recipient
    s.notices.removeIf([](const MailAddress& a) { return a.address.isEmpty(); });
    return s;
}

} // namespace

std::optional<MailServer> readMailServer(const QString& workDir, QString* error) {
    const QString path = QDir(workDir).filePath(MailSettingsFile);
    const SettingsBytes file = readSettingsBytes(path);
    if (file.status == SettingsBytes::Missing) {
        if (error)
            *error = QStringLiteral("The mail settings file %1 is missing from %2.")
                         .arg(MailSettingsFile, QDir::toNativeSeparators(workDir));
        return std::nullopt;
    }
    if (file.status == SettingsBytes::Failed) {
        if (error)
            *error = QStringLiteral("The mail settings file %1").arg(file.error);
        return std::nullopt;
    }
    const qsizetype end = file.bytes.indexOf('\n');
    QString line = QString::fromUtf8(end < 0 ? file.bytes : file.bytes.left(end));
    while (line.endsWith(u'\r'))
        line.chop(1);
    return parseMailServer(line, error);
}

// ---------------------------------------------------------------- libcurl

namespace {

void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// (libcurl itself refuses more than 300 KB of the log-on's lines)
size_t collect(char* data, size_t size, size_t count, void* to) {
    static_cast<QByteArray*>(to)->append(data, qsizetype(size * count));
    return size * count;
}

struct Upload {
    QByteArray bytes;
    qsizetype at = 0;
};

size_t supply(char* buffer, size_t size, size_t count, void* from) {
    auto* u = static_cast<Upload*>(from);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), u->bytes.size() - u->at);
    memcpy(buffer, u->bytes.constData() + u->at, size_t(n));
    u->at += n;
    return size_t(n);
}

const QString Canceled = QStringLiteral("Canceled: the mail server was not waited for any longer.");

QString overTime(int seconds) {
    return QStringLiteral("The mail server did not finish its answer within %1 seconds.")
        .arg(seconds);
}

QString urlHost(const QString& host) {
    return host.contains(u':') && !host.startsWith(u'[') ? u'[' + host + u']' : host;
}

// The address in the form an SMTP envelope takes: the domain in ASCII.
QByteArray envelopeAddress(const QString& address) {
    const qsizetype at = address.lastIndexOf(u'@');
    const QByteArray domain = QUrl::toAce(address.mid(at + 1));
    return '<' + address.left(at + 1).toUtf8() + domain + '>';
}

// One easy handle with its settings for a server: credentials, TLS, the
// collected protocol lines and body.
class Handle {
public:
    enum Kind { Imap, Smtp };

    Handle(const MailServer& server, const QString& password, Kind kind, Progress progress = {})
        : m_kind(kind), m_seconds(server.stepSeconds), m_progress(std::move(progress)) {
        initCurl();
        m_curl = curl_easy_init();
        if (!m_curl)
            throw MailError(QStringLiteral("The mail connection cannot be set up."));
        m_user = server.user.toUtf8();
        m_password = password.toUtf8();
        m_ca = QFile::encodeName(server.caFile);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_ERRORBUFFER, m_errorText);
        set(CURLOPT_HEADERFUNCTION, &collect);
        set(CURLOPT_HEADERDATA, &m_lines);
        set(CURLOPT_WRITEFUNCTION, &collect);
        set(CURLOPT_WRITEDATA, &m_body);
        set(CURLOPT_USERNAME, m_user.constData());
        set(CURLOPT_PASSWORD, m_password.constData());
        set(CURLOPT_USE_SSL, long(server.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        if (!m_ca.isEmpty())
            set(CURLOPT_CAINFO, m_ca.constData());
        set(CURLOPT_CONNECTTIMEOUT, 20L);
        // a server that stops answering mid-way is given up after a minute
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, 60L);
        // and whatever it sends, the log-on and each message sent end in time
        set(CURLOPT_TIMEOUT, long(m_seconds));
        if (m_progress) {
            set(CURLOPT_NOPROGRESS, 0L);
            set(CURLOPT_XFERINFOFUNCTION, &Handle::onProgress);
            set(CURLOPT_XFERINFODATA, this);
        }
    }
    ~Handle() {
        if (m_curl) {
            set(CURLOPT_NOPROGRESS, 1L); // whoever was asked may be gone
            curl_easy_cleanup(m_curl);   // an IMAP connection still open says LOGOUT
        }
        m_password.fill('\0');
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    template <typename T> void set(CURLoption option, T value) {
        curl_easy_setopt(m_curl, option, value);
    }

    // Runs the request set up; throws MailError with the server's answer,
    // or libcurl's text when the server gave none.
    void perform() {
        m_lines.clear();
        m_body.clear();
        m_errorText[0] = '\0';
        QElapsedTimer took;
        took.start();
        const CURLcode rc = curl_easy_perform(m_curl);
        if (rc == CURLE_OK)
            return;
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            throw MailError(Canceled, int(rc));
        if (rc == CURLE_OPERATION_TIMEDOUT && took.elapsed() >= qint64(m_seconds) * 1000)
            throw MailError(overTime(m_seconds), int(rc));
        QString text = serverRefusal();
        if (text.isEmpty())
            text = QString::fromUtf8(m_errorText[0] ? m_errorText : curl_easy_strerror(rc));
        throw MailError(text, int(rc));
    }

    CURL* curl() const { return m_curl; }

private:
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Handle*>(self)->m_progress() ? 0 : 1;
    }

    // The last refusal among the server's lines: a tagged NO or BAD of
    // IMAP (without its response code), a 4xx or 5xx reply of SMTP.
    QString serverRefusal() const {
        static const QRegularExpression imap(
            QStringLiteral("^[A-Za-z]+[0-9]+ (?:NO|BAD) (?:\\[[^\\]]*\\] )?(.*)$"));
        static const QRegularExpression smtp(QStringLiteral("^[45][0-9][0-9][ -](.*)$"));
        const QList<QByteArray> all = m_lines.split('\n');
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            const QString line = QString::fromUtf8(it->trimmed());
            const auto m = (m_kind == Imap ? imap : smtp).match(line);
            if (m.hasMatch())
                return m.captured(1).trimmed();
        }
        return {};
    }

    Kind m_kind;
    int m_seconds;
    Progress m_progress;
    CURL* m_curl = nullptr;
    QByteArray m_user, m_password, m_ca;
    QByteArray m_lines, m_body;
    char m_errorText[CURL_ERROR_SIZE] = {};
};

// Sends messages over one SMTP connection, kept between them.
class Sender {
public:
    Sender(const MailServer& server, const QString& password, Progress progress = {})
        : m_server(server), m_handle(server, password, Handle::Smtp, std::move(progress)) {
        const QString domain = QSysInfo::machineHostName().isEmpty() ? QStringLiteral("localhost")
                                                                     : QSysInfo::machineHostName();
        m_url = QStringLiteral("smtp://%1:%2/%3")
                    .arg(urlHost(server.host))
                    .arg(server.smtpPort)
                    .arg(QString::fromUtf8(QUrl::toPercentEncoding(domain)))
                    .toUtf8();
        m_handle.set(CURLOPT_URL, m_url.constData());
    }

    void send(const MailMessage& message) {
        QString why;
        Upload upload{toMime(message, &why)};
        if (upload.bytes.isEmpty())
            throw MailError(why);
        if (!isAddress(m_server.sender.address))
            throw MailError(QStringLiteral("%1 names no sender (Sender).").arg(MailSettingsFile));
        const QByteArray from = envelopeAddress(m_server.sender.address);
        std::vector<QByteArray> rcpt;
        for (const QList<MailAddress>* list : {&message.to, &message.cc})
            for (const MailAddress& a : *list)
                rcpt.push_back(envelopeAddress(a.address));
        curl_slist* recipients = nullptr;
        for (const QByteArray& r : rcpt)
            recipients = curl_slist_append(recipients, r.constData());
        m_handle.set(CURLOPT_MAIL_FROM, from.constData());
        m_handle.set(CURLOPT_MAIL_RCPT, recipients);
        m_handle.set(CURLOPT_UPLOAD, 1L);
        m_handle.set(CURLOPT_READFUNCTION, &supply);
        m_handle.set(CURLOPT_READDATA, &upload);
        m_handle.set(CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.bytes.size()));
        try {
            m_handle.perform();
        } catch (...) {
            m_handle.set(CURLOPT_MAIL_RCPT, static_cast<curl_slist*>(nullptr));
            curl_slist_free_all(recipients);
            throw;
        }
        m_handle.set(CURLOPT_MAIL_RCPT, static_cast<curl_slist*>(nullptr));
        curl_slist_free_all(recipients);
    }

private:
    MailServer m_server;
    Handle m_handle;
    QByteArray m_url;
};

// ---------------------------------------------------------------- IMAP answers

[[noreturn]] void unreadable() {
    throw MailError(QStringLiteral("The mail server's answer cannot be read."));
}

// A literal's announced length, digits alone and no more than MaxLiteral.
qsizetype literalLength(QByteArrayView digits) {
    if (digits.isEmpty())
        unreadable();
    qsizetype n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            unreadable();
        n = n * 10 + (c - '0');
        if (n > detail::MaxLiteral)
            unreadable();
    }
    return n;
}

// Reads the untagged FETCH answers out of the lines an IMAP server sent:
// atoms, quoted strings, literals ({n} CR LF and n bytes) and lists.
class FetchReader {
public:
    using Item = detail::FetchItem;

    explicit FetchReader(const QByteArray& text) : t(text) {}

    QList<Item> items() {
        static const QRegularExpression fetch(QStringLiteral("^\\* [0-9]+ FETCH \\("),
                                              QRegularExpression::CaseInsensitiveOption);
        QList<Item> out;
        while (p < t.size()) {
            const qsizetype eol = t.indexOf('\n', p);
            const qsizetype end = eol < 0 ? t.size() : eol;
            const QByteArray head = t.mid(p, std::min<qsizetype>(end - p, 32));
            const auto m = fetch.match(QString::fromLatin1(head));
            if (m.hasMatch()) {
                p += m.capturedLength();
                out.append(readFetch());
                const qsizetype next = t.indexOf('\n', p);
                p = next < 0 ? t.size() : next + 1;
            } else {
                p = end + 1;
            }
        }
        return out;
    }

private:
    // The items of one FETCH answer, up to its closing parenthesis.
    Item readFetch() {
        Item item;
        while (true) {
            skipBlanks();
            if (p >= t.size() || t[p] == ')') {
                ++p;
                return item;
            }
            const QByteArray name = readName().toUpper();
            skipBlanks();
            const QByteArray value = readValue();
            if (name == "UID")
                item.uid = value.toLongLong();
            else if (name == "INTERNALDATE")
                item.internalDate = value;
            else if (name.startsWith("BODY["))
                item.body = value;
        }
    }

    void skipBlanks() {
        while (p < t.size() && (t[p] == ' ' || t[p] == '\r' || t[p] == '\n'))
            ++p;
    }

    // An item's name: BODY[HEADER.FIELDS (DATE FROM SUBJECT)] holds blanks
    // and parentheses between its brackets.
    QByteArray readName() {
        const qsizetype start = p;
        int depth = 0;
        while (p < t.size()) {
            const char c = t[p];
            if (c == '[')
                ++depth;
            else if (c == ']')
                --depth;
            else if (depth == 0 && (c == ' ' || c == '(' || c == ')' || c == '\r' || c == '\n'))
                break;
            ++p;
        }
        return t.mid(start, p - start);
    }

    QByteArray readValue() {
        if (p >= t.size())
            return {};
        const char c = t[p];
        if (c == '"') {
            QByteArray v;
            for (++p; p < t.size() && t[p] != '"'; ++p) {
                if (t[p] == '\\' && p + 1 < t.size())
                    ++p;
                v += t[p];
            }
            ++p;
            return v;
        }
        if (c == '{') {
            const qsizetype close = t.indexOf('}', p);
            if (close < 0)
                unreadable();
            const qsizetype n = literalLength(QByteArrayView(t).sliced(p + 1, close - p - 1));
            p = close + 1;
            if (p < t.size() && t[p] == '\r')
                ++p;
            if (p < t.size() && t[p] == '\n')
                ++p;
            if (n > t.size() - p)
                unreadable();
            const QByteArray v = t.mid(p, n);
            p += n;
            return v;
        }
        if (c == '(') {
            // a list, kept by no one: walked without recursion, as deep as
            // a server nests it
            qsizetype depth = 0;
            while (p < t.size()) {
                const char d = t[p];
                if (d == '(') {
                    ++depth;
                    ++p;
                } else if (d == ')') {
                    ++p;
                    if (--depth == 0)
                        return {};
                } else if (d == ' ' || d == '\r' || d == '\n') {
                    skipBlanks();
                } else if (d == '"' || d == '{') {
                    readValue(); // a string or literal: no list within
                } else {
                    readName();
                }
            }
            return {}; // unclosed: the answer ends within it
        }
        return readName(); // an atom, a number or NIL
    }

    const QByteArray& t;
    qsizetype p = 0;
};

// "17-Jul-1996 02:44:25 -0700"
QDateTime internalDate(const QByteArray& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*([0-9]{1,2})-([A-Za-z]{3})-([0-9]{4}) "
                       "([0-9]{2}):([0-9]{2}):([0-9]{2}) ([+-])([0-9]{2})([0-9]{2})$"));
    const auto m = re.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return {};
    static const QStringList months{
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    const int month = int(months.indexOf(m.captured(2).toLower())) + 1;
    const QDate date(m.captured(3).toInt(), month, m.captured(1).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    const int offset = (m.captured(8).toInt() * 60 + m.captured(9).toInt()) * 60 *
                       (m.captured(7) == u"-" ? -1 : 1);
    const QDateTime t(date, time, Qt::OffsetFromUTC, offset);
    return t.isValid() ? t.toLocalTime() : QDateTime();
}

// UIDs as an IMAP set: runs of consecutive ones as ranges ("3:7,9").
QByteArray uidSet(QList<qint64> uids) {
    std::sort(uids.begin(), uids.end());
    QByteArray set;
    for (qsizetype i = 0; i < uids.size();) {
        qsizetype j = i;
        while (j + 1 < uids.size() && uids[j + 1] == uids[j] + 1)
            ++j;
        if (!set.isEmpty())
            set += ',';
        set += QByteArray::number(uids[i]);
        if (j > i)
            set += ':' + QByteArray::number(uids[j]);
        i = j + 1;
    }
    return set;
}

std::atomic<int> sessionCount{0};

// An IMAP connection: libcurl connects, negotiates TLS and logs on; the
// commands are then our own over that connection, their answers read with
// their literals, however long (libcurl's own reading of untagged answers
// stops at a few hundred kilobytes and knows no literals in them).
class ImapConnection {
public:
    struct Reply {
        QByteArray untagged; // every untagged line, literals included
        QByteArray status;   // the tagged line's text after the tag
    };

    ImapConnection(const MailServer& server, const QString& password, Progress progress)
        : m_handle(server, password, Handle::Imap, progress), m_seconds(server.stepSeconds),
          m_progress(std::move(progress)) {
        startStep();
        m_url =
            QStringLiteral("imap://%1:%2/").arg(urlHost(server.host)).arg(server.imapPort).toUtf8();
        m_handle.set(CURLOPT_URL, m_url.constData());
        m_handle.set(CURLOPT_CONNECT_ONLY, 1L);
        m_handle.perform(); // greeting, STARTTLS, log-on
        curl_socket_t socket = CURL_SOCKET_BAD;
        curl_easy_getinfo(m_handle.curl(), CURLINFO_ACTIVESOCKET, &socket);
        if (socket == CURL_SOCKET_BAD)
            throw MailError(QStringLiteral("The mail server closed the connection."));
        m_socket = socket;
    }

    // A step of the session begins: its commands together have the step's
    // time.
    void startStep() { m_deadline = QDeadlineTimer(qint64(m_seconds) * 1000); }
    // The last step, often run while the window goes: short, and asking no one.
    void closing() {
        m_progress = nullptr;
        m_deadline = QDeadlineTimer(qint64(std::min(m_seconds, 5)) * 1000);
    }

    // Runs a command; throws MailError with the server's text when it
    // answers NO or BAD.
    Reply command(const QByteArray& text) {
        // an answer left half read puts every later one out of step
        if (m_outOfStep)
            throw MailError(
                QStringLiteral("The mail session was interrupted: log off and on again."));
        m_outOfStep = true;
        const QByteArray tag = 'T' + QByteArray::number(++m_tag) + ' ';
        sendAll(tag + text + "\r\n");
        QByteArray& b = m_in;
        qsizetype start = 0; // of the line being read
        qsizetype scan = 0;  // of the part of its line after the last literal
        qsizetype from = 0;  // where the line's end is looked for: bytes not yet searched
        qsizetype lines = 0; // untagged lines of the answer
        while (true) {
            const qsizetype eol = b.indexOf("\r\n", from);
            if (eol < 0) {
                if (b.size() - scan > detail::MaxLiteral)
                    unreadable();                    // a line without end
                from = std::max(scan, b.size() - 1); // a CR may be last
                receive();
                continue;
            }
            if (const qsizetype n = detail::literalBefore(b, scan, eol); n >= 0) {
                if (eol + 2 + n > detail::MaxAnswer)
                    tooLarge();
                while (b.size() < eol + 2 + n)
                    receive();
                scan = from = eol + 2 + n;
                continue;
            }
            if (b.mid(start, tag.size()) == tag) {
                Reply r{b.left(start), b.mid(start + tag.size(), eol - start - tag.size())};
                b.remove(0, eol + 2);
                m_outOfStep = false;
                static const QRegularExpression refused(
                    QStringLiteral("^(?:NO|BAD) (?:\\[[^\\]]*\\] ?)?(.*)$"),
                    QRegularExpression::CaseInsensitiveOption);
                if (const auto m = refused.match(QString::fromUtf8(r.status)); m.hasMatch())
                    throw MailError(m.captured(1).trimmed());
                return r;
            }
            start = scan = from = eol + 2;
            if (++lines > detail::MaxAnswerLines)
                throw MailError(QStringLiteral("The mail server's answer has more than %1 lines; "
                                               "the rest was refused.")
                                    .arg(detail::MaxAnswerLines));
            if (start > detail::MaxAnswer)
                tooLarge();
        }
    }

private:
    [[noreturn]] static void tooLarge() {
        throw MailError(QStringLiteral("The mail server's answer is larger than %1 MB; "
                                       "the rest was refused.")
                            .arg(detail::MaxAnswer / (1024 * 1024)));
    }

    // The step's time and the user's patience, asked at most every 50 ms.
    void checkStep() {
        if (m_deadline.hasExpired())
            throw MailError(overTime(m_seconds));
        if (m_progress && (!m_asked.isValid() || m_asked.elapsed() >= 50)) {
            m_asked.start();
            if (!m_progress())
                throw MailError(Canceled);
        }
    }

    // Waits for the socket in slices of a tenth of a second: a minute
    // without a byte, the step's time or a cancel ends the wait.
    void wait(short events) {
        const QDeadlineTimer quiet(60000);
        while (true) {
            checkStep();
            if (quiet.hasExpired())
                throw MailError(QStringLiteral("The mail server did not answer."));
            pollfd p{curl_socket_t(m_socket), events, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready > 0)
                return;
            if (ready < 0 && errno != EINTR)
                throw MailError(QString::fromLocal8Bit(strerror(errno)));
        }
    }

    void sendAll(const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            size_t n = 0;
            const CURLcode rc = curl_easy_send(m_handle.curl(), bytes.constData() + sent,
                                               size_t(bytes.size() - sent), &n);
            if (rc == CURLE_AGAIN) {
                wait(POLLOUT);
                continue;
            }
            if (rc != CURLE_OK)
                throw MailError(QString::fromUtf8(curl_easy_strerror(rc)), int(rc));
            sent += qsizetype(n);
        }
    }

    void receive() {
        checkStep(); // a server that never pauses is still bounded by them
        char buffer[65536];
        while (true) {
            size_t n = 0;
            const CURLcode rc = curl_easy_recv(m_handle.curl(), buffer, sizeof buffer, &n);
            if (rc == CURLE_AGAIN) {
                wait(POLLIN);
                continue;
            }
            if (rc != CURLE_OK)
                throw MailError(QString::fromUtf8(curl_easy_strerror(rc)), int(rc));
            if (n == 0)
                throw MailError(QStringLiteral("The mail server closed the connection."));
            m_in.append(buffer, qsizetype(n));
            return;
        }
    }

    Handle m_handle;
    int m_seconds;
    Progress m_progress;
    QDeadlineTimer m_deadline;
    QElapsedTimer m_asked;
    QByteArray m_url;
    qint64 m_socket = -1;
    int m_tag = 0;
    bool m_outOfStep = false;
    QByteArray m_in;
};

class CurlSession final : public MailSession {
public:
    CurlSession(const MailServer& server, const QString& password, Progress progress)
        : m_server(server), m_password(password), m_progress(std::move(progress)),
          m_id(QString::number(sessionCount.fetch_add(1) + 1)) {
        m_imap = std::make_unique<ImapConnection>(server, password, m_progress);
        m_imap->command("SELECT INBOX");
    }

    QString id() const override { return m_id; }

    QList<MailHeader> fetchUnread() override {
        ImapConnection& c = imap();
        c.startStep();
        m_leftOut = 0;
        c.command("NOOP"); // the server takes in the mail that came since
        QList<qint64> uids;
        for (const QByteArray& line : c.command("UID SEARCH UNSEEN").untagged.split('\n')) {
            const QByteArray l = line.trimmed();
            if (!l.toUpper().startsWith("* SEARCH"))
                continue;
            for (const QByteArray& word : l.mid(8).split(' ')) {
                bool ok = false;
                const qint64 uid = word.toLongLong(&ok);
                if (ok)
                    uids.append(uid);
            }
        }
        if (uids.isEmpty())
            return {};
        // the oldest are listed; the rest wait until these are read
        std::sort(uids.begin(), uids.end());
        if (uids.size() > detail::MaxUnread) {
            m_leftOut = uids.size() - detail::MaxUnread;
            uids.resize(detail::MaxUnread);
        }
        const QByteArray answer =
            c.command("UID FETCH " + uidSet(uids) +
                      " (UID INTERNALDATE BODY.PEEK[HEADER.FIELDS (DATE FROM TO SUBJECT)])")
                .untagged;
        QList<MailHeader> out;
        for (const detail::FetchItem& item : detail::fetchItems(answer)) {
            if (item.uid <= 0)
                continue;
            MailHeader h;
            h.uid = item.uid;
            h.received = internalDate(item.internalDate);
            if (const auto m = fromMime(item.body + "\r\n")) {
                h.from = m->from;
                h.to = m->to;
                h.subject = m->subject;
            }
            out.append(h);
        }
        std::stable_sort(out.begin(), out.end(), [](const MailHeader& a, const MailHeader& b) {
            return a.received != b.received ? a.received < b.received : a.uid < b.uid;
        });
        return out;
    }

    qsizetype unreadLeftOut() const override { return m_leftOut; }

    MailMessage open(qint64 uid) override {
        imap().startStep();
        const QByteArray answer =
            imap().command("UID FETCH " + QByteArray::number(uid) + " (UID BODY[])").untagged;
        for (const detail::FetchItem& item : detail::fetchItems(answer)) {
            if (item.uid != uid)
                continue;
            QString why;
            const auto m = fromMime(item.body, &why);
            if (!m)
                throw MailError(why);
            return *m;
        }
        throw MailError(QStringLiteral("The message is no longer in the mailbox."));
    }

    void send(const MailMessage& message) override {
        imap(); // a session logged off sends nothing
        if (!m_sender)
            m_sender = std::make_unique<Sender>(m_server, m_password, m_progress);
        m_sender->send(message);
    }

    void logOff() override {
        if (m_imap) {
            try {
                m_imap->closing();
                m_imap->command("LOGOUT");
            } catch (const MailError&) {
                // gone already: nothing to sign off from
            }
        }
        m_sender.reset();
        m_imap.reset();
        m_password.fill(u'\0');
    }

    ~CurlSession() override { logOff(); }

private:
    ImapConnection& imap() {
        if (!m_imap)
            throw MailError(QStringLiteral("The mail session is logged off."));
        return *m_imap;
    }

    MailServer m_server;
    QString m_password;
    Progress m_progress;
    QString m_id;
    qsizetype m_leftOut = 0;
    std::unique_ptr<ImapConnection> m_imap;
    std::unique_ptr<Sender> m_sender;
};

} // namespace

namespace detail {

QList<FetchItem> fetchItems(const QByteArray& answer) {
    return FetchReader(answer).items();
}

qsizetype literalBefore(const QByteArray& b, qsizetype from, qsizetype eol) {
    if (eol <= from || b[eol - 1] != '}')
        return -1;
    // looked for within the line alone: a long answer before it is not read again
    const qsizetype inLine = QByteArrayView(b).sliced(from, eol - from).lastIndexOf('{');
    if (inLine < 0)
        return -1;
    const qsizetype open = from + inLine;
    const QByteArrayView inside = QByteArrayView(b).sliced(open + 1, eol - open - 2);
    // words in braces end a line of text; a number, signed or not, is a literal's length
    const bool number = !inside.isEmpty() && std::all_of(inside.begin(), inside.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-';
    });
    return number ? literalLength(inside) : -1;
}

} // namespace detail

std::unique_ptr<MailSession> logOn(const MailServer& server, const QString& password,
                                   Progress progress) {
    return std::make_unique<CurlSession>(server, password, std::move(progress));
}

void sendNotice(const MailServer& server, const QString& password, const QString& subject,
                const QString& text, const std::function<void()>& between) {
    if (server.notices.isEmpty())
        throw MailError(QStringLiteral("%1 names no notice recipient (Notice1 to Notice3).")
                            .arg(MailSettingsFile));
    Sender sender(server, password);
    // a recipient refused keeps none of the others from their message
    QStringList failed;
    for (const MailAddress& to : server.notices) {
        MailMessage m;
        m.from = server.sender;
        m.to = {to};
        m.subject = subject;
        m.body = text;
        try {
            sender.send(m);
        } catch (const MailError& e) {
            failed << QStringLiteral("%1 (%2)").arg(to.address, e.message);
        }
        if (between)
            between();
    }
    if (!failed.isEmpty())
        throw MailError(QStringLiteral("The notice was not sent to %1.")
                            .arg(failed.join(QStringLiteral("; "))));
}

} // namespace th::mail
