/*
 * Keeps the program's users in a password file with one user per line: name, role and Argon2id
 * hash separated by tabs, hashed and checked with libsodium. read opens the file without following
 * links and within a size limit, keeping each line's raw bytes beside its parsed user so that
 * unreadable lines survive a rewrite. take turns those lines into the user list, where the first
 * line of each name wins. Every change goes through change(), which locks a sibling lock file,
 * rereads the file, applies an edit and writes the result back through a temporary file and a
 * rename. After a change the object holds what the file holds.
 */
#include "core/Passwords.h"
#include "core/Roles.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace th {

namespace {

bool sodiumReady() {
    // sodium_init runs once, on the first call, through the static; a failure is remembered,
    // making hash return empty and verify return false.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file descriptor is closed with the object.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }
    // Closes now; false (errno set) when closing reports an error.
    bool close() {
        // m_fd is cleared before closing so the destructor never closes the same number again,
        // even when close reports an error.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// An exclusive lock on the lock file beside Password.dat, held for the life
// of the object. The lock file stays: removing it would let two writers
// lock two different files.
class WriterLock {
public:
    explicit WriterLock(const QString& path)
        : m_path(path + QStringLiteral(".lock")),
          m_file(::open(QFile::encodeName(m_path).constData(),
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)) {
        if (m_file.fd() < 0) {
            error = QStringLiteral("%1 cannot be opened: %2").arg(m_path, systemError(errno));
            return;
        }
        struct stat st {};
        // A directory or device at the lock path is refused before flock is tried.
        if (::fstat(m_file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
            error = QStringLiteral("%1 is not a regular file.").arg(m_path);
            return;
        }
        int r;
        // LOCK_EX without LOCK_NB waits for another writer to finish; a wait interrupted by a
        // signal is retried.
        while ((r = ::flock(m_file.fd(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (r != 0)
            error = QStringLiteral("%1 cannot be locked: %2").arg(m_path, systemError(errno));
    }
    // Each failing step sets error and returns early, so callers must check it before relying on
    // the lock.
    QString error; // empty when the lock is held

private:
    QString m_path;
    Descriptor m_file; // closing it releases the lock
};

bool validHash(const QString& hash) {
    // Only an Argon2id encoded string shorter than libsodium's output buffer passes, so verify
    // gets a value of a length hash could have produced.
    if (!hash.startsWith(QStringLiteral("$argon2id$")) ||
        hash.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    // Spaces, tabs, control characters and anything beyond ASCII are refused, which also stops the
    // hash from breaking the tab-separated line.
    for (const QChar c : hash)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    return true;
}

// The user on a line: name, role and Argon2id hash between tabs, in UTF-8.
std::optional<UserEntry> readUser(const QByteArray& bytes) {
    // A line holding a NUL byte counts as unreadable.
    if (bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Invalid UTF-8 makes the line unreadable rather than decoding it with replacement characters.
    if (utf8.hasError())
        return std::nullopt;
    // Exactly three fields are required, so a fourth column or an extra tab makes the line
    // unreadable; trimming the whole text first also drops the carriage return of a CRLF line.
    const QStringList parts = text.trimmed().split(u'\t');
    if (parts.size() != 3 || !Passwords::validName(parts[0]))
        return std::nullopt;
    // canonical returns empty for an unknown role, and that rejects the line.
    const QString role = roles::canonical(parts[1]);
    const QString hash = parts[2].trimmed();
    if (role.isEmpty() || !validHash(hash))
        return std::nullopt;
    return UserEntry{parts[0].trimmed(), role, hash};
}

bool sameName(const QString& a, const QString& b) {
    // Case-insensitive; only b is trimmed, because a always comes from a stored name that readUser
    // or a change already trimmed.
    return a.compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

bool Passwords::exists() const {
    struct stat st {};
    // Only an outright ENOENT counts as absent, so a dangling link, or a path lstat cannot check
    // for another reason, counts as existing.
    return ::lstat(QFile::encodeName(m_path).constData(), &st) == 0 || errno != ENOENT;
}

QString Passwords::read(std::vector<Line>& lines, Presence& presence) const {
    lines.clear();
    // The outputs are reset first: after any error lines is empty, and presence tells whether
    // something is at the path.
    presence = Presence::Absent;
    const QByteArray file = QFile::encodeName(m_path);
    struct stat st {};
    if (::lstat(file.constData(), &st) != 0) {
        // A missing file is not an error: no lines, Absent and an empty message.
        if (errno == ENOENT)
            return {};
        presence = Presence::Present;
        return QStringLiteral("%1 cannot be read: %2").arg(m_path, systemError(errno));
    }
    presence = Presence::Present;
    const QString symlink =
        QStringLiteral("%1 is a symbolic link; the program does not follow it.").arg(m_path);
    const QString notRegular = QStringLiteral("%1 is not a regular file.").arg(m_path);
    const QString tooLarge = QStringLiteral("%1 is larger than %2 bytes; it is no password file.")
                                 .arg(m_path)
                                 .arg(maxFileSize);
    // lstat is checked first for a clear message; the open below repeats the check because the
    // path can change between the two calls.
    if (S_ISLNK(st.st_mode))
        return symlink;
    if (!S_ISREG(st.st_mode))
        return notRegular;
    // never through a link, and nothing that could block (a pipe put in its
    // place meanwhile)
    Descriptor f(::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (f.fd() < 0) {
        const int error = errno;
        return error == ELOOP
                   ? symlink
                   : QStringLiteral("%1 cannot be read: %2").arg(m_path, systemError(error));
    }
    // fstat on the open descriptor checks the object actually being read, whatever happened to the
    // path since lstat.
    if (::fstat(f.fd(), &st) != 0)
        return QStringLiteral("%1 cannot be read: %2").arg(m_path, systemError(errno));
    if (!S_ISREG(st.st_mode))
        return notRegular;
    // The size is checked before reading and again while reading, because the file can grow after
    // fstat.
    if (st.st_size > maxFileSize)
        return tooLarge;
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried; any other failure ends with a message.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return QStringLiteral("%1 cannot be read: %2").arg(m_path, systemError(errno));
        if (n == 0)
            break;
        content.append(buffer, n);
        if (content.size() > maxFileSize)
            return tooLarge;
    }
    if (content.isEmpty())
        return {};
    // One trailing newline is dropped, so "a\nb\n" and "a\nb" both give two lines; an empty line
    // in the middle is kept as an unreadable line.
    QList<QByteArray> parts = content.split('\n');
    if (content.endsWith('\n'))
        parts.removeLast();
    lines.reserve(size_t(parts.size()));
    for (QByteArray& bytes : parts) {
        // A line that does not parse keeps its bytes with no user, so a later write puts it back
        // where it was.
        std::optional<UserEntry> user = readUser(bytes);
        lines.push_back({std::move(bytes), std::move(user)});
    }
    return {};
}

QString Passwords::write(const std::vector<Line>& lines) const {
    // Every line, the last included, is written with a newline after it.
    QByteArray content;
    for (const Line& l : lines) {
        content += l.bytes;
        content += '\n';
    }
    const QByteArray file = QFile::encodeName(m_path);
    QByteArray temp = file + ".XXXXXX"; // beside it, so that the rename stays on one file system
    auto cannot = [&](int error) {
        return QStringLiteral("%1 cannot be written: %2").arg(m_path, systemError(error));
    };
    // mkostemp replaces the six X's with a unique suffix and creates the file exclusively;
    // afterwards temp holds the real name, used for the rename or the unlink.
    Descriptor f(::mkostemp(temp.data(), O_CLOEXEC));
    if (f.fd() < 0)
        return cannot(errno);
    int error = 0;
    // The permissions are forced to 0600, whatever the umask gave.
    if (::fchmod(f.fd(), 0600) != 0)
        error = errno;
    // After a short write the loop continues from where it stopped, EINTR is retried, and the
    // first other error ends the loop.
    for (qsizetype done = 0; !error && done < content.size();) {
        const ssize_t n =
            ::write(f.fd(), content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += n;
    }
    // The data is synced before the rename, so after a crash the name never points at data that
    // was only in the cache.
    if (!error && ::fsync(f.fd()) != 0)
        error = errno;
    // A close error is kept only when nothing failed earlier, so the first error is the one
    // reported.
    if (!f.close() && !error)
        error = errno;
    // the rename replaces whatever is at the path itself, never a link's target
    if (!error && ::rename(temp.constData(), file.constData()) != 0)
        error = errno;
    // On failure the temporary file is removed and the file at the path is left untouched.
    if (error) {
        ::unlink(temp.constData());
        return cannot(error);
    }
    // Syncing the directory makes the rename itself durable; if the directory cannot be opened or
    // synced, that is ignored, since the new file is already in place.
    Descriptor dir(::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() >= 0)
        ::fsync(dir.fd());
    return {};
}

void Passwords::take(std::vector<Line> lines) {
    // For duplicate names, compared case-folded, m_users keeps only the first readable line, while
    // m_lines keeps every line.
    m_lines = std::move(lines);
    m_users.clear();
    QSet<QString> seen;
    for (const Line& l : m_lines)
        if (l.user && !seen.contains(l.user->name.toCaseFolded())) {
            seen.insert(l.user->name.toCaseFolded());
            m_users.push_back(*l.user);
        }
}

QString Passwords::load() {
    std::vector<Line> lines;
    Presence presence;
    const QString error = read(lines, presence);
    // After a read error the object holds no users, so a failed load never leaves an older list in
    // use.
    take(error.isEmpty() ? std::move(lines) : std::vector<Line>{});
    return error;
}

const UserEntry* Passwords::find(const QString& name) const {
    // Searches the de-duplicated list, so the first line of a name is the one found.
    for (const UserEntry& u : m_users)
        if (sameName(u.name, name))
            return &u;
    return nullptr;
}

bool Passwords::validName(const QString& name) {
    const QString n = name.trimmed();
    // Length is counted after trimming, in UTF-16 units; tabs and line breaks are control
    // characters, so they are refused and the line format stays intact.
    if (n.isEmpty() || n.size() > 255)
        return false;
    for (const QChar c : n)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString Passwords::hash(const QString& password) {
    if (!sodiumReady())
        return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The INTERACTIVE limits set the work factor; the output is a NUL-terminated ASCII string that
    // carries the algorithm, parameters and salt, so Latin-1 decodes it exactly.
    if (crypto_pwhash_str_alg(
            out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool Passwords::verify(const QString& hash, const QString& password) {
    if (!sodiumReady())
        return false;
    // Hashes are ASCII, so Latin-1 carries them byte for byte; libsodium reads the parameters from
    // the string itself.
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

// toUcs4 counts code points, so a character outside the Basic Multilingual Plane counts once, not
// as two UTF-16 units.
QString Passwords::passwordProblem(const QString& password) {
    // counted in characters as the user typed them, not in bytes
    if (password.toUcs4().size() < minimumPasswordLength)
        return QStringLiteral("A password needs at least %1 characters.")
            .arg(minimumPasswordLength);
    return {};
}

std::optional<QString> Passwords::check(const QString& name, const QString& password) const {
    // An unknown name and a wrong password both give nullopt, so a caller cannot tell them apart.
    const UserEntry* u = find(name);
    if (!u || !verify(u->hash, password))
        return std::nullopt;
    return u->role;
}

// ---------------------------------------------------------------- changes

namespace {

using Status = PasswordChange::Status;

PasswordChange refused(const QString& why) {
    return {Status::Refused, why};
}

QByteArray userLine(const UserEntry& u) {
    return QStringLiteral("%1\t%2\t%3").arg(u.name, u.role, u.hash).toUtf8();
}

const QString lastAdministrator = QStringLiteral("At least one administrator must remain.");
const QString badName = QStringLiteral("A user name must not be empty, be longer than 255 "
                                       "characters or hold a tab, a line break or another "
                                       "control character.");

} // namespace

// Under the lock: reads the file again, lets apply change its lines (or
// refuse), and writes them when they changed. The object then holds what
// the file holds.
template <typename Apply> PasswordChange Passwords::change(Apply apply) {
    // The lock is held until change returns, covering the reread, the edit and the write, so two
    // writers cannot interleave.
    const WriterLock lock(m_path);
    if (!lock.error.isEmpty())
        return {Status::Failed, lock.error};
    std::vector<Line> lines;
    Presence presence;
    if (const QString error = read(lines, presence); !error.isEmpty())
        return {Status::Failed, error};
    // before is the state to fall back on when the edit is refused, changes nothing or cannot be
    // written.
    const std::vector<Line> before = lines;

    // the users as login sees them: the first line of each name
    auto userAt = [&](const QString& name) -> Line* {
        for (Line& l : lines)
            if (l.user && sameName(l.user->name, name))
                return &l;
        return nullptr;
    };
    auto administrators = [&] {
        QSet<QString> seen;
        int count = 0;
        for (const Line& l : lines)
            if (l.user && !seen.contains(l.user->name.toCaseFolded())) {
                seen.insert(l.user->name.toCaseFolded());
                // Each distinct name is counted once, by its first line, the same way login sees
                // users.
                count += l.user->role == roles::Administrator;
            }
        return count;
    };
    const PasswordChange result = apply(lines, presence, userAt, administrators);
    // Only a Done result with altered lines writes; otherwise the reread lines are taken as they
    // are, so the object still picks up changes made by others.
    if (result.done() && lines != before) {
        if (const QString error = write(lines); !error.isEmpty()) {
            // After a failed write the object holds the file's content as reread under the lock.
            take(before);
            return {Status::Failed, error};
        }
        take(std::move(lines));
    } else {
        take(before);
    }
    return result;
}

PasswordChange Passwords::addUser(const QString& name, const QString& role,
                                  const QString& password) {
    // Checks that need no file, and the slow hashing, run before the lock is taken.
    if (!validName(name))
        return refused(badName);
    const QString r = roles::canonical(role);
    if (r.isEmpty())
        return refused(QStringLiteral("Unknown role \"%1\".").arg(role));
    const QString h = hash(password);
    if (h.isEmpty())
        return {Status::Failed, QStringLiteral("The password could not be hashed.")};
    return change([&](std::vector<Line>& lines, Presence, auto userAt, auto) {
        // Names are trimmed and compared without case, so " Admin" clashes with an existing
        // "admin".
        if (const Line* known = userAt(name))
            return refused(QStringLiteral("The user %1 exists already.").arg(known->user->name));
        const UserEntry u{name.trimmed(), r, h};
        lines.push_back({userLine(u), u});
        return PasswordChange{};
    });
}

PasswordChange Passwords::addFirstAdministrator(const QString& name, const QString& password) {
    if (!validName(name))
        return refused(badName);
    const QString h = hash(password);
    if (h.isEmpty())
        return {Status::Failed, QStringLiteral("The password could not be hashed.")};
    return change([&](std::vector<Line>& lines, Presence presence, auto, auto) {
        // Present covers anything at the path, even an empty or unreadable file, so the first
        // administrator is added only when nothing is there.
        if (presence == Presence::Present)
            return refused(QStringLiteral("%1 has been made meanwhile: start the program again "
                                          "to log in.")
                               .arg(m_path));
        const UserEntry u{name.trimmed(), roles::Administrator, h};
        lines.push_back({userLine(u), u});
        return PasswordChange{};
    });
}

PasswordChange Passwords::setPassword(const QString& name, const QString& password) {
    const QString h = hash(password);
    if (h.isEmpty())
        return {Status::Failed, QStringLiteral("The password could not be hashed.")};
    return change([&](std::vector<Line>&, Presence, auto userAt, auto) {
        // Only the first line of the name changes; later lines with the same name stay as they
        // are.
        Line* l = userAt(name);
        if (!l)
            return refused(QStringLiteral("There is no user %1.").arg(name.trimmed()));
        l->user->hash = h;
        // The raw bytes are rebuilt from the entry, so the written line carries the new value.
        l->bytes = userLine(*l->user);
        return PasswordChange{};
    });
}

PasswordChange Passwords::changeRole(const QString& name, const QString& role) {
    const QString r = roles::canonical(role);
    if (r.isEmpty())
        return refused(QStringLiteral("Unknown role \"%1\".").arg(role));
    return change([&](std::vector<Line>&, Presence, auto userAt, auto administrators) {
        Line* l = userAt(name);
        if (!l)
            return refused(QStringLiteral("There is no user %1.").arg(name.trimmed()));
        const QString before = l->user->role;
        // An unchanged role is Done without a message, and because the lines are equal nothing is
        // written.
        if (before == r)
            return PasswordChange{};
        // The count includes this user, so an administrator can be demoted only while there are
        // two or more.
        if (before == roles::Administrator && administrators() <= 1)
            return refused(lastAdministrator);
        l->user->role = r;
        l->bytes = userLine(*l->user);
        return PasswordChange{
            Status::Done,
            QStringLiteral("Role of %1 changed from %2 to %3.").arg(l->user->name, before, r)};
    });
}

PasswordChange Passwords::removeUser(const QString& name) {
    return change([&](std::vector<Line>& lines, Presence, auto userAt, auto administrators) {
        const Line* l = userAt(name);
        if (!l)
            return refused(QStringLiteral("There is no user %1.").arg(name.trimmed()));
        if (l->user->role == roles::Administrator && administrators() <= 1)
            return refused(lastAdministrator);
        // every line of the name goes, so that no older line takes its place
        std::erase_if(lines, [&](const Line& x) { return x.user && sameName(x.user->name, name); });
        return PasswordChange{};
    });
}

} // namespace th
