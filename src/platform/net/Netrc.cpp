#include "platform/net/Netrc.h"
#include "platform/format/SettingsText.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace th {

namespace {

// A netrc file holds a few lines a site.
constexpr qint64 LargestNetrc = 1024 * 1024;

// The words of a netrc file: blank-separated, or in double quotes with
// backslash escapes; a "macdef" runs to the next empty line and is dropped.
QStringList netrcWords(const QString& text) {
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        QString w;
        if (text[i] == u'"') {
            for (++i; i < n && text[i] != u'"'; ++i) {
                if (text[i] == u'\\' && i + 1 < n)
                    ++i;
                w += text[i];
            }
            ++i; // the closing quote
        } else {
            while (i < n && !text[i].isSpace())
                w += text[i++];
        }
        if (w == u"macdef") {
            const qsizetype end = text.indexOf(QStringLiteral("\n\n"), i);
            i = end < 0 ? n : end + 2;
            continue;
        }
        words << w;
    }
    return words;
}

} // namespace

std::optional<QString> netrcPassword(const QString& host, const QString& user) {
    QString path = qEnvironmentVariable("NETRC");
    if (path.isEmpty())
        path = QDir::home().filePath(QStringLiteral(".netrc"));
    const SettingsBytes file = readSettingsBytes(path, LargestNetrc);
    if (file.status != SettingsBytes::Ok || file.truncated)
        return std::nullopt;
    const QStringList words = netrcWords(QString::fromUtf8(file.bytes));

    // the entries in order; the first for the host (or the default) whose
    // login is the user's, or that names no login, holds the password
    struct Entry {
        bool matches = false;
        QString login;
        std::optional<QString> password;
    };
    std::optional<Entry> e;
    const auto found = [&]() -> std::optional<QString> {
        if (e && e->matches && e->password && (e->login.isEmpty() || e->login == user))
            return e->password;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w == u"machine" || w == u"default") {
            if (auto p = found())
                return p;
            e = Entry{};
            if (w == u"default")
                e->matches = true;
            else if (i + 1 < words.size())
                e->matches = words[++i].compare(host, Qt::CaseInsensitive) == 0;
        } else if (e && i + 1 < words.size() &&
                   (w == u"login" || w == u"password" || w == u"account" || w == u"port")) {
            const QString& v = words[++i];
            if (w == u"login")
                e->login = v;
            else if (w == u"password")
                e->password = v;
        }
    }
    return found();
}

} // namespace th
