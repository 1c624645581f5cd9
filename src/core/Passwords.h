#pragma once
// Password.dat: one line per user with the name, the role and an Argon2id
// hash of the password (the salt lives inside the hash). The password
// itself is never stored.
//
// Lines that cannot be read as a user are skipped for login but kept as
// they are by every change. A change takes an exclusive lock (a lock file
// beside Password.dat), reads the file again, applies itself and puts a new
// file in the old one's place, so two writers at once lose nothing. The file
// is never read or written through a symbolic link, and anything at its
// place that is not a regular file is left alone.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace th {

struct UserEntry {
    QString name;
    QString role;
    QString hash;
};

// What a change of Password.dat came to.
struct PasswordChange {
    enum class Status {
        Done,    // stored (or nothing needed storing)
        Refused, // not allowed (a name that exists, the last administrator...)
        Failed,  // the file could not be read, locked or written
    };
    Status status = Status::Done;
    // Refused or Failed: why. Done: what changed when the caller should say
    // so (a changed role), else empty.
    QString text;
    bool done() const { return status == Status::Done; }
    bool failed() const { return status == Status::Failed; }
};

class Passwords {
public:
    explicit Passwords(const QString& path) : m_path(path) {}

    const QString& path() const { return m_path; }
    // Whether anything at all is at the path: a file, a symbolic link (even
    // a dangling one), a directory, a device...
    bool exists() const;
    // Reads the file; returns the error's text, or an empty text. No file is
    // no user. A symbolic link, anything but a regular file and a file over
    // maxFileSize are errors.
    QString load();
    // The users, one per name (the first line of a name counts).
    const std::vector<UserEntry>& users() const { return m_users; }
    const UserEntry* find(const QString& name) const; // letter case ignored

    // Adds a user; refused when the name exists.
    PasswordChange addUser(const QString& name, const QString& role, const QString& password);
    // The first administrator: added only while there is nothing at the path.
    PasswordChange addFirstAdministrator(const QString& name, const QString& password);
    // A new password for a user; the role stays.
    PasswordChange setPassword(const QString& name, const QString& password);
    // Another role for a user; text says what changed. Demoting the last
    // administrator is refused.
    PasswordChange changeRole(const QString& name, const QString& role);
    // Removing the last administrator is refused.
    PasswordChange removeUser(const QString& name);

    // The role of the user when the password is right.
    std::optional<QString> check(const QString& name, const QString& password) const;

    // A name that can be stored: not empty, no control character.
    static bool validName(const QString& name);
    // A new password is at least this long; what refuses a shorter one
    // ("A password needs at least 8 characters."), empty for one that is
    // long enough. Every place where a password is chosen asks it.
    static constexpr int minimumPasswordLength = 8;
    static QString passwordProblem(const QString& password);
    static QString hash(const QString& password);
    static bool verify(const QString& hash, const QString& password);

    static constexpr qint64 maxFileSize = 1024 * 1024;

private:
    // One line of the file, without its line break; user is set when the
    // line can be read as one.
    struct Line {
        QByteArray bytes;
        std::optional<UserEntry> user;
        bool operator==(const Line& o) const { return bytes == o.bytes; }
    };
    enum class Presence { Absent, Present };
    QString read(std::vector<Line>& lines, Presence& presence) const;
    QString write(const std::vector<Line>& lines) const;
    template <typename Apply> PasswordChange change(Apply apply);
    void take(std::vector<Line> lines);

    QString m_path;
    std::vector<Line> m_lines;
    std::vector<UserEntry> m_users;
};

} // namespace th
