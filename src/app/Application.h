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
    // Builds and loads the workbench; returns false (after the messages)
    // when the program must end.
    bool startWorkbench();
    TALLYHAWK* workbench() const { return m_workbench; }

private:
    void exit();
    TALLYHAWK* m_workbench = nullptr;
};

} // namespace th
