#pragma once
// The mail window without its window: the mail session, the table of fetched
// unread messages, the two status panels, the window's flags and the compose
// operations the workbench runs on the current account. The window
// (frmSendEmail) shows this state, forwards the user's commands and redraws
// on changed(). Messages go through the prompt service; the log-on dialog and
// the compose window are hooks the window fills in.

#include "platform/net/MailMessage.h"
#include "platform/net/MailTransport.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace th::messaging {

// The account a mail is about: its number and its e-mail field as stored.
struct AccountMail {
    QString account;
    QString email;
};

// What the desk needs from outside; productionHooks() gives the program's.
struct MailHooks {
    // The server settings (Mail.dat); nullopt with a sentence in *error.
    std::function<std::optional<mail::MailServer>(QString* error)> settings;
    // A password the user keeps for the server (the netrc file).
    std::function<std::optional<QString>(const mail::MailServer&)> storedPassword;
    // Asks the user (the log-on dialog); nullopt when cancelled.
    std::function<std::optional<QString>(const mail::MailServer&)> askPassword;
    // Opens a session whose steps report to the progress given; throws
    // mail::MailError.
    std::function<std::unique_ptr<mail::MailSession>(const mail::MailServer&, const QString&,
                                                     const mail::Progress&)>
        connect;
    // Opens the compose window with a draft.
    std::function<void(const MailMessage& draft)> compose;
    // While a step of the session (log-on, fetch, opening or sending a
    // message) waits for the server, `waiting` is called again and again
    // (mail::Progress): it keeps the windows drawn and offers a way to
    // cancel, answering false then. `waited` runs when the step is over.
    mail::Progress waiting;
    std::function<void()> waited;
    // Lets pending window events through while the table is rebuilt; a
    // fetch or a row opened meanwhile is ignored, a log-off ends the rebuilding.
    std::function<void()> between;
};

// Mail.dat of the work directory, the netrc file and the mail server; the
// dialog and the compose window are left to the window.
MailHooks productionHooks(const QString& workDir);

// One row of the message table.
struct MailRow {
    int id = 0;   // index in the fetched set, from 0
    QString read; // "X" once the row was selected
    QDateTime received;
    QString from;
    QString subject;
    qint64 uid = 0; // the server's name of the message
};

class MailDesk : public QObject {
    Q_OBJECT
public:
    explicit MailDesk(MailHooks hooks, QObject* parent = nullptr);
    ~MailDesk() override;

    // ---- the window's commands
    // Log on: true when a new session was opened.
    bool logOn();
    // "Log O&n": log on and, when that succeeds, fetch.
    bool LoginToEmail();
    void fetch(); // ignored while busy (the table being rebuilt)
    void logOff();
    // "E&xit": logs off an open session; the window closes (closeRequested).
    void exit();
    // The user selected a row of the grid (ignored while busy, without a
    // session or before a fetch).
    void selectRow(int row);
    // The whole message of a row, marked read on the server and in the
    // table; nullopt (and the error shown) when it cannot be read, nullopt
    // without a word while busy.
    std::optional<MailMessage> openRow(int row);
    // Sends a composed message through the open session; the error's text,
    // or empty when it was sent.
    QString send(const MailMessage& message);

    // ---- the compose operations
    void ComposeMessage(const AccountMail& a);
    void ComposeDummyInvoice(const AccountMail& a, const QString& workDir);
    void SendEMail(const AccountMail& a);
    void OpenOutLook(const AccountMail& a);

    // ---- what the window shows
    const std::vector<MailRow>& rows() const { return m_rows; }
    QString sessionPanel() const { return m_sessionPanel; } // "SessID"
    QString countPanel() const { return m_countPanel; }     // "MsgCnt"
    // The commands that need a session (log-off, fetch, compose, address
    // book, the "&Tools" menu) are on; the log-on commands are on when these
    // are off. Every log-on and log-off flips it.
    bool sessionCommandsOn() const { return m_sessionCommandsOn; }
    bool sessionOpen() const { return m_session != nullptr; }
    bool filled() const { return m_filled; }
    bool bound() const { return m_bound; }
    bool busy() const { return m_busy; }
    // The current message's row, -1 when none.
    int current() const { return m_current; }
    // The recipients of the current message (the "Recepient" entry shows
    // them); nullopt without a current message.
    std::optional<QList<MailAddress>> currentRecipients() const;
    // Whether a step of the session waits for the server: every command is
    // ignored meanwhile.
    bool waiting() const { return m_waiting; }
    // Me, as the settings name me (the sender of replies).
    MailAddress me() const { return m_me; }

    // The password that worked, kept for the run (never written anywhere);
    // shared by every desk of the process unless a test gives its own.
    void setPasswordMemory(QHash<QString, QString>* memory) { m_memory = memory; }

signals:
    void changed();
    void closeRequested();
    // The collection letter's compose window was closed, sent or not.
    void letterDone();

private:
    class Step;
    std::optional<mail::MailServer> server();
    void flip();
    MailMessage draftTo(const QString& address, const QString& account);

    MailHooks m_hooks;
    std::unique_ptr<mail::MailSession> m_session;
    std::vector<MailRow> m_rows;
    QString m_sessionPanel;
    QString m_countPanel;
    bool m_sessionCommandsOn = false;
    bool m_filled = false;
    bool m_bound = false;
    bool m_busy = false;
    bool m_waiting = false;
    int m_current = -1;
    QHash<int, QList<MailAddress>> m_recipients; // by ID
    MailAddress m_me;
    QHash<QString, QString>* m_memory;
};

// The recipients as the compose window's To and Cc boxes show them: each as
// "Name <address>" (the address alone when the name is the address or
// empty), joined by "; "; and back from what the user typed (";" or ","
// between them). Entries that are not addresses are kept as typed, so that
// sending names them.
QString addressLine(const QList<MailAddress>& list);
QList<MailAddress> parseAddressLine(const QString& text);

// The caption of a contact action and what it runs.
enum class ContactAction { None, SendEmail, ReadEmail, SendFax, SendLetter, SetRecall };
ContactAction contactActionOf(const QString& caption);

} // namespace th::messaging
