#pragma once
// A data window reads its rows when it is first shown, and again each time
// it becomes active after the user was in another window, which may have
// changed them. A reading that failed is tried again when the user comes
// back from another window of the program, not when its own message
// closes, so the message does not come back at every activation.

#include <QObject>

#include <functional>

class QWidget;

namespace th {

class ReloadOnActivate : public QObject {
    Q_OBJECT
public:
    // FromAnotherWindow: only when the user comes back from another window
    // of the program, not from the window's own messages and dialogs, nor
    // from another program.
    enum class When { FirstShown, EveryActivation, FromAnotherWindow };
    // read: reads the window's rows; false when the reading failed.
    ReloadOnActivate(QWidget* window, std::function<bool()> read,
                     When when = When::EveryActivation);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void read();
    bool leftForAnotherWindow() const;

    QWidget* m_window;
    std::function<bool()> m_read;
    When m_when;
    bool m_readOnce = false;
    bool m_stale = false;  // the window was left since the rows were read
    bool m_failed = false; // the last reading failed
    bool m_retry = false;  // since then, the user was in another window
};

} // namespace th
