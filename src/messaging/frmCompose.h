#pragma once
// "Compose": a message to edit and send. "&Send" sends it through the mail
// session (an error is shown and the message stays to be sent again);
// "&Discard", Escape and the close box send nothing, and ask first when
// the user typed or changed anything in it. "Address &Book..."
// adds addresses of the accounts and contacts to To or Cc. It sends by
// itself and answers nothing.

#include "messaging/frmAddressBook.h"
#include "platform/net/MailMessage.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace th {

class frmCompose : public QDialog {
    Q_OBJECT
public:
    // Sends a message; the error's text, or empty when it was sent.
    using Send = std::function<QString(const MailMessage&)>;
    frmCompose(const MailMessage& draft, Send send, frmAddressBook::Search search,
               QWidget* parent = nullptr);

    QLineEdit* txtTo = nullptr;
    QLineEdit* txtCc = nullptr;
    QLineEdit* txtSubject = nullptr;
    QPlainTextEdit* txtBody = nullptr;

    // Discard, Escape and the close box: asks before typed text is lost.
    void reject() override;

private:
    // The message as the boxes hold it now.
    MailMessage message() const;
    bool typed() const;
    QStringList boxes() const;
    void cmdSend();
    void addresses();
    MailMessage m_draft;
    Send m_send;
    frmAddressBook::Search m_search;
    bool m_sent = false;
    QStringList m_shown; // the boxes as the draft filled them
};

} // namespace th
