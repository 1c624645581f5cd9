/*
 * Splits on semicolons, skips blank pairs and cuts each at its first "=", so later "=" stay in the
 * value: " Host = a=b ;" gives name "Host", key "host", value "a=b". Duplicates are kept in order.
 */
#include "platform/SettingsText.h"

#include <QStringList>

namespace th {

std::vector<Setting> settingsOf(const QString& text) {
    std::vector<Setting> out;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        const qsizetype eq = part.indexOf(u'=');
        Setting s;
        s.name = (eq < 0 ? part : part.left(eq)).trimmed();
        s.key = s.name.toLower();
        s.value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        out.push_back(s);
    }
    return out;
}

} // namespace th
