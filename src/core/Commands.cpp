/*
 * Keeps the program's commands in one vector in registration order and each container as an
 * ordered list of slots, where a slot is either a group name or a generated separator. declare
 * records a container's slots, add places a command in the container whose slots hold its group,
 * and in() rebuilds a container's contents by walking its slots and picking matching commands from
 * the vector. run is the gate before a handler: the role is checked first, then the command's
 * needs against the current state. A container must be declared before commands are added to its
 * groups, or add throws.
 */
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "platform/db/History.h"
#include "platform/ui/Prompt.h"

#include <algorithm>
#include <stdexcept>

namespace th {

void CommandRegistry::declare(const QString& container, std::vector<GroupId> groups) {
    // A name may be declared as a container only once, whether through addContainer or addMenu; a
    // second declaration is a program fault.
    if (std::any_of(m_containers.begin(), m_containers.end(),
                    [&](const auto& c) { return c.first == container; }))
        throw std::logic_error("container declared twice: " + container.toStdString());
    std::vector<Slot> entries;
    for (const GroupId& g : groups) {
        // Each separator becomes a command of its own with a unique numbered name such as
        // separator_1, counted across all containers, and its slot refers to it by that name.
        if (g == Separator) {
            Command line;
            line.kind = Command::Kind::Separator;
            line.name = QStringLiteral("separator_%1").arg(++m_separators);
            line.place = container;
            entries.push_back({line.name, true});
            m_commands.push_back(std::move(line));
        } else {
            entries.push_back({g.name(), false});
        }
    }
    m_containers.emplace_back(container, std::move(entries));
    m_containerOrder.push_back(container);
}

void CommandRegistry::addContainer(CommandId container, std::vector<GroupId> groups) {
    declare(container.name(), std::move(groups));
}

void CommandRegistry::addMenu(CommandId menu, GroupId in, const QString& caption,
                              const QString& role, std::vector<GroupId> groups) {
    Command c;
    c.kind = Command::Kind::Menu;
    c.name = menu.name();
    c.group = in;
    c.caption = caption;
    c.role = role;
    add(std::move(c));
    // The menu joins its parent's group as a command before its own name is declared as a
    // container, so afterwards both the menu entry and the menu's slots exist.
    declare(menu.name(), std::move(groups));
}

void CommandRegistry::addItem(CommandId id, GroupId group, const QString& caption,
                              const QString& role, unsigned needs, std::function<void()> handler) {
    // The braces follow Command's fields in order (kind, name, place, group, caption, role, needs,
    // handler), and place is left empty for add to fill.
    add({Command::Kind::Item, id.name(), {}, group, caption, role, needs, std::move(handler)});
}

void CommandRegistry::addButton(CommandId id, GroupId group, const QString& caption,
                                const QString& role, unsigned needs,
                                std::function<void()> handler) {
    add({Command::Kind::Button, id.name(), {}, group, caption, role, needs, std::move(handler)});
}

void CommandRegistry::add(Command c) {
    // An empty name is refused, and so is a name any command already uses, separator names
    // included.
    if (c.name.isEmpty() || find(c.name))
        throw std::logic_error("command registered twice or without an id: " +
                               c.name.toStdString());
    // Any place the caller set is discarded, because place is derived from the group alone.
    c.place.clear();
    if (!c.group.isNull()) {
        const QString group = c.group.name();
        // The loop does not stop at the first match, so when several containers list the same
        // group, the last one declared wins.
        for (const auto& [container, entries] : m_containers)
            if (std::any_of(entries.begin(), entries.end(),
                            [&](const Slot& s) { return !s.line && s.group == group; }))
                c.place = container;
        // A command with a null group keeps an empty place and can only be reached through find
        // and run.
        if (c.place.isEmpty())
            throw std::logic_error("no container holds the group " + group.toStdString());
    }
    m_commands.push_back(std::move(c));
}

std::vector<const Command*> CommandRegistry::in(const QString& container) const {
    std::vector<const Command*> out;
    const auto it = std::find_if(m_containers.begin(), m_containers.end(),
                                 [&](const auto& c) { return c.first == container; });
    if (it == m_containers.end())
        return out;
    // Slot order decides output order, and within a slot commands follow registration order; slots
    // {file, -, exit} give every command of file, then separator_N, then every command of exit.
    for (const Slot& s : it->second) {
        for (const Command& c : m_commands) {
            // A separator slot matches only the separator of that name; a group slot matches
            // non-separator commands placed here in that group, which is how a menu shows up in
            // its parent.
            const bool here = s.line ? c.name == s.group
                                     : c.kind != Command::Kind::Separator && c.place == container &&
                                           c.group.name() == s.group;
            if (here)
                out.push_back(&c);
        }
    }
    return out;
}

const Command* CommandRegistry::find(const QString& name) const {
    // A linear search that returns the first match; add keeps names unique.
    for (const Command& c : m_commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool CommandRegistry::allowed(const Command& c) const {
    // An empty role means anyone; otherwise the roles module decides whether the session's current
    // role may run that role's commands.
    return c.role.isEmpty() || roles::mayRun(c.role, m_session.currentRole);
}

bool CommandRegistry::enabled(const Command& c) const {
    // Every bit of needs must be in state(): needs Connection|Account (3) against state Connection
    // (1) leaves 2 missing, so the command is disabled.
    return c.handler && (c.needs & ~state()) == 0;
}

bool CommandRegistry::run(const QString& name) const {
    const Command* c = find(name);
    if (!c || !c->handler)
        return false;
    // The role is checked first, so a user of another role is told why even when the needs would
    // fail as well.
    if (!allowed(*c)) {
        prompt().message(QStringLiteral("This command is not available to the role %1.")
                             .arg(m_session.currentRole),
                         m_session.caption(), Prompt::Icon::Information);
        return false;
    }
    // Missing connection or account fails silently and is tested before editing, so a command
    // needing all three fails without a beep when nothing holds.
    const unsigned missing = c->needs & ~state();
    if (missing & (needs::Connection | needs::Account))
        return false; // nothing to work on
    if (missing & needs::NotEditing) {
        prompt().beep(); // Save or Cancel the account's edit first
        return false;
    }
    // a copy: a handler may register commands of its own
    const std::function<void()> handler = c->handler;
    const History::CommandScope writing(name); // what its writes' history names
    handler();
    return true;
}

} // namespace th
