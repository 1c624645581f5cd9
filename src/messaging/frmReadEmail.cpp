/*
 * Shows one message read-only and offers reply, reply all and forward. Each command builds a new
 * draft from the stored message and the sender address given at construction, then passes it to
 * the compose callback. The dialog itself never sends anything, and with no callback set the three
 * commands do nothing.
 */
#include "messaging/frmReadEmail.h"

#include <QAction>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace th {

frmReadEmail::frmReadEmail(const MailMessage& message, const MailAddress& me, Compose compose,
                           QWidget* parent)
    : QDialog(parent), m_message(message), m_me(me), m_compose(std::move(compose)) {
    setObjectName(QStringLiteral("frmReadEmail"));
    setWindowTitle(QStringLiteral("Read"));
    const auto value = [](const char* name, const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName(QString::fromLatin1(name));
        // Values are selectable by mouse so addresses can be copied, and they wrap so long
        // recipient lists stay in view.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
        return l;
    };
    QString from = mail::displayName(message.from);
    // The address is added in angle brackets only when the sender has both a name and an address.
    if (!message.from.name.isEmpty() && !message.from.address.isEmpty())
        from += QStringLiteral(" <%1>").arg(message.from.address);
    lblFrom = value("lblFrom", from);
    lblTo = value("lblTo", mail::joinNames(message.to));
    lblCC = value("lblCC", mail::joinNames(message.cc));
    lblSubject = value("lblSubject", message.subject);
    txtRead = new QPlainTextEdit(message.body);
    txtRead->setObjectName(QStringLiteral("txtRead"));
    txtRead->setReadOnly(true);
    txtRead->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtRead->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtRead->setMinimumSize(560, 300);

    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("tbrRead"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each command takes a function that builds the draft; the message and the sender are read
    // from the members at the moment the action fires.
    const auto command = [this, bar](const char* key, const QString& caption,
                                     MailMessage (*make)(const MailMessage&, const MailAddress&)) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QString::fromLatin1(key));
        connect(a, &QAction::triggered, this, [this, make] {
            if (m_compose)
                m_compose(make(m_message, m_me));
        });
    };
    command("reply", QStringLiteral("Reply"), &mail::reply);
    command("ReplyAll", QStringLiteral("Reply All"), &mail::replyAll);
    command("forward", QStringLiteral("Forward"), &mail::forward);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("From:"), lblFrom);
    form->addRow(QStringLiteral("To"), lblTo);
    form->addRow(QStringLiteral("CC"), lblCC);
    form->addRow(QStringLiteral("Subject"), lblSubject);

    auto* l = new QVBoxLayout(this);
    // The toolbar is placed as the layout's menu bar, above the header form.
    l->setMenuBar(bar);
    l->addLayout(form);
    l->addWidget(txtRead, 1);
}

QAction* frmReadEmail::action(const QString& key) const {
    // Finds an action by the object name given in command, e.g. "ReplyAll"; an unknown key gives
    // nullptr.
    return findChild<QAction*>(key);
}

} // namespace th
