#pragma once
// The settings files of the work directory and the one-line "Key=value;"
// settings of Server.dat, Mail.dat and Ftp.dat: pairs separated by
// semicolons, keys without regard to case, blanks around keys and values
// dropped.

#include <QByteArray>
#include <QString>

#include <vector>

namespace th {

// What is read of a settings file at most: a settings line is short.
inline constexpr qint64 LargestSettingsFile = 64 * 1024;

struct SettingsBytes {
    enum Status { Ok, Missing, Failed } status = Missing;
    QByteArray bytes;       // the first `largest` bytes at most
    bool truncated = false; // the file holds more than was read
    QString error;          // Failed: a sentence naming the file
};

// Reads a settings file, never waiting for a writer and never more than
// `largest` bytes: what is not a regular file (a FIFO, a device, a
// directory) is refused. The one reader of every settings file.
SettingsBytes readSettingsBytes(const QString& path, qint64 largest = LargestSettingsFile);

struct Setting {
    QString name;  // as written
    QString key;   // lower case
    QString value; // empty when the pair has no "="
};

std::vector<Setting> settingsOf(const QString& text);

// The name (as written) of the first key given twice, empty when none is.
// Keys of one group are one key (e.g. {"password", "pwd"}).
QString repeatedSetting(const std::vector<Setting>& settings,
                        const std::vector<std::vector<QString>>& groups = {});

} // namespace th
