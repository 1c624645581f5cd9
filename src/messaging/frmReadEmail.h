#pragma once
// "Read": one message with its sender, recipients and subject above the
// text. Its commands "reply", "ReplyAll" and "forward" open the compose
// window with the reply, the reply to all or the forward of the message.

#include "platform/net/MailMessage.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QPlainTextEdit;

namespace th {

class frmReadEmail : public QDialog {
    Q_OBJECT
public:
    using Compose = std::function<void(const MailMessage& draft)>;
    // me: the sender of replies and forwards (never a recipient of a reply).
    frmReadEmail(const MailMessage& message, const MailAddress& me, Compose compose,
                 QWidget* parent = nullptr);

    QLabel* lblFrom = nullptr;
    QLabel* lblTo = nullptr;
    QLabel* lblCC = nullptr;
    QLabel* lblSubject = nullptr;
    QPlainTextEdit* txtRead = nullptr;
    QAction* action(const QString& key) const;

private:
    MailMessage m_message;
    MailAddress m_me;
    Compose m_compose;
};

} // namespace th
