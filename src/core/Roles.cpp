/*
 * Turns role names into answers about access. canonical maps any spelling onto one of the four
 * fixed roles, admits matches a role against a control's comma-separated list, and mayEdit and
 * mayRun are built from these two.
 */
#include "core/Roles.h"

namespace th::roles {

const QStringList& all() {
    static const QStringList r{Collector, Supervisor, BookKeeper, Administrator};
    return r;
}

QString canonical(const QString& role) {
    for (const QString& r : all())
        if (r.compare(role.trimmed(), Qt::CaseInsensitive) == 0)
            return r;
    return {};
}

bool admits(const QString& tag, const QString& role) {
    const QString r = role.trimmed();
    // Without this check, a blank role would match the empty name in a list such as
    // "Collector,,Supervisor".
    if (r.isEmpty())
        return false;
    for (const QString& name : tag.split(u','))
        if (name.trimmed().compare(r, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool mayEdit(const QString& tag, const QString& role) {
    return admits(tag, role) || canonical(role) == Administrator;
}

bool mayRun(const QString& menuRole, const QString& currentRole) {
    const QString role = canonical(currentRole), menu = canonical(menuRole);
    return role == Administrator || role == menu || (role == Supervisor && menu == Collector);
}

} // namespace th::roles
