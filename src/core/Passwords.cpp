#include "core/Passwords.h"
#include "core/Roles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace th {

namespace {
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

bool Passwords::exists() const { return QFileInfo::exists(m_path); }

QString Passwords::load() {
    m_users.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return f.errorString();
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine(4096)).trimmed();
        const QStringList parts = line.split(u'\t');
        if (parts.size() != 3 || !validName(parts[0]) || roles::canonical(parts[1]).isEmpty() ||
            !parts[2].startsWith(QStringLiteral("$argon2id$")))
            continue;
        m_users.push_back({parts[0], roles::canonical(parts[1]), parts[2]});
    }
    return {};
}

const UserEntry* Passwords::find(const QString& name) const {
    for (const UserEntry& u : m_users)
        if (u.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &u;
    return nullptr;
}

bool Passwords::validName(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty() || n.size() > 255)
        return false;
    for (const QChar c : n)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            return false;
    return true;
}

QString Passwords::hash(const QString& password) {
    if (!sodiumReady())
        return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), quint64(pw.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool Passwords::verify(const QString& hash, const QString& password) {
    if (!sodiumReady())
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

std::optional<QString> Passwords::check(const QString& name, const QString& password) const {
    const UserEntry* u = find(name);
    if (!u || !verify(u->hash, password))
        return std::nullopt;
    return u->role;
}

QString Passwords::set(const QString& name, const QString& role, const QString& password) {
    if (!validName(name))
        return QStringLiteral("A user name must not be empty or hold a tab or a line break.");
    const QString r = roles::canonical(role);
    if (r.isEmpty())
        return QStringLiteral("Unknown role \"%1\".").arg(role);
    const QString h = hash(password);
    if (h.isEmpty())
        return QStringLiteral("The password could not be hashed.");
    const std::vector<UserEntry> before = m_users;
    if (UserEntry* u = const_cast<UserEntry*>(find(name))) {
        u->role = r;
        u->hash = h;
    } else {
        m_users.push_back({name.trimmed(), r, h});
    }
    const QString error = save();
    if (!error.isEmpty())
        m_users = before;
    return error;
}

QString Passwords::remove(const QString& name) {
    const std::vector<UserEntry> before = m_users;
    std::erase_if(m_users, [&](const UserEntry& u) {
        return u.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    });
    const QString error = save();
    if (!error.isEmpty())
        m_users = before;
    return error;
}

QString Passwords::save() const {
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return f.errorString();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const UserEntry& u : m_users)
        f.write(QStringLiteral("%1\t%2\t%3\n").arg(u.name, u.role, u.hash).toUtf8());
    if (!f.commit())
        return f.errorString();
    return {};
}

} // namespace th
