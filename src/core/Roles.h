#pragma once
// Roles and the role lists that controls carry in their Tag.

#include <QString>
#include <QStringList>

namespace th::roles {

inline const QString Collector = QStringLiteral("Collector");
inline const QString Supervisor = QStringLiteral("Supervisor");
inline const QString BookKeeper = QStringLiteral("BookKeeper");
inline const QString Administrator = QStringLiteral("Administrator");

// The four roles, in the order of their menus.
const QStringList& all();
// The role's name as written here, or an empty text for an unknown one.
QString canonical(const QString& role);

// A control admits a role when the role is one of the comma-separated names
// of its list, letter case ignored ("COLLECTOR,SUPERVISOR" admits
// "collector"; "Supervisor" does not admit "Super").
bool admits(const QString& tag, const QString& role);

// A field may be changed by a role its list admits; the administrator may
// change every field.
bool mayEdit(const QString& tag, const QString& role);

// A command kept in a role's menu may be run by that role; a supervisor
// also runs the collector's commands, and the administrator, who may show
// every menu, runs them all.
bool mayRun(const QString& menuRole, const QString& currentRole);

} // namespace th::roles
