#pragma once
// The run of the program: splash, login, the workbench and its load
// sequence, exit. The application owns the session, the workbench core and
// the recall service that follows it, makes the workbench window, and hands
// them to every subsystem, which registers its commands.

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace th {

class CommandRegistry;
class RecallService;
class Session;
class TALLYHAWK;
class WindowPlacement;
class WorkbenchCore;
struct Workspace;

class Application : public QObject {
    Q_OBJECT
public:
    // The work directory holds the database file and the settings files.
    explicit Application(const QString& workDir = QString());
    ~Application() override;

    // Shows the splash window; returns false when the user quits there.
    bool showSplash();
    // The login (or, with no user yet, the first administrator); returns
    // false when the program must end.
    bool logIn();
    // The user who logged in, and that user's role; set before the load.
    void setLogin(const QString& userName, const QString& role);
    // The load sequence of the workbench. Returns false when the program
    // must end (the messages have been shown).
    bool Form_Load();
    // Loads and shows the workbench; returns false (after the messages)
    // when the program must end.
    bool startWorkbench();

    QString userName() const { return m_user; }
    QString role() const { return m_role; }
    Session& session() const { return *m_session; }
    WorkbenchCore& core() const { return *m_core; }
    RecallService& recalls() const { return *m_recalls; }
    CommandRegistry& commands() const { return *m_commands; }
    Workspace& workspace() const { return *m_workspace; }
    // The workbench window; null once it has closed.
    TALLYHAWK* workbench() const;

private:
    void exit();

    std::unique_ptr<Session> m_session;
    std::unique_ptr<WorkbenchCore> m_core;
    std::unique_ptr<RecallService> m_recalls; // follows the core
    std::unique_ptr<CommandRegistry> m_commands;
    QPointer<TALLYHAWK> m_workbench;
    std::unique_ptr<Workspace> m_workspace;
    WindowPlacement* m_placement = nullptr; // owned as a child
    QString m_user, m_role;
};

} // namespace th
