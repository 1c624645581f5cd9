#pragma once
// The run of the program: splash, workbench, exit window.

#include <QObject>

namespace th {

class TALLYHAWK;

class Application : public QObject {
    Q_OBJECT
public:
    // Shows the splash window; returns false when the user quits there.
    bool showSplash();
    // The login (or, with no user yet, the first administrator); returns
    // false when the program must end.
    bool logIn();
    // Builds and loads the workbench; returns false (after the messages)
    // when the program must end.
    bool startWorkbench();
    QString userName() const { return m_user; }
    QString role() const { return m_role; }
    TALLYHAWK* workbench() const { return m_workbench; }

private:
    void exit();
    TALLYHAWK* m_workbench = nullptr;
    QString m_user, m_role;
};

} // namespace th
