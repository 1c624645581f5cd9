/*
 * Reads settings files and parses their "Key=value;" text. readSettingsBytes opens without
 * blocking, refuses anything that is not a regular file and reads at most `largest` bytes,
 * reporting Missing, Failed or Ok. settingsOf splits decoded text into name, key and value, and
 * repeatedSetting checks the parsed list for a key given twice, treating keys of one group as one.
 */
#include "platform/format/SettingsText.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace th {

SettingsBytes readSettingsBytes(const QString& path, qint64 largest) {
    SettingsBytes r;
    const auto fail = [&r](const QString& why) {
        r.status = SettingsBytes::Failed;
        r.error = why;
        return r;
    };
    // without O_NONBLOCK a FIFO would wait here for a writer
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is not an error: r keeps its Missing status and empty bytes.
        if (errno == ENOENT)
            return r;
        return fail(QStringLiteral("%1 cannot be read: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct Closer {
        int fd;
        // The descriptor is closed on every return after this point, the failing ones included.
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(QStringLiteral("%1 cannot be read: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISDIR(st.st_mode))
        return fail(QStringLiteral("%1 is a directory, not a file.").arg(path));
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("%1 is not a regular file.").arg(path));
    // the size may change under the read: one byte past the limit tells
    r.bytes.resize(qsizetype(largest) + 1);
    qsizetype got = 0;
    while (got < r.bytes.size()) {
        const ssize_t n = ::read(fd, r.bytes.data() + got, std::size_t(r.bytes.size() - got));
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(QStringLiteral("%1 cannot be read: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            break;
        got += n;
    }
    r.truncated = got > largest;
    r.bytes.truncate(std::min<qsizetype>(got, qsizetype(largest)));
    r.status = SettingsBytes::Ok;
    return r;
}

std::vector<Setting> settingsOf(const QString& text) {
    std::vector<Setting> out;
    // Empty parts and parts of only blanks are skipped, so ";;Host=a; ;" gives one setting.
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        const qsizetype eq = part.indexOf(u'=');
        Setting s;
        // Only the first '=' splits the pair, so "Host = a=b" has name "Host", key "host" and
        // value "a=b".
        s.name = (eq < 0 ? part : part.left(eq)).trimmed();
        s.key = s.name.toLower();
        s.value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        out.push_back(s);
    }
    return out;
}

QString repeatedSetting(const std::vector<Setting>& settings,
                        const std::vector<std::vector<QString>>& groups) {
    // A key listed in two groups maps to the later group's first key, since insert() replaces the
    // earlier entry.
    QHash<QString, QString> alias; // a key of a group: the group's first key
    for (const std::vector<QString>& g : groups)
        for (const QString& key : g)
            alias.insert(key, g.front());
    QHash<QString, bool> seen;
    for (const Setting& s : settings) {
        const QString key = alias.value(s.key, s.key);
        // The second occurrence's name is returned: with the group {"password", "pwd"},
        // "Pwd=x;Password=y" gives "Password".
        if (seen.contains(key))
            return s.name;
        seen.insert(key, true);
    }
    return {};
}

} // namespace th
