#pragma once
// Password.dat: one line per user with the name, the role and an Argon2id
// hash of the password (the salt lives inside the hash). The password
// itself is never stored.

#include <QString>

#include <optional>
#include <vector>

namespace th {

struct UserEntry {
    QString name;
    QString role;
    QString hash;
};

class Passwords {
public:
    explicit Passwords(const QString& path) : m_path(path) {}

    bool exists() const;
    // Reads the file; returns the error's text, or an empty text. Lines
    // that cannot be read as a user are skipped.
    QString load();
    const std::vector<UserEntry>& users() const { return m_users; }
    const UserEntry* find(const QString& name) const; // letter case ignored

    // Adds the user, or sets the role and password of one that exists, and
    // writes the file. Returns the error's text, or an empty text.
    QString set(const QString& name, const QString& role, const QString& password);
    QString remove(const QString& name);

    // The role of the user when the password is right.
    std::optional<QString> check(const QString& name, const QString& password) const;

    // A name that can be stored: not empty, no tab or line break.
    static bool validName(const QString& name);
    static QString hash(const QString& password);
    static bool verify(const QString& hash, const QString& password);

private:
    QString save() const;
    QString m_path;
    std::vector<UserEntry> m_users;
};

} // namespace th
