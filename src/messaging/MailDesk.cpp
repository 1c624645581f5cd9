#include "messaging/MailDesk.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace th::messaging {

namespace {

const QString MailTitle = QStringLiteral("Mail");

QHash<QString, QString>& runPasswords() {
    static QHash<QString, QString> memory;
    return memory;
}

QString memoryKey(const mail::MailServer& s) {
    return s.user + u'@' + s.host;
}

} // namespace

MailHooks productionHooks(const QString& workDir) {
    MailHooks h;
    h.settings = [workDir](QString* error) { return mail::readMailServer(workDir, error); };
    h.storedPassword = [](const mail::MailServer& s) { return netrcPassword(s.host, s.user); };
    h.connect = [](const mail::MailServer& s, const QString& password,
                   const mail::Progress& progress) { return mail::logOn(s, password, progress); };
    return h;
}

// A step of the session that waits for the server: commands are ignored
// meanwhile, the hourglass is shown, and the window's waiting ends with it.
class MailDesk::Step {
public:
    explicit Step(MailDesk& d) : m_desk(d) { m_desk.m_waiting = true; }
    ~Step() {
        m_desk.m_waiting = false;
        if (m_desk.m_hooks.waited)
            m_desk.m_hooks.waited();
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    MailDesk& m_desk;
    BusyCursor m_busy;
};

MailDesk::MailDesk(MailHooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_memory(&runPasswords()) {}

MailDesk::~MailDesk() {
    if (m_session) {
        try {
            m_session->logOff();
        } catch (const mail::MailError&) {
            // the window is going: nothing to tell
        }
    }
}

std::optional<mail::MailServer> MailDesk::server() {
    if (!m_hooks.settings)
        return std::nullopt;
    QString error;
    std::optional<mail::MailServer> s = m_hooks.settings(&error);
    if (s)
        m_me = s->sender;
    return s;
}

void MailDesk::flip() {
    m_sessionCommandsOn = !m_sessionCommandsOn;
}

// ---------------------------------------------------------------- session

bool MailDesk::logOn() {
    if (m_session || m_waiting)
        return false; // the table shown stays as it is
    m_rows.clear();   // a new, empty table at every attempt
    m_recipients.clear();
    m_current = -1;
    QString error;
    std::optional<mail::MailServer> s = m_hooks.settings ? m_hooks.settings(&error) : std::nullopt;
    if (!s) {
        prompt().message(error.isEmpty() ? QStringLiteral("Mail is not set up.") : error, MailTitle,
                         Prompt::Icon::Critical);
        emit changed();
        return false;
    }
    m_me = s->sender;
    const QString key = memoryKey(*s);
    std::optional<QString> password =
        m_hooks.storedPassword ? m_hooks.storedPassword(*s) : std::nullopt;
    if (!password && m_memory->contains(key))
        password = m_memory->value(key);
    if (!password) {
        password = m_hooks.askPassword ? m_hooks.askPassword(*s) : std::nullopt;
        if (!password) {
            prompt().message(QStringLiteral("Canceled Login"), MailTitle);
            emit changed();
            return false;
        }
    }
    try {
        Step step(*this);
        m_session = m_hooks.connect(*s, *password,
                                    [this] { return m_hooks.waiting ? m_hooks.waiting() : true; });
    } catch (const mail::MailError& e) {
        m_memory->remove(key); // a kept password that stopped working is asked again
        prompt().message(e.message, MailTitle, Prompt::Icon::Critical);
        emit changed();
        return false;
    }
    if (!m_session) {
        emit changed();
        return false;
    }
    m_memory->insert(key, *password);
    m_sessionPanel = QStringLiteral("ID = ") + m_session->id();
    flip();
    emit changed();
    return true;
}

bool MailDesk::LoginToEmail() {
    if (!logOn())
        return false;
    fetch();
    return true;
}

void MailDesk::fetch() {
    if (m_busy || m_waiting || !m_session)
        return;
    QList<mail::MailHeader> headers;
    qsizetype leftOut = 0;
    try {
        Step step(*this);
        headers = m_session->fetchUnread();
        leftOut = m_session->unreadLeftOut();
    } catch (const mail::MailError& e) {
        prompt().message(e.message, MailTitle, Prompt::Icon::Critical);
        return;
    }
    if (leftOut > 0)
        prompt().message(QStringLiteral("Only the oldest %1 of the %2 unread messages are listed; "
                                        "read some of them and fetch again for the rest.")
                             .arg(headers.size())
                             .arg(headers.size() + leftOut),
                         MailTitle, Prompt::Icon::Information);
    m_countPanel = QString::number(headers.size()) + QStringLiteral(" Messages");
    m_busy = true;
    if (m_filled) {
        while (!m_rows.empty()) {
            m_rows.pop_back();
            if (m_hooks.between)
                m_hooks.between();
            if (!m_session) { // logged off among the events let through
                m_busy = false;
                emit changed();
                return;
            }
        }
    }
    m_current = -1;
    for (int i = 0; i < headers.size(); ++i) {
        const mail::MailHeader& h = headers.at(i);
        m_rows.push_back({i, QString(), h.received, mail::displayName(h.from), h.subject, h.uid});
        m_recipients.insert(i, h.to);
    }
    m_filled = true;
    m_bound = true;
    m_busy = false;
    emit changed();
}

void MailDesk::logOff() {
    if (m_waiting)
        return;
    if (m_session) {
        try {
            m_session->logOff();
        } catch (const mail::MailError&) {
            // the server may be gone already: the session is closed here either way
        }
        m_session.reset();
    }
    flip();
    m_rows.clear();
    m_recipients.clear();
    m_filled = false;
    m_current = -1;
    emit changed();
}

void MailDesk::exit() {
    if (m_waiting)
        return;
    if (m_session)
        logOff();
    emit closeRequested();
}

void MailDesk::selectRow(int row) {
    if (m_busy || m_waiting || !m_session || !m_filled || row < 0 || row >= int(m_rows.size()))
        return;
    m_current = m_rows[row].id;
    m_rows[row].read = QStringLiteral("X");
    emit changed();
}

std::optional<MailMessage> MailDesk::openRow(int row) {
    if (m_busy || m_waiting)
        return std::nullopt;
    selectRow(row);
    if (!m_session || row < 0 || row >= int(m_rows.size()))
        return std::nullopt;
    try {
        Step step(*this);
        return m_session->open(m_rows[row].uid);
    } catch (const mail::MailError& e) {
        prompt().message(e.message, MailTitle, Prompt::Icon::Critical);
        return std::nullopt;
    }
}

std::optional<QList<MailAddress>> MailDesk::currentRecipients() const {
    if (!m_recipients.contains(m_current))
        return std::nullopt;
    return m_recipients.value(m_current);
}

QString MailDesk::send(const MailMessage& message) {
    if (m_waiting)
        return QStringLiteral("The mail server is still being waited for.");
    if (!m_session)
        return QStringLiteral("Log on to the mail server first.");
    MailMessage m = message;
    if (m.from.address.isEmpty())
        m.from = m_me;
    QString error;
    if (mail::toMime(m, &error).isEmpty())
        return error;
    try {
        Step step(*this);
        m_session->send(m);
    } catch (const mail::MailError& e) {
        return e.message;
    }
    return {};
}

// ---------------------------------------------------------------- compose

MailMessage MailDesk::draftTo(const QString& address, const QString& account) {
    MailMessage m;
    m.from = m_me;
    if (!address.isEmpty())
        m.to << MailAddress{address, address};
    m.subject = QStringLiteral("Invoice ") + account;
    return m;
}

void MailDesk::ComposeMessage(const AccountMail& a) {
    QString to = a.email.trimmed();
    if (to.isEmpty()) {
        // the fallback of the settings; without settings the draft has no recipient yet
        if (const std::optional<mail::MailServer> s = server())
            to = s->fallback;
    }
    if (m_hooks.compose)
        m_hooks.compose(draftTo(to, a.account));
}

void MailDesk::ComposeDummyInvoice(const AccountMail& a, const QString& workDir) {
    m_current = -1;
    const QString to = a.email.trimmed();
    if (to.isEmpty()) {
        prompt().message(QStringLiteral("Please give this account an email address."));
        ComposeMessage(a);
        return;
    }
    server(); // the sender, when the settings can be read
    MailMessage m = draftTo(to, a.account);
    QFile f(QDir(workDir).filePath(QStringLiteral("Dummy.txt")));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        QString line;
        while (in.readLineInto(&line))
            m.body += line + QStringLiteral("\r\n");
    }
    if (m_hooks.compose)
        m_hooks.compose(m);
    emit letterDone();
}

void MailDesk::SendEMail(const AccountMail& a) {
    if (a.email.isEmpty()) {
        prompt().message(QStringLiteral("No email address for the contact!"),
                         QStringLiteral("Email not found!"), Prompt::Icon::Critical);
        return;
    }
    LoginToEmail();
    OpenOutLook(a);
}

void MailDesk::OpenOutLook(const AccountMail& a) {
    m_current = -1;
    server(); // the sender, when the settings can be read
    MailMessage m;
    m.from = m_me;
    m.to << MailAddress{a.email, a.email};
    if (m_hooks.compose)
        m_hooks.compose(m);
}

QString addressLine(const QList<MailAddress>& list) {
    QStringList out;
    for (const MailAddress& a : list)
        out << (a.name.isEmpty() || a.name == a.address
                    ? a.address
                    : QStringLiteral("%1 <%2>").arg(a.name, a.address));
    return out.join(QStringLiteral("; "));
}

QList<MailAddress> parseAddressLine(const QString& text) {
    static const QRegularExpression named(QStringLiteral("^(.*)<([^<>]*)>$"));
    QList<MailAddress> out;
    for (QString part : text.split(QRegularExpression(QStringLiteral("[;,]")))) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        const QRegularExpressionMatch m = named.match(part);
        if (m.hasMatch()) {
            QString name = m.captured(1).trimmed();
            if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
                name = name.mid(1, name.size() - 2);
            out << MailAddress{name, m.captured(2).trimmed()};
        } else {
            out << MailAddress{part, part};
        }
    }
    return out;
}

ContactAction contactActionOf(const QString& caption) {
    if (caption == QLatin1String("Send Email"))
        return ContactAction::SendEmail;
    if (caption == QLatin1String("Read EMail"))
        return ContactAction::ReadEmail;
    if (caption == QLatin1String("Send Fax"))
        return ContactAction::SendFax;
    if (caption == QLatin1String("Send Letter"))
        return ContactAction::SendLetter;
    if (caption == QLatin1String("&Set Recall"))
        return ContactAction::SetRecall;
    return ContactAction::None;
}

} // namespace th::messaging
