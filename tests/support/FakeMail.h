#pragma once
// A mailbox in memory behind the mail session's interface, for the tests of
// the mail desk and the mail windows: it counts log-ons, fetches and
// log-offs, keeps what was sent and can be told to refuse a log-on.

#include "messaging/MailDesk.h"
#include "platform/MailTransport.h"

#include <QHash>
#include <QList>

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
    QString sendError; // sending fails with this text when set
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
        unread << mail::MailHeader{uid, received, sender, subject};
        MailMessage m;
        m.from = sender;
        m.to = {server.sender};
        m.cc = {{QStringLiteral("Lee"), QStringLiteral("lee@x.test")},
                {QString(), QStringLiteral("kim@x.test")}};
        m.subject = subject;
        m.date = received;
        m.body = body;
        messages.insert(uid, m);
    }
};

class FakeSession : public mail::MailSession {
public:
    explicit FakeSession(FakeMailbox& box) : m_box(box) {}
    QString id() const override { return QStringLiteral("S%1").arg(m_box.logOns); }
    QList<mail::MailHeader> fetchUnread() override {
        ++m_box.fetches;
        return m_box.unread;
    }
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
    h.connect = [&box](const mail::MailServer&,
                       const QString& password) -> std::unique_ptr<mail::MailSession> {
        box.passwords << password;
        if (!box.refuse.isEmpty())
            throw mail::MailError(box.refuse);
        ++box.logOns;
        return std::make_unique<FakeSession>(box);
    };
    return h;
}

} // namespace th::test
