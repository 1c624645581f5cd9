#pragma once
// The commands of the program: every menu, menu item and command button,
// where it stands, its caption, the role whose menu holds it and what it
// does. Each subsystem registers its own; the workbench builds its menus and
// buttons from the registry in the order of registration, and run() is the
// one place that checks the role before a handler runs.

#include <QString>

#include <functional>
#include <vector>

namespace th {

class Session;

struct Command {
    enum class Kind { Item, Menu, Separator, Button };
    Kind kind = Kind::Item;
    QString name;    // object name: "mnuFilter", "cmdSearch"
    QString place;   // a menu's name, "" for the menu bar, or a row of buttons
    QString caption; // as shown: "&Filter"
    // The role whose menu holds it; only those who may run that role's
    // commands run it. Empty: every user.
    QString role;
    // What it does; a command without one is shown disabled (its window is
    // not built yet).
    std::function<void()> handler;
    bool checkable = false;
    QString tip; // a button without a caption shows a picture and this tip
};

class CommandRegistry {
public:
    explicit CommandRegistry(const Session& session) : m_session(session) {}

    // Adds a command at the end of its place. A name registered already is
    // replaced where it stands: a subsystem takes over the place held for it.
    void add(Command c);
    void addMenu(const QString& name, const QString& place, const QString& caption,
                 const QString& role = {});
    void addSeparator(const QString& place);
    void addItem(const QString& name, const QString& place, const QString& caption,
                 const QString& role, std::function<void()> handler = {});
    void addButton(const QString& name, const QString& place, const QString& caption,
                   const QString& role, std::function<void()> handler = {});

    // Every command in the order of registration.
    const std::vector<Command>& all() const { return m_commands; }
    // The commands standing in a place, in their order.
    std::vector<const Command*> in(const QString& place) const;
    const Command* find(const QString& name) const;

    // Runs the command when the current role may; otherwise says so. False
    // when nothing ran.
    bool run(const QString& name) const;
    // Whether the current role may run the command.
    bool allowed(const Command& c) const;

private:
    const Session& m_session;
    std::vector<Command> m_commands;
    int m_separators = 0;
};

} // namespace th
