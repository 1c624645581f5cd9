// The mail transports: Mail.dat and the netrc file read as written, IMAP
// answers read or refused however a server words them, and a
// session against real servers on loopback (the test command starts them:
// scripts/mail-start): what is sent over SMTP is read back over IMAP,
// fetching marks nothing read, opening does, every notice is a message of
// its own, and TLS is negotiated; and a hostile server on loopback that
// nests, floods, trickles or stalls is refused in bounded time and memory.

#include "platform/net/MailTransport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

using namespace th;
using namespace th::mail;

namespace {

// The settings read, on one line, for the table's expectations.
QString summary(const MailServer& s) {
    // Joins the settings in a fixed order with '|'. The sender is always written as "name
    // <address>", so empty settings give " <>". After the three single arg calls, the six-string
    // call fills %4 to %9 in one pass and the last call fills %10.
    QStringList notices;
    for (const MailAddress& a : s.notices)
        notices << (a.name.isEmpty() ? a.address : a.name + " <" + a.address + ">");
    return QStringLiteral("%1|%2|%3|%4|%5 <%6>|%7|%8|%9|%10")
        .arg(s.host)
        .arg(s.imapPort)
        .arg(s.smtpPort)
        .arg(s.user, s.sender.name, s.sender.address, s.fallback, notices.join(u','),
             s.requireTls ? QStringLiteral("required") : QStringLiteral("try"))
        .arg(s.caFile);
}

// WriteOnly truncates any existing file, so the file holds exactly the given bytes.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The test servers, or nullopt (and the test skips) when none were started.
std::optional<MailServer> testServer() {
    // The servers are described only by the environment. A port left unset or not a number reads
    // as 0. The password stays out of MailServer and is passed separately to logOn and sendNotice.
    if (!qEnvironmentVariableIsSet("TALLYHAWK_MAIL_HOST"))
        return std::nullopt;
    MailServer s;
    s.host = qEnvironmentVariable("TALLYHAWK_MAIL_HOST");
    s.imapPort = qEnvironmentVariableIntValue("TALLYHAWK_MAIL_IMAP_PORT");
    s.smtpPort = qEnvironmentVariableIntValue("TALLYHAWK_MAIL_SMTP_PORT");
    s.user = qEnvironmentVariable("TALLYHAWK_MAIL_USER");
    s.caFile = qEnvironmentVariable("TALLYHAWK_MAIL_CA");
    s.sender = {QStringLiteral("Tallyhawk Agency"), QStringLiteral("agency@example.com")};
    return s;
}

QString testPassword() {
    return qEnvironmentVariable("TALLYHAWK_MAIL_PASSWORD");
}

// QFAIL and QSKIP return from the function they are in, so this macro must be used directly in a
// test function. Failing when servers are required stops a run without them from passing by
// skipping every server test.
#define TH_MAIL_SERVER(var)                                                                        \
    const std::optional<MailServer> var = testServer();                                            \
    if (!var) {                                                                                    \
        if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_MAIL"))                                   \
            QFAIL("TALLYHAWK_REQUIRE_MAIL is set but no test mail server is (TALLYHAWK_MAIL_*)");  \
        QSKIP("no test mail server (TALLYHAWK_MAIL_HOST); scripts/mail-start starts one");         \
    }

// A hostile IMAP server on loopback for one connection: it logs anyone on,
// lists the unread mail as told and answers the fetch of their headers (or
// the greeting itself) with what a case gives. Every wait of its thread is
// short, and it ends when the client closes or the test ends it.
class HostileServer {
public:
    // Writes to the client on the step given; false ends the connection.
    using Act = std::function<bool(HostileServer&, const QByteArray& tag)>;
    // AtGreeting hands the fresh connection to the case's act without a greeting. AtFetch speaks
    // just enough IMAP to reach UID FETCH and lets the act answer only that.
    enum When { AtGreeting, AtFetch };

    // Binding to port 0 lets the system choose a free loopback port, read back through getsockname
    // into port. The backlog of 1 fits the single connection served. The thread starts last, after
    // every field it uses is set.
    HostileServer(When when, Act act, QByteArray search = "* SEARCH 1\r\n")
        : m_when(when), m_act(std::move(act)), m_search(std::move(search)) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), size) != 0 ||
            ::listen(m_listen, 1) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            qFatal("no loopback socket for the hostile server");
        port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    // Every wait in the server thread lasts at most about 100 ms (poll, socket timeouts, pause
    // slices), so after the stop flag is set, join returns soon. The listening socket is closed
    // only after the thread that might accept on it has ended.
    ~HostileServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }

    // Sends all of bytes; false once the client is gone or the test ends.
    bool put(const QByteArray& bytes) {
        // send may take only part of the bytes, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a closed client into an error instead of a SIGPIPE that would kill
        // the test. The 100 ms send timeout gives EAGAIN, which is retried after checking the stop
        // flag.
        for (qsizetype sent = 0; sent < bytes.size();) {
            if (m_stop)
                return false;
            const ssize_t n = ::send(m_client, bytes.constData() + sent,
                                     size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    // Waits, false when the test ends meanwhile.
    bool pause(int ms) {
        // Sleeps in 10 ms slices so a stop is noticed quickly: 200 ms is 20 slices, and anything
        // under 10 ms does not sleep at all.
        for (int i = 0; i < ms / 10 && !m_stop; ++i)
            QThread::msleep(10);
        return !m_stop;
    }
    // The server thread appends while the test thread reads, so the list is copied under the
    // mutex.
    QList<QByteArray> commands() {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

    // The loopback port the client must connect to, set once by the constructor.
    int port = 0;

private:
    // Polls with a 100 ms timeout until a client connects or the test ends. The 100 ms send and
    // receive timeouts then bound every later call, so the stop flag is seen even while the client
    // stays silent.
    void run() {
        pollfd p{m_listen, POLLIN, 0};
        while (!m_stop && ::poll(&p, 1, 100) == 0) {
        }
        if (m_stop)
            return;
        m_client = ::accept(m_listen, nullptr, nullptr);
        timeval t{0, 100000};
        ::setsockopt(m_client, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
        ::setsockopt(m_client, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        if (m_when == AtGreeting)
            m_act(*this, {});
        else
            converse();
        ::close(m_client);
    }

    // Answers line by line: the tag is the text before the first blank, and the command is the
    // rest in upper case, recorded for the test to inspect. CAPABILITY, UID SEARCH and LOGOUT get
    // fixed answers, UID FETCH goes to the case's act, and anything else gets a plain OK.
    void converse() {
        if (!put("* OK hostile IMAP ready\r\n"))
            return;
        QByteArray in;
        while (!m_stop) {
            char buffer[4096];
            const ssize_t n = ::recv(m_client, buffer, sizeof buffer, 0);
            // A return of 0 means the client closed. A timeout only loops back so the stop flag is
            // checked again.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return;
            if (n > 0)
                in.append(buffer, n);
            for (qsizetype eol; (eol = in.indexOf("\r\n")) >= 0;) {
                const QByteArray line = in.left(eol);
                in.remove(0, eol + 2);
                const QByteArray tag = line.left(line.indexOf(' '));
                const QByteArray command = line.mid(tag.size() + 1).toUpper();
                {
                    std::lock_guard lock(m_mutex);
                    m_commands << command;
                }
                const QByteArray ok = tag + " OK done\r\n";
                bool on = true;
                if (command.startsWith("CAPABILITY"))
                    on = put("* CAPABILITY IMAP4rev1\r\n" + ok);
                else if (command.startsWith("UID SEARCH"))
                    on = put(m_search + ok);
                else if (command.startsWith("UID FETCH"))
                    on = m_act(*this, tag);
                else if (command.startsWith("LOGOUT"))
                    on = put("* BYE\r\n" + ok) && false;
                else
                    on = put(ok); // LOGIN, SELECT, NOOP
                if (!on)
                    return;
            }
        }
    }

    When m_when;
    Act m_act;
    QByteArray m_search;
    int m_listen = -1;
    int m_client = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QList<QByteArray> m_commands;
    std::thread m_thread;
};

// The answer to the fetch of headers: one message, the subject given.
QByteArray oneHeader(const QByteArray& tag, const QByteArray& before, const QByteArray& subject) {
    // The literal's length is the header's exact byte count, so the client reads precisely those
    // bytes as the header. Anything in before is placed ahead of the header item inside the same
    // FETCH answer.
    const QByteArray header = "Subject: " + subject + "\r\n\r\n";
    return "* 1 FETCH (UID 1 " + before + "BODY[HEADER.FIELDS (DATE FROM TO SUBJECT)] {" +
           QByteArray::number(header.size()) + "}\r\n" + header + ")\r\n" + tag + " OK done\r\n";
}

// What the hostile server does, by a case's name.
HostileServer::Act hostileAct(const QByteArray& kind) {
    using S = HostileServer;
    // Writes the bytes, waits, and repeats until the client goes or the test ends. With empty
    // bytes put returns true at once, so the loop is only pauses, which makes the server silent.
    const auto endlessly = [](const QByteArray& bytes, int ms) {
        return [bytes, ms](S& s, const QByteArray&) {
            while (s.put(bytes) && s.pause(ms)) {
            }
            return false;
        };
    };
    // 300,000 opening and then closing parentheses ahead of the header item. A reader that
    // recursed once per level would run out of stack, yet the subject must still be found.
    if (kind == "nested")
        return [](S& s, const QByteArray& tag) {
            return s.put(oneHeader(
                tag, "X " + QByteArray(300000, '(') + QByteArray(300000, ')') + " ", "deep"));
        };
    // The parentheses never close before the tagged OK; the test still expects one header from
    // this answer.
    if (kind == "nested, unclosed")
        return [](S& s, const QByteArray& tag) {
            return s.put("* 1 FETCH (UID 1 X " + QByteArray(300000, '(') + "\r\n" + tag +
                         " OK done\r\n");
        };
    // The search lists more UIDs than are fetched. The one header sent carries the subject the
    // test expects for the oldest mail.
    if (kind == "many unread")
        return [](S& s, const QByteArray& tag) { return s.put(oneHeader(tag, {}, "oldest")); };
    // More bytes than the largest literal allowed, with no line end, then silence. The client must
    // give up on the line instead of buffering it without bound.
    if (kind == "line without end")
        return [](S& s, const QByteArray&) {
            s.put(QByteArray(detail::MaxLiteral + 1024 * 1024, 'x'));
            while (s.pause(100)) {
            }
            return false;
        };
    // Each line comes well within any single read timeout, so only the step's overall time can end
    // the wait.
    if (kind == "a line every 200 ms")
        return endlessly("* OK still fetching\r\n", 200);
    // 1000 short lines per write, with no pause, until the client's line limit is reached.
    if (kind == "short lines")
        return endlessly(QByteArray("* 1 EXISTS\r\n").repeated(1000), 0);
    // Endless 1 MiB literals, until the client's limit on the answer's total size is reached.
    if (kind == "literals")
        return endlessly("* 1 FETCH (BODY[] {1048576}\r\n" + QByteArray(1048576, 'm') + ")\r\n", 0);
    return endlessly({}, 100); // silence
}

MailMessage message(const QString& to, const QString& subject, const QString& body) {
    MailMessage m;
    m.from = {QStringLiteral("Tallyhawk Agency"), QStringLiteral("agency@example.com")};
    m.to = {{QString(), to}};
    m.subject = subject;
    m.body = body;
    return m;
}

} // namespace

class TestMailTransport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void settings_data();
    void settings();
    void netrc_data();
    void netrc();
    void fetchAnswers_data();
    void fetchAnswers();
    void literalAnnouncements_data();
    void literalAnnouncements();
    void hostileServer_data();
    void hostileServer();
    void roundTrip();
    void fetchMarksNothingRead();
    void largeAnswer();
    void notices();
    void noticeRefusals();
    void headerInjection();
    void refusedMessage();
    void wrongPassword();
    void tls_data();
    void tls();
};

// Every case starts with no unread mail: what earlier cases left is opened.
void TestMailTransport::init() {
    const auto server = testServer();
    if (!server || QByteArray(QTest::currentTestFunction()).startsWith("settings") ||
        QByteArray(QTest::currentTestFunction()).startsWith("netrc") ||
        QByteArray(QTest::currentTestFunction()).startsWith("hostile") ||
        QByteArray(QTest::currentTestFunction()).startsWith("fetchAnswers") ||
        QByteArray(QTest::currentTestFunction()).startsWith("literal"))
        return;
    auto session = logOn(*server, testPassword());
    for (const MailHeader& h : session->fetchUnread())
        session->open(h.uid);
    QVERIFY(session->fetchUnread().isEmpty());
}

void TestMailTransport::settings_data() {
    // A null array means no file. QByteArray("") is empty but not null, so the "empty file" row
    // writes a file of zero bytes.
    QTest::addColumn<QByteArray>("file");  // null: no Mail.dat at all
    QTest::addColumn<QString>("expected"); // the summary, or a part of the error
    QTest::addColumn<bool>("ok");

    // With only a host, the ports are 143 for IMAP and 25 for SMTP, TLS is tried, and every other
    // field stays empty.
    QTest::newRow("defaults") << QByteArray("Host=mail.example.com;\n")
                              << "mail.example.com|143|25|| <>|||try|" << true;
    // Keys match in any case, blanks around keys and values are ignored (as in "IMAP PORT=993 "),
    // and the file may end in CR LF.
    QTest::newRow("every key, any case")
        << QByteArray("host=mx.example.com; IMAP PORT=993 ;smtp port=587;User=collector;"
                      "Sender=Agency Desk <agency@example.com>;Fallback=desk@example.com;"
                      "Notice1=ops@example.com;NOTICE2=\"Ops, Two\" <two@example.com>;"
                      "Notice3=three@example.com;TLS=required;CA=/etc/ca.pem\r\n")
        << "mx.example.com|993|587|collector|Agency Desk <agency@example.com>|desk@example.com|"
           "ops@example.com,Ops, Two <two@example.com>,three@example.com|required|/etc/ca.pem"
        << true;
    // Notices are ordered by their number, not their place in the file, and a missing Notice2
    // leaves no empty entry.
    QTest::newRow("notices in their order, a gap closed")
        << QByteArray("Host=h.example;Notice3=c@example.com;Notice1=a@example.com;")
        << "h.example|143|25|| <>||a@example.com,c@example.com|try|" << true;
    // A fallback written with a name keeps only its address.
    QTest::newRow("fallback named: its address")
        << QByteArray("Host=h;Fallback=Desk <d@example.com>") << "h|143|25|| <>|d@example.com||try|"
        << true;
    // A password under either key makes the whole file refused, whatever else it holds.
    QTest::newRow("password") << QByteArray("Host=h;User=u;Password=secret;")
                              << "must not hold a password" << false;
    QTest::newRow("pwd") << QByteArray("Host=h;PWD=secret;") << "must not hold a password" << false;
    // Every unknown key is named in one error, in file order.
    QTest::newRow("unknown key") << QByteArray("Host=h;Port=143;Colour=blue;")
                                 << "unknown keys Port, Colour" << false;
    QTest::newRow("bad sender") << QByteArray("Host=h;Sender=Agency <agency>;")
                                << "Sender in Mail.dat is not a mail address" << false;
    QTest::newRow("bad notice") << QByteArray("Host=h;Notice2=ops;")
                                << "Notice2 in Mail.dat is not a mail address" << false;
    QTest::newRow("port not a number") << QByteArray("Host=h;IMAP Port=imap;")
                                       << "IMAP Port in Mail.dat is not a port number" << false;
    QTest::newRow("port out of range") << QByteArray("Host=h;SMTP Port=70000;")
                                       << "SMTP Port in Mail.dat is not a port number" << false;
    QTest::newRow("tls value") << QByteArray("Host=h;TLS=yes;") << "Try or Required" << false;
    QTest::newRow("no host") << QByteArray("User=u;") << "names no mail server" << false;
    QTest::newRow("empty file") << QByteArray("") << "names no mail server" << false;
    QTest::newRow("missing file") << QByteArray() << "Mail.dat is missing" << false;
}

void TestMailTransport::settings() {
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    if (!file.isNull())
        writeFile(dir.filePath(QStringLiteral("Mail.dat")), file);
    // A success may leave the error alone; a failure must replace it with a message holding the
    // expected text.
    QString error = QStringLiteral("untouched");
    const auto server = readMailServer(dir.path(), &error);
    QCOMPARE(server.has_value(), ok);
    if (ok)
        QCOMPARE(summary(*server), expected);
    else
        QVERIFY2(error.contains(expected), qPrintable(error));
}

void TestMailTransport::netrc_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected"); // null: none found

    const QByteArray two = "machine mail.example.com login ann password first\n"
                           "machine mail.example.com login bob password second\n";
    QTest::newRow("first user") << two << "mail.example.com"
                                << "ann"
                                << "first";
    QTest::newRow("second user") << two << "mail.example.com"
                                 << "bob"
                                 << "second";
    // The host is matched without regard to case.
    QTest::newRow("host in other case") << two << "MAIL.Example.com"
                                        << "bob"
                                        << "second";
    QTest::newRow("unknown user") << two << "mail.example.com"
                                  << "cy" << QString();
    QTest::newRow("unknown host") << two << "other.example.com"
                                  << "ann" << QString();
    // Tokens need no line structure or fixed order; here the second machine's entry supplies the
    // password.
    QTest::newRow("one line, tokens in any order")
        << QByteArray("machine a.example password pa login ann machine b.example login ann "
                      "password pb")
        << "b.example"
        << "ann"
        << "pb";
    // An entry without a login matches any user of that host.
    QTest::newRow("entry without login")
        << QByteArray("machine h.example password any\n") << "h.example"
        << "whoever"
        << "any";
    // A default entry is used when no machine entry names the host.
    QTest::newRow("default after the machines")
        << QByteArray("machine h.example login ann password p1\ndefault login ann password dp\n")
        << "other.example"
        << "ann"
        << "dp";
    // A quoted password keeps its blanks, and a backslash escapes an inner quote.
    QTest::newRow("quoted password")
        << QByteArray("machine h.example login ann password \"with blanks \\\"and\\\" quotes\"\n")
        << "h.example"
        << "ann"
        << "with blanks \"and\" quotes";
    // A macro definition runs to the next empty line, so the entry inside it is not read and the
    // later one is.
    QTest::newRow("macdef skipped")
        << QByteArray("macdef init\nmachine h.example login ann password fake\n\n"
                      "machine h.example login ann password real\n")
        << "h.example"
        << "ann"
        << "real";
    QTest::newRow("no password") << QByteArray("machine h.example login ann\n") << "h.example"
                                 << "ann" << QString();
    QTest::newRow("no file") << QByteArray() << "h.example"
                             << "ann" << QString();
}

void TestMailTransport::netrc() {
    QFETCH(QByteArray, file);
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("netrc"));
    if (!file.isNull())
        writeFile(path, file);
    // The lookup reads the file named in the environment, pointed here at the temporary file, and
    // the previous value is put back right after the call.
    const QByteArray old = qgetenv("NETRC");
    qputenv("NETRC", path.toLocal8Bit());
    const auto password = netrcPassword(host, user);
    qputenv("NETRC", old);
    QCOMPARE(password.has_value(), !expected.isNull());
    if (password)
        QCOMPARE(*password, expected);
}

// FETCH answers as a server may send them, well-formed or hostile: a
// literal's length is read only when it is one and the answer holds it.
void TestMailTransport::fetchAnswers_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("literal") << QByteArray("* 1 FETCH (UID 7 BODY[] {5}\r\nhello)\r\n") << true
                             << qint64(7) << QByteArray("hello");
    // a list nested deeper than any stack holds calls, closed or not
    QTest::newRow("nested 300,000 deep")
        << "* 1 FETCH (X " + QByteArray(300000, '(') + QByteArray(300000, ')') +
               " UID 7 BODY[] {5}\r\nhello)\r\n"
        << true << qint64(7) << QByteArray("hello");
    // The unclosed list comes after the items already read, and they are still returned.
    QTest::newRow("nested, unclosed")
        << "* 1 FETCH (UID 7 BODY[] {5}\r\nhello X " + QByteArray(300000, '(') << true << qint64(7)
        << QByteArray("hello");
    // The parenthesis inside the quoted string and the two bytes of the {2} literal do not count
    // as list syntax. Counting the rest, "((" opens two levels, "(b)" opens and closes a third,
    // and "))" closes both, so UID is at the top level.
    QTest::newRow("nested among strings and literals")
        << QByteArray("* 1 FETCH (X ((\"a)\" {2}\r\n)) (b))) UID 7 BODY[] {5}\r\nhello)\r\n")
        << true << qint64(7) << QByteArray("hello");
    // A zero-length literal is an empty body, and the UID after it is still read.
    QTest::newRow("empty literal")
        << QByteArray("* 1 FETCH (BODY[] {0}\r\n UID 8)\r\n") << true << qint64(8) << QByteArray();
    // The 7 bytes "{-5})\r\n" are data and are never parsed as a literal.
    QTest::newRow("literal holding what looks like one")
        << QByteArray("* 2 FETCH (UID 9 BODY[] {7}\r\n{-5})\r\n)\r\n") << true << qint64(9)
        << QByteArray("{-5})\r\n");
    // A literal that ends exactly at the last byte of the answer, with no closing parenthesis, is
    // accepted.
    QTest::newRow("literal to the last byte") << QByteArray("* 2 FETCH (UID 3 BODY[] {3}\r\nabc")
                                              << true << qint64(3) << QByteArray("abc");
    // read as a length, it sends the reader back to BODY[], again and again
    QTest::newRow("negative length") << QByteArray("* 1 FETCH (UID 7 BODY[] {-14}\r\nhello)\r\n")
                                     << false << qint64(0) << QByteArray();
    QTest::newRow("signed length") << QByteArray("* 1 FETCH (UID 7 BODY[] {+5}\r\nhello)\r\n")
                                   << false << qint64(0) << QByteArray();
    QTest::newRow("not a number") << QByteArray("* 1 FETCH (UID 7 BODY[] {five}\r\nhello)\r\n")
                                  << false << qint64(0) << QByteArray();
    // Empty braces, an unclosed brace, a length beyond the bytes present, one byte over the 64 MiB
    // limit and a 20-digit length that overflows 64 bits are all refused with the same error.
    QTest::newRow("no length") << QByteArray("* 1 FETCH (UID 7 BODY[] {}\r\nhello)\r\n") << false
                               << qint64(0) << QByteArray();
    QTest::newRow("unclosed") << QByteArray("* 1 FETCH (UID 7 BODY[] {5") << false << qint64(0)
                              << QByteArray();
    QTest::newRow("longer than the answer")
        << QByteArray("* 1 FETCH (UID 7 BODY[] {50}\r\nhello)\r\n") << false << qint64(0)
        << QByteArray();
    QTest::newRow("over the limit")
        << QByteArray("* 1 FETCH (UID 7 BODY[] {67108865}\r\nhello)\r\n") << false << qint64(0)
        << QByteArray();
    QTest::newRow("overflowing")
        << QByteArray("* 1 FETCH (UID 7 BODY[] {99999999999999999999}\r\nhello)\r\n") << false
        << qint64(0) << QByteArray();
}

void TestMailTransport::fetchAnswers() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);
    QFETCH(qint64, uid);
    QFETCH(QByteArray, body);
    // A refused answer must throw MailError with this fixed message and never return items.
    if (!ok) {
        try {
            detail::fetchItems(answer);
            QFAIL("a literal that cannot be read was read");
        } catch (const MailError& e) {
            QCOMPARE(e.message, QStringLiteral("The mail server's answer cannot be read."));
        }
        return;
    }
    const QList<detail::FetchItem> items = detail::fetchItems(answer);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].uid, uid);
    QCOMPARE(items[0].body, body);
}

// The end of an answer's line, where a literal is announced before its
// bytes come: -1 for none, -2 for an announcement refused.
void TestMailTransport::literalAnnouncements_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qsizetype>("expected");

    QTest::newRow("none") << QByteArray("* OK done") << qsizetype(-1);
    QTest::newRow("literal") << QByteArray("* 1 FETCH (BODY[] {12}") << qsizetype(12);
    QTest::newRow("empty literal") << QByteArray("* 1 FETCH (BODY[] {0}") << qsizetype(0);
    // Exactly 67108864 is still a literal, the limit itself.
    QTest::newRow("at the limit") << QByteArray("{67108864}") << detail::MaxLiteral;
    // Braces holding a word are not a literal (-1), while braces holding a signed or too-large
    // number are refused (-2).
    QTest::newRow("words in braces") << QByteArray("* OK [ALERT] {maintenance}") << qsizetype(-1);
    QTest::newRow("negative") << QByteArray("* 1 FETCH (BODY[] {-5}") << qsizetype(-2);
    QTest::newRow("signed") << QByteArray("* 1 FETCH (BODY[] {+5}") << qsizetype(-2);
    QTest::newRow("over the limit") << QByteArray("* 1 FETCH (BODY[] {67108865}") << qsizetype(-2);
    QTest::newRow("overflowing") << QByteArray("* 1 FETCH (BODY[] {99999999999999999999}")
                                 << qsizetype(-2);
}

void TestMailTransport::literalAnnouncements() {
    QFETCH(QByteArray, line);
    QFETCH(qsizetype, expected);
    try {
        // The announcement is looked for at the end of the range given, here the whole line. A
        // refusal may come either as -2 or as the thrown error; the catch accepts the error only
        // for rows expecting -2.
        QCOMPARE(detail::literalBefore(line, 0, line.size()), expected);
    } catch (const MailError& e) {
        QCOMPARE(expected, qsizetype(-2));
        QCOMPARE(e.message, QStringLiteral("The mail server's answer cannot be read."));
    }
}

// A server that nests, floods, trickles or stalls: the session ends with a
// message saying why, in the step's time, keeping no more than the limits;
// the windows were asked all along whether to go on, and a cancel ends it.
void TestMailTransport::hostileServer_data() {
    QTest::addColumn<int>("when");
    QTest::addColumn<bool>("cancel");   // the user cancels after half a second
    QTest::addColumn<int>("seconds");   // the step's time
    QTest::addColumn<QString>("error"); // empty: read

    // The rows' expected errors are these message parts: the line and size limits, the step time
    // and the cancel. An empty error means the headers must be read.
    const int greeting = HostileServer::AtGreeting, fetch = HostileServer::AtFetch;
    const QString lines = QStringLiteral("more than 100000 lines; the rest was refused.");
    const QString large = QStringLiteral("larger than 96 MB; the rest was refused.");
    const QString late = QStringLiteral("did not finish its answer within 2 seconds.");
    const QString canceled = QStringLiteral("Canceled: the mail server was not waited for");
    QTest::newRow("nested") << fetch << false << 60 << QString();
    QTest::newRow("nested, unclosed") << fetch << false << 60 << QString();
    QTest::newRow("many unread") << fetch << false << 60 << QString();
    QTest::newRow("short lines") << fetch << false << 60 << lines;
    QTest::newRow("literals") << fetch << false << 60 << large;
    QTest::newRow("line without end")
        << fetch << false << 60 << QStringLiteral("The mail server's answer cannot be read.");
    // A step time of 2 seconds lets a trickle of lines, each one in time, still end the session.
    QTest::newRow("a line every 200 ms") << fetch << false << 2 << late;
    // With a 60-second step, only the cancel after half a second can end this wait within the
    // test.
    QTest::newRow("silence") << fetch << true << 60 << canceled;
    QTest::newRow("silence at the greeting") << greeting << false << 2 << late;
    QTest::newRow("silence at the greeting, cancelled") << greeting << true << 60 << canceled;
}

void TestMailTransport::hostileServer() {
    QFETCH(int, when);
    QFETCH(bool, cancel);
    QFETCH(int, seconds);
    QFETCH(QString, error);
    // The row's name chooses what the hostile server does.
    const QByteArray kind = QTest::currentDataTag();
    QByteArray search = "* SEARCH 1\r\n";
    // MaxUnread + 1000 UIDs are listed from the highest down to 1, so the client must pick the
    // lowest UIDs whatever order the server sends them in.
    if (kind == "many unread") {
        search = "* SEARCH";
        for (int uid = detail::MaxUnread + 1000; uid >= 1; --uid)
            search += ' ' + QByteArray::number(uid);
        search += "\r\n";
    }
    HostileServer server(HostileServer::When(when), hostileAct(kind), search);
    MailServer s;
    s.host = QStringLiteral("127.0.0.1");
    // Only IMAP is used here, so no SMTP port, CA or TLS is set.
    s.imapPort = server.port;
    s.user = QStringLiteral("pat");
    s.stepSeconds = seconds;
    int asked = 0;
    QElapsedTimer clock;
    clock.start();
    // Counts each call and asks for a cancel, by returning false, once a cancelling row has run
    // for more than 500 ms.
    const Progress progress = [&] {
        ++asked;
        return !(cancel && clock.elapsed() > 500);
    };
    // Success is allowed only for rows with no expected error. Any MailError must carry the row's
    // expected message part.
    try {
        auto session = logOn(s, QStringLiteral("secret"), progress);
        const QList<MailHeader> headers = session->fetchUnread();
        QVERIFY2(error.isEmpty(), "a hostile answer was taken");
        QCOMPARE(headers.size(), 1);
        if (kind == "nested")
            QCOMPARE(headers[0].subject, QStringLiteral("deep"));
        if (kind == "many unread") {
            // the oldest are asked for; the rest are counted
            QCOMPARE(headers[0].subject, QStringLiteral("oldest"));
            QCOMPARE(session->unreadLeftOut(), qsizetype(1000));
            // This flag hides the progress counter only inside this block; the check after the try
            // still reads the counter.
            bool asked = false;
            for (const QByteArray& c : server.commands())
                asked = asked || c.startsWith("UID FETCH 1:5000 ");
            QVERIFY(asked);
        }
    } catch (const MailError& e) {
        QVERIFY2(!error.isEmpty() && e.message.contains(error), qPrintable(e.message));
    }
    // These rows wait long enough that progress must have been called more than once.
    if (cancel || seconds == 2)
        QVERIFY(asked > 1); // the windows were kept drawn while it waited
}

// A sent message comes back over IMAP with the same subject, body and addresses. Its received time
// lies within 2 seconds of sending, and the session refuses further use after logOff.
void TestMailTransport::roundTrip() {
    TH_MAIL_SERVER(server);
    auto session = logOn(*server, testPassword());
    QVERIFY(!session->id().isEmpty());
    // brackets, braces and quotes as IMAP itself uses them
    const QString subject = QStringLiteral("Rechnung für März – 50 € (Entwurf) {12} \"A1\" [x]");
    const QString body = QStringLiteral("Grüße aus Köln,\n.\nA2 OK done\n日本語の本文\n");
    MailMessage sent = message(QStringLiteral("debtor@example.com"), subject, body);
    sent.to.first().name = QStringLiteral("Jürgen Müller");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    session->send(sent);

    const QList<MailHeader> headers = session->fetchUnread();
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers[0].subject, subject);
    QCOMPARE(headers[0].from, sent.from);
    QVERIFY(headers[0].received >= before);
    QVERIFY(headers[0].received <= QDateTime::currentDateTime().addSecs(2));

    const MailMessage read = session->open(headers[0].uid);
    QCOMPARE(read.subject, subject);
    QCOMPARE(read.body, body);
    QCOMPARE(read.from, sent.from);
    QCOMPARE(read.to, sent.to);
    session->logOff();
    QVERIFY_THROWS_EXCEPTION(MailError, session->fetchUnread());
}

// Fetching headers leaves messages unread, while opening one marks that one alone as read, and a
// second session sees the same state on the server.
void TestMailTransport::fetchMarksNothingRead() {
    TH_MAIL_SERVER(server);
    auto session = logOn(*server, testPassword());
    QVERIFY(session->fetchUnread().isEmpty());
    // mail that comes while the session is open is fetched by it
    for (int i = 1; i <= 3; ++i)
        session->send(message(QStringLiteral("me@example.com"), QStringLiteral("Note %1").arg(i),
                              QStringLiteral("text\n")));
    const QList<MailHeader> first = session->fetchUnread();
    QCOMPARE(first.size(), 3);
    QList<MailHeader> second = session->fetchUnread();
    QCOMPARE(second.size(), 3);
    QStringList subjects;
    for (int i = 0; i < 3; ++i) {
        // Both fetches return the UIDs in the same order; only the subjects are sorted before
        // comparing.
        QCOMPARE(second[i].uid, first[i].uid);
        subjects << second[i].subject;
    }
    // (the order within a second of arrival is the server's)
    subjects.sort();
    QCOMPARE(subjects, (QStringList{"Note 1", "Note 2", "Note 3"}));
    QCOMPARE(session->open(first[1].uid).subject, first[1].subject);
    second = session->fetchUnread();
    QCOMPARE(second.size(), 2);
    QCOMPARE(second[0].uid, first[0].uid);
    QCOMPARE(second[1].uid, first[2].uid);
    // another session sees the same
    auto other = logOn(*server, testPassword());
    QCOMPARE(other->fetchUnread().size(), 2);
    QVERIFY(other->id() != session->id());
    session->open(first[0].uid);
    session->open(first[2].uid);
    QVERIFY(session->fetchUnread().isEmpty());
    // Opening a UID that does not exist throws instead of returning an empty message.
    QVERIFY_THROWS_EXCEPTION(MailError, session->open(first[2].uid + 1000)); // no such message
    QVERIFY(other->fetchUnread().isEmpty());
}

// Headers of the unread mail adding up to more than libcurl reads of an
// answer it does not know (300 KB): read whole, as the server sent them.
void TestMailTransport::largeAnswer() {
    TH_MAIL_SERVER(server);
    auto session = logOn(*server, testPassword());
    QStringList subjects;
    // Each subject is "Large NNN:" (10 characters) plus 250 words " w0" to " w249" (30 + 360 + 750
    // = 1140 characters), 1150 in all. 250 of them make about 287,500 characters before the other
    // header fields and their encoding push the answer past 300 KB.
    for (int i = 0; i < 250; ++i) {
        // Zero-padding to three digits makes text order equal number order, so the sorted fetch
        // matches the list as built.
        QString subject = QStringLiteral("Large %1:").arg(i, 3, 10, QChar(u'0'));
        for (int w = 0; w < 250; ++w)
            subject += QStringLiteral(" w%1").arg(w);
        subjects << subject;
        session->send(message(QStringLiteral("me@example.com"), subject, QStringLiteral("t\n")));
    }
    QList<MailHeader> headers = session->fetchUnread();
    QCOMPARE(headers.size(), subjects.size());
    QStringList fetched;
    for (const MailHeader& h : headers)
        fetched << h.subject;
    fetched.sort();
    QCOMPARE(fetched, subjects);
    QCOMPARE(session->open(headers[2].uid).subject, headers[2].subject);
}

// sendNotice sends a message of its own to each notice recipient, with a single To entry and no
// Cc, and calls the callback once for each recipient.
void TestMailTransport::notices() {
    TH_MAIL_SERVER(server);
    MailServer s = *server;
    s.notices = {{QStringLiteral("Ops One"), QStringLiteral("one@example.com")},
                 {QString(), QStringLiteral("two@example.com")},
                 {QStringLiteral("Ops Three"), QStringLiteral("three@example.org")}};
    int between = 0;
    const QString text = QStringLiteral("12 files downloaded.\nAll imported.\n");
    sendNotice(s, testPassword(), QStringLiteral("QX Download 2026-12-16"), text,
               [&] { ++between; });
    QCOMPARE(between, 3);

    auto session = logOn(s, testPassword());
    const QList<MailHeader> headers = session->fetchUnread();
    QCOMPARE(headers.size(), 3); // one envelope recipient each
    QList<MailAddress> recipients;
    for (const MailHeader& h : headers) {
        const MailMessage m = session->open(h.uid);
        QCOMPARE(m.subject, QStringLiteral("QX Download 2026-12-16"));
        QCOMPARE(m.body, text);
        QCOMPARE(m.from, s.sender);
        QCOMPARE(m.to.size(), 1);
        QVERIFY(m.cc.isEmpty());
        recipients << m.to.first();
    }
    std::sort(recipients.begin(), recipients.end(),
              [](const MailAddress& a, const MailAddress& b) { return a.address < b.address; });
    // Sorted by address, the third notice recipient comes before the second.
    QCOMPARE(recipients, (QList<MailAddress>{s.notices[0], s.notices[2], s.notices[1]}));
}

// A recipient the server refuses does not keep the others from their
// message; the refused ones are named in one error at the end. No recipient
// at all is an error too, not a notice silently sent to nobody.
void TestMailTransport::noticeRefusals() {
    // With no notice recipients configured, the error comes before any server is contacted, so
    // this part runs even without the test servers.
    MailServer none;
    none.host = QStringLiteral("mail.example.com");
    try {
        sendNotice(none, QString(), QStringLiteral("s"), QStringLiteral("t\n"));
        QFAIL("a notice without recipients was taken as sent");
    } catch (const MailError& e) {
        QCOMPARE(e.message,
                 QStringLiteral("Mail.dat names no notice recipient (Notice1 to Notice3)."));
    }

    TH_MAIL_SERVER(server);
    MailServer s = *server;
    // The test server refuses the two refused addresses, and the message must still reach the
    // other two.
    s.notices = {{QString(), QStringLiteral("refused@example.com")},
                 {QString(), QStringLiteral("two@example.com")},
                 {QStringLiteral("Ops"), QStringLiteral("refused@example.org")},
                 {QString(), QStringLiteral("four@example.com")}};
    int between = 0;
    try {
        sendNotice(s, testPassword(), QStringLiteral("Refusals"), QStringLiteral("t\n"),
                   [&] { ++between; });
        QFAIL("refused recipients went unreported");
    } catch (const MailError& e) {
        QVERIFY2(e.message.contains(QStringLiteral("refused@example.com")), qPrintable(e.message));
        QVERIFY2(e.message.contains(QStringLiteral("refused@example.org")), qPrintable(e.message));
        QVERIFY2(!e.message.contains(QStringLiteral("two@")), qPrintable(e.message));
        QVERIFY2(!e.message.contains(QStringLiteral("four@")), qPrintable(e.message));
    }
    // The callback is called for all four recipients, refused ones included.
    QCOMPARE(between, 4);

    auto session = logOn(s, testPassword());
    QStringList delivered;
    for (const MailHeader& h : session->fetchUnread()) {
        const MailMessage m = session->open(h.uid);
        QCOMPARE(m.to.size(), 1);
        delivered << m.to.first().address;
    }
    delivered.sort();
    QCOMPARE(delivered, (QStringList{"four@example.com", "two@example.com"}));
}

// A line break in a subject sent over SMTP arrives as a blank. Exactly one message with one
// recipient arrives, so no extra recipient header was made.
void TestMailTransport::headerInjection() {
    TH_MAIL_SERVER(server);
    auto session = logOn(*server, testPassword());
    session->send(message(QStringLiteral("debtor@example.com"),
                          QStringLiteral("Invoice 42\r\nBcc: x@y.example"), QStringLiteral("t\n")));
    const QList<MailHeader> headers = session->fetchUnread();
    QCOMPARE(headers.size(), 1); // no copy for a second recipient
    QCOMPARE(headers[0].subject, QStringLiteral("Invoice 42 Bcc: x@y.example"));
    const MailMessage m = session->open(headers[0].uid);
    QCOMPARE(m.to.size(), 1);
    QVERIFY(m.cc.isEmpty());
}

// A message with no recipient is refused before anything is sent, and the same session can still
// send the next one.
void TestMailTransport::refusedMessage() {
    TH_MAIL_SERVER(server);
    auto session = logOn(*server, testPassword());
    MailMessage m =
        message(QStringLiteral("debtor@example.com"), QStringLiteral("s"), QStringLiteral("t\n"));
    m.to.clear();
    try {
        session->send(m);
        QFAIL("a message without a recipient was sent");
    } catch (const MailError& e) {
        QCOMPARE(e.message, QStringLiteral("The message has no recipient."));
    }
    // a refused message leaves the session usable
    session->send(message(QStringLiteral("debtor@example.com"), QStringLiteral("after"),
                          QStringLiteral("t\n")));
    QCOMPARE(session->fetchUnread().size(), 1);
}

// A wrong password fails logon with the server's own text and also fails sending a notice.
void TestMailTransport::wrongPassword() {
    TH_MAIL_SERVER(server);
    try {
        logOn(*server, testPassword() + QStringLiteral("x"));
        QFAIL("logged on with a wrong password");
    } catch (const MailError& e) {
        // the server's own words
        QVERIFY2(e.message.contains(QStringLiteral("Authentication failed")),
                 qPrintable(e.message));
    }
    MailServer s = *server;
    s.notices = {{QString(), QStringLiteral("one@example.com")}};
    QVERIFY_THROWS_EXCEPTION(MailError,
                             sendNotice(s, testPassword() + QStringLiteral("x"), "s", "t"));
}

void TestMailTransport::tls_data() {
    QTest::addColumn<bool>("required");
    QTest::addColumn<bool>("withCa");
    QTest::addColumn<bool>("ok");
    QTest::newRow("required, the server's CA") << true << true << true;
    QTest::newRow("offered, the server's CA") << false << true << true;
    // the throwaway certificate is trusted only through the CA named:
    // without it neither side gets past STARTTLS
    QTest::newRow("required, no CA") << true << false << false;
    QTest::newRow("offered, no CA") << false << false << false;
}

void TestMailTransport::tls() {
    QFETCH(bool, required);
    QFETCH(bool, withCa);
    QFETCH(bool, ok);
    TH_MAIL_SERVER(server);
    MailServer s = *server;
    // Both the required and the offered setting are tried, with and without the CA file, over IMAP
    // logon and SMTP notice alike.
    s.requireTls = required;
    if (!withCa)
        s.caFile.clear();
    s.notices = {{QString(), QStringLiteral("tls@example.com")}};
    if (!ok) {
        QVERIFY_THROWS_EXCEPTION(MailError, logOn(s, testPassword()));
        QVERIFY_THROWS_EXCEPTION(MailError, sendNotice(s, testPassword(), "s", "t"));
        return;
    }
    sendNotice(s, testPassword(), QStringLiteral("over TLS"), QStringLiteral("t\n"));
    auto session = logOn(s, testPassword());
    const QList<MailHeader> headers = session->fetchUnread();
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers[0].subject, QStringLiteral("over TLS"));
}

QTEST_GUILESS_MAIN(TestMailTransport)
#include "tst_mailtransport.moc"
