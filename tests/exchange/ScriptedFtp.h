#pragma once
// An FTP server on loopback that misbehaves on purpose, for the transport's
// answers to a hostile or failing site: a file refused, a connection reset
// in a transfer, a transfer or listing that trickles, a file that grows
// while it is fetched, a listing without end. One control connection at a
// time, on a thread of its own; passive mode only; any log-on is taken.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace th::test {

class ScriptedFtp {
public:
    enum class How {
        Normal,
        Refused,    // RETR answered 550
        Reset,      // the control and data connections dropped half-way
        Trickle,    // two bytes a second
        Grows,      // SIZE first gives `listed` bytes, RETR sends all of them
        NeverStill, // every SIZE gives one byte more than was sent
    };
    struct File {
        QByteArray data;
        How how = How::Normal;
        qint64 listed = -1; // Grows: the size SIZE gives first
        int sizeAsked = 0;
    };

    QHash<QByteArray, File> files;
    // The MLSD answer, sent `listingTimes` times over (a listing without end);
    // empty: one line per file. listingTrickle: two bytes a second.
    QByteArray listing;
    qint64 listingTimes = 1;
    bool listingTrickle = false;
    QByteArray modify = "20040827101502"; // the files' time

    ScriptedFtp() {
        m_listen = listener(m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedFtp() {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }

private:
    static int listener(int& port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        return fd;
    }

    // Waits for a connection on fd; -1 when stopped or after five seconds.
    int accept(int fd) {
        for (int i = 0; i < 50 && !m_stop; ++i) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0)
                return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        }
        return -1;
    }

    static bool send(int fd, const QByteArray& b) {
        qsizetype at = 0;
        while (at < b.size()) {
            const ssize_t n = ::send(fd, b.constData() + at, size_t(b.size() - at), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += n;
        }
        return true;
    }

    // Two bytes a second, for at most twenty seconds.
    bool trickle(int fd, const QByteArray& b) {
        for (qsizetype at = 0; at < b.size() && at < 40 && !m_stop; at += 2) {
            if (!send(fd, b.mid(at, 2)))
                return false;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        return true;
    }

    // One line of the control connection; empty when it is closed.
    QByteArray readLine(int fd) {
        QByteArray line;
        char ch = 0;
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            if (::recv(fd, &ch, 1, 0) != 1)
                return {};
            if (ch == '\n')
                return line.trimmed().isEmpty() ? QByteArray(" ") : line.trimmed();
            line += ch;
        }
        return {};
    }

    void serve() {
        while (!m_stop) {
            const int c = accept(m_listen);
            if (c >= 0) {
                session(c);
                ::close(c);
            }
        }
    }

    QByteArray listingBody() const {
        if (!listing.isEmpty())
            return listing;
        QByteArray out;
        for (auto i = files.cbegin(); i != files.cend(); ++i)
            out += "type=file;size=" + QByteArray::number(i->data.size()) + ";modify=" + modify +
                   "; " + i.key() + "\r\n";
        return out;
    }

    void session(int c) {
        int data = -1; // the passive listener
        const auto openData = [&] {
            if (data >= 0)
                ::close(data);
            int p = 0;
            data = listener(p);
            return p;
        };
        send(c, "220 Scripted FTP ready.\r\n");
        for (;;) {
            const QByteArray line = readLine(c);
            if (line.isEmpty())
                break;
            const qsizetype blank = line.indexOf(' ');
            const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
            const QByteArray arg = blank < 0 ? QByteArray() : line.mid(blank + 1);
            File* f = files.contains(arg) ? &files[arg] : nullptr;
            if (verb == "USER") {
                send(c, "331 Password please.\r\n");
            } else if (verb == "PASS") {
                send(c, "230 Logged in.\r\n");
            } else if (verb == "PWD") {
                send(c, "257 \"/\"\r\n");
            } else if (verb == "CWD" || verb == "TYPE") {
                send(c, "250 OK.\r\n");
            } else if (verb == "EPSV") {
                send(c, "229 Entering Extended Passive Mode (|||" + QByteArray::number(openData()) +
                            "|)\r\n");
            } else if (verb == "PASV") {
                const int p = openData();
                send(c, "227 Entering Passive Mode (127,0,0,1," + QByteArray::number(p / 256) +
                            ',' + QByteArray::number(p % 256) + ").\r\n");
            } else if (verb == "SIZE") {
                if (!f) {
                    send(c, "550 No such file.\r\n");
                    continue;
                }
                ++f->sizeAsked;
                qint64 size = f->data.size();
                if (f->how == How::Grows && f->sizeAsked == 1)
                    size = f->listed;
                else if (f->how == How::NeverStill)
                    size += f->sizeAsked;
                send(c, "213 " + QByteArray::number(size) + "\r\n");
            } else if (verb == "MDTM") {
                send(c, f ? "213 " + modify + "\r\n" : QByteArray("550 No such file.\r\n"));
            } else if (verb == "REST") {
                send(c, "350 Restarting.\r\n");
            } else if (verb == "MLSD" || verb == "NLST" || verb == "LIST" || verb == "RETR") {
                const bool retr = verb == "RETR";
                if (retr && (!f || f->how == How::Refused)) {
                    send(c, "550 No such file.\r\n");
                    continue;
                }
                send(c,
                     retr ? "150 Opening data connection.\r\n" : "150 Here comes the listing.\r\n");
                const int d = data >= 0 ? accept(data) : -1;
                bool ok = d >= 0;
                if (retr && f->how == How::Reset) {
                    if (d >= 0) {
                        send(d, f->data.left(f->data.size() / 2));
                        ::close(d);
                    }
                    break; // the control connection goes too
                }
                if (ok && retr && f->how == How::Trickle)
                    ok = trickle(d, f->data);
                else if (ok && retr)
                    ok = send(d, f->data);
                else if (ok && listingTrickle)
                    ok = trickle(d, listingBody());
                else if (ok) {
                    const QByteArray body = listingBody();
                    for (qint64 i = 0; ok && i < listingTimes && !m_stop; ++i)
                        ok = send(d, body);
                }
                if (d >= 0)
                    ::close(d);
                send(c, ok ? "226 Done.\r\n" : "426 Connection closed; transfer aborted.\r\n");
            } else if (verb == "QUIT") {
                send(c, "221 Bye.\r\n");
                break;
            } else {
                send(c, "502 Not implemented.\r\n");
            }
        }
        if (data >= 0)
            ::close(data);
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace th::test
