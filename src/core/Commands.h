#pragma once
// The commands of the program: every menu, menu item and command button,
// where it stands, its caption, the role whose menu holds it, what it needs
// before it can run and what it does.
//
// The workbench declares its containers (the menu bar, its menus, its rows
// of buttons) and, in each, the groups commands stand in, in their order;
// each subsystem adds its own commands into a group. A command is known by
// a typed id, a constant of its subsystem's ids header; a command of a
// subsystem that is not linked is simply absent. run() is the one place
// that checks the role and the command's needs before its handler runs.

#include <QString>

#include <cstring>
#include <functional>
#include <vector>

namespace th {

class Session;

// An id spelled once, in its owner's ids header: the object name of what
// shows it ("mnuFilter"). Tag keeps command ids and group ids apart.
template <class Tag> class Id {
public:
    constexpr Id() = default;
    constexpr explicit Id(const char* name) : m_name(name) {}
    QString name() const { return QString::fromLatin1(m_name ? m_name : ""); }
    constexpr bool isNull() const { return !m_name || !*m_name; }
    friend bool operator==(Id a, Id b) {
        return std::strcmp(a.m_name ? a.m_name : "", b.m_name ? b.m_name : "") == 0;
    }

private:
    const char* m_name = nullptr;
};

using CommandId = Id<struct CommandTag>; // a command, a menu or a row of buttons
using GroupId = Id<struct GroupTag>;     // a group of commands inside a container

// In a container's list of groups: a line between the groups either side.
inline constexpr GroupId Separator{"-"};

// What a command needs before it can run; its menu item or button is
// enabled only while all of it holds.
namespace needs {
enum : unsigned {
    Nothing = 0,
    Connection = 1u, // the database is connected
    Account = 2u,    // the workbench shows a current account
    NotEditing = 4u, // the workbench's account is not being edited (refused with a beep)
    All = Connection | Account | NotEditing,
};
} // namespace needs

struct Command {
    enum class Kind { Item, Menu, Separator, Button };
    Kind kind = Kind::Item;
    QString name;  // its id: the object name of its action or button
    QString place; // the container it stands in; empty: shown nowhere, run by id
    GroupId group;
    QString caption; // as shown: "&Filter"
    // The role whose menu holds it; only those who may run that role's
    // commands run it. Empty: every user.
    QString role;
    unsigned needs = needs::Nothing;
    // What it does; a command without one is shown disabled (its work is
    // not built yet).
    std::function<void()> handler;
    bool checkable = false;
    QString tip; // a button without a caption shows a picture and this tip
};

class CommandRegistry {
public:
    explicit CommandRegistry(const Session& session) : m_session(session) {}

    // Declares a row of buttons or the menu bar with its groups in order.
    void addContainer(CommandId container, std::vector<GroupId> groups);
    // Declares a menu standing in a group of another container, with the
    // groups of its own items.
    void addMenu(CommandId menu, GroupId in, const QString& caption, const QString& role,
                 std::vector<GroupId> groups);
    // Adds a command at the end of its group (a null group: shown nowhere).
    // An id registered twice, or a group no container declares, is a fault
    // of the program and throws std::logic_error.
    void addItem(CommandId id, GroupId group, const QString& caption, const QString& role,
                 unsigned needs, std::function<void()> handler = {});
    void addButton(CommandId id, GroupId group, const QString& caption, const QString& role,
                   unsigned needs, std::function<void()> handler = {});
    void add(Command c);

    // Every command in the order of registration, menus and separators too.
    const std::vector<Command>& all() const { return m_commands; }
    // What stands in a container: its groups in order, each group's
    // commands in the order of registration, a separator between groups
    // where the container asks for one.
    std::vector<const Command*> in(const QString& container) const;
    std::vector<const Command*> in(CommandId container) const { return in(container.name()); }
    // The containers in the order of declaration.
    const std::vector<QString>& containers() const { return m_containerOrder; }
    const Command* find(const QString& name) const;
    const Command* find(CommandId id) const { return find(id.name()); }

    // What holds now, as needs:: bits; without a source everything holds.
    void setState(std::function<unsigned()> state) { m_state = std::move(state); }
    unsigned state() const { return m_state ? m_state() : needs::All; }
    // Whether a command can run now: it has a handler and its needs hold.
    // The role is not asked: a menu of another role is hidden, and running
    // a command of another role says why it did not run.
    bool enabled(const Command& c) const;

    // Runs the command when the current role may and its needs hold;
    // otherwise says so (the role), beeps (while editing) or does nothing
    // (no connection, no account). False when nothing ran.
    bool run(const QString& name) const;
    bool run(CommandId id) const { return run(id.name()); }
    // Whether the current role may run the command.
    bool allowed(const Command& c) const;

private:
    struct Slot {
        QString group;     // a group's name, or the name of the separator standing there
        bool line = false; // a separator
    };
    void declare(const QString& container, std::vector<GroupId> groups);

    const Session& m_session;
    std::vector<Command> m_commands;
    std::vector<QString> m_containerOrder;
    std::vector<std::pair<QString, std::vector<Slot>>> m_containers;
    std::function<unsigned()> m_state;
    int m_separators = 0;
};

} // namespace th
