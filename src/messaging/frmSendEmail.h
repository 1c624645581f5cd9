#pragma once
// The mail window: the mail session's toolbar and menus, the grid of fetched
// unread messages and the status bar with the session and the count. It
// shows a MailDesk and forwards the user's commands to it; the desk's
// log-on, compose and read hooks open this subsystem's dialogs. Once loaded
// it stays, shown or hidden (its close box hides it), until "E&xit", or
// until the collection letter is done when it was loaded hidden for it.

#include "messaging/MailDesk.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressDialog;
class QTableWidget;

namespace th {

class Connection;

class frmSendEmail : public QMainWindow {
    Q_OBJECT
public:
    // addressBook: the connection the address book searches (null: none).
    frmSendEmail(messaging::MailHooks hooks, std::function<Connection*()> addressBook,
                 QWidget* parent = nullptr);

    messaging::MailDesk& desk() { return *m_desk; }
    // The current account, for "Compose".
    std::function<messaging::AccountMail()> account;
    // Whether "E&xit" or the collection letter is closing it.
    bool closing() const { return m_closing; }

    QTableWidget* grdMess = nullptr;
    QLabel* sessionPanel = nullptr; // "SessID"
    QLabel* countPanel = nullptr;   // "MsgCnt"
    // A toolbar command, drop-down entry or menu item by its key or name.
    QAction* action(const QString& key) const;
    QMenu* menu(const QString& name) const;

    // Opens the message of a grid row in the read window.
    void openMessage(int row);
    // The compose window with a draft, modal; returns when it is closed.
    void compose(const MailMessage& draft);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* dialogParent();
    void refresh();
    void showRecipient(bool quiet);
    bool waitingForServer();
    void waitedForServer();
    void globalAddressBook();
    QList<MailAddress> search(const QString& typed) const;

    messaging::MailDesk* m_desk = nullptr;
    std::function<Connection*()> m_addressBook;
    QList<QAction*> m_logOnCommands;
    QList<QAction*> m_sessionCommands;
    QMenu* mnuTools = nullptr;
    bool m_closing = false;
    // shown while a step of the session waits for the server, with its Cancel
    QProgressDialog* m_wait = nullptr;
    QElapsedTimer m_waitingSince;
};

} // namespace th
