#pragma once
// The one-line "Key=value;" settings of Server.dat and Mail.dat: pairs
// separated by semicolons, keys without regard to case, blanks around keys
// and values dropped.

#include <QString>

#include <vector>

namespace th {

struct Setting {
    QString name;  // as written
    QString key;   // lower case
    QString value; // empty when the pair has no "="
};

std::vector<Setting> settingsOf(const QString& text);

} // namespace th
