#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace th {

void CommandRegistry::add(Command c) {
    const auto it = std::find_if(m_commands.begin(), m_commands.end(),
                                 [&](const Command& k) { return k.name == c.name; });
    if (it != m_commands.end()) {
        c.place = it->place; // the place held for it
        *it = std::move(c);
    } else {
        m_commands.push_back(std::move(c));
    }
}

void CommandRegistry::addMenu(const QString& name, const QString& place, const QString& caption,
                              const QString& role) {
    add({Command::Kind::Menu, name, place, caption, role, {}, false});
}

void CommandRegistry::addSeparator(const QString& place) {
    add({Command::Kind::Separator,
         QStringLiteral("separator_%1").arg(++m_separators),
         place,
         {},
         {},
         {},
         false});
}

void CommandRegistry::addItem(const QString& name, const QString& place, const QString& caption,
                              const QString& role, std::function<void()> handler) {
    add({Command::Kind::Item, name, place, caption, role, std::move(handler), false});
}

void CommandRegistry::addButton(const QString& name, const QString& place, const QString& caption,
                                const QString& role, std::function<void()> handler) {
    add({Command::Kind::Button, name, place, caption, role, std::move(handler), false});
}

std::vector<const Command*> CommandRegistry::in(const QString& place) const {
    std::vector<const Command*> out;
    for (const Command& c : m_commands)
        if (c.place == place)
            out.push_back(&c);
    return out;
}

const Command* CommandRegistry::find(const QString& name) const {
    for (const Command& c : m_commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool CommandRegistry::allowed(const Command& c) const {
    return c.role.isEmpty() || roles::mayRun(c.role, m_session.currentRole);
}

bool CommandRegistry::run(const QString& name) const {
    const Command* c = find(name);
    if (!c || !c->handler)
        return false;
    if (!allowed(*c)) {
        prompt().message(QStringLiteral("This command is not available to the role %1.")
                             .arg(m_session.currentRole),
                         m_session.caption(), Prompt::Icon::Information);
        return false;
    }
    // a copy: a handler may register commands of its own
    const std::function<void()> handler = c->handler;
    handler();
    return true;
}

} // namespace th
