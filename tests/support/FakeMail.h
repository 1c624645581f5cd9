#pragma once
// A mailbox in memory behind the mail session's interface, for the tests of
// the mail desk and the mail windows: it counts log-ons, fetches and
// log-offs, keeps what was sent, can be told to refuse a log-on and to keep
// a fetch waiting (asking the session's progress, as a slow server would).

#include "messaging/MailDesk.h"
#include "platform/net/MailTransport.h"

#include <QHash>
#include <QList>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace th::test {

struct FakeMailbox {
    QList<mail::MailHeader> unread;
    QHash<qint64, MailMessage> messages; // by uid
    QList<MailMessage> sent;
    QList<qint64> opened;
    QStringList passwords; // given to each log-on attempt
    int logOns = 0, fetches = 0, logOffs = 0;
    QString refuse;                      // a log-on fails with this text when set
    std::optional<QString> netrc;        // the netrc file's password
    QList<std::optional<QString>> asked; // answers of the log-on dialog, in turn
    int asks = 0;
    QString sendError;               // sending fails with this text when set
    int stall = 0;                   // a fetch waits this many hundredths of a second
    qsizetype leftOut = 0;           // unread messages a fetch says it left out
    std::function<void()> loggingOn; // runs while a log-on is under way
    mail::MailServer server;

    FakeMailbox() {
        server.host = QStringLiteral("mail.test");
        server.user = QStringLiteral("pat");
        server.sender = {QStringLiteral("Agency"), QStringLiteral("agency@mail.test")};
        server.fallback = QStringLiteral("desk@mail.test");
    }

    // One unread message, uid and index alike from 1.
    void add(const QString& from, const QString& subject, const QDateTime& received,
             const QString& body = QStringLiteral("Hello\n")) {
        const qint64 uid = unread.size() + messages.size() + 1;
        const MailAddress sender{from, from.toLower().remove(u' ') + QStringLiteral("@x.test")};
        unread << mail::MailHeader{uid, received, sender, {server.sender}, subject};
        MailMessage m;
        m.from = sender;
        m.to = {server.sender};
        m.cc = {{QStringLiteral("Lee"), QStringLiteral("lee@x.test")},
                {QString(), QStringLiteral("kim@x.test")}};
        m.subject = subject;
        m.messageId = QStringLiteral("m%1@x.test").arg(uid);
        m.date = received;
        m.body = body;
        messages.insert(uid, m);
    }
};

class FakeSession : public mail::MailSession {
public:
    FakeSession(FakeMailbox& box, mail::Progress progress)
        : m_box(box), m_progress(std::move(progress)) {}
    QString id() const override { return QStringLiteral("S%1").arg(m_box.logOns); }
    QList<mail::MailHeader> fetchUnread() override {
        ++m_box.fetches;
        for (int i = 0; i < m_box.stall; ++i) {
            if (m_progress && !m_progress())
                throw mail::MailError(QStringLiteral("Canceled."));
            QThread::msleep(10);
        }
        return m_box.unread;
    }
    qsizetype unreadLeftOut() const override { return m_box.leftOut; }
    MailMessage open(qint64 uid) override {
        m_box.opened << uid;
        for (int i = 0; i < m_box.unread.size(); ++i)
            if (m_box.unread.at(i).uid == uid)
                m_box.unread.removeAt(i--);
        return m_box.messages.value(uid);
    }
    void send(const MailMessage& message) override {
        if (!m_box.sendError.isEmpty())
            throw mail::MailError(m_box.sendError);
        m_box.sent << message;
    }
    void logOff() override { ++m_box.logOffs; }

private:
    FakeMailbox& m_box;
    mail::Progress m_progress;
};

// The desk's hooks over the mailbox; the compose window is the caller's.
inline messaging::MailHooks fakeHooks(FakeMailbox& box) {
    messaging::MailHooks h;
    h.settings = [&box](QString*) { return std::optional<mail::MailServer>(box.server); };
    h.storedPassword = [&box](const mail::MailServer&) { return box.netrc; };
    h.askPassword = [&box](const mail::MailServer&) -> std::optional<QString> {
        ++box.asks;
        return box.asked.isEmpty() ? std::nullopt : box.asked.takeFirst();
    };
    h.connect = [&box](const mail::MailServer&, const QString& password,
                       const mail::Progress& progress) -> std::unique_ptr<mail::MailSession> {
        box.passwords << password;
        if (box.loggingOn)
            box.loggingOn();
        if (!box.refuse.isEmpty())
            throw mail::MailError(box.refuse);
        ++box.logOns;
        return std::make_unique<FakeSession>(box, progress);
    };
    return h;
}

} // namespace th::test
