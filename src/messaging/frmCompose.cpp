/*
 * Edits a draft in four boxes and hands the result to the send callback, closing only once that
 * callback reports no error. The constructor fills the boxes from the draft and records their
 * texts in m_shown, so typed can tell whether anything changed by comparing the current texts
 * against that snapshot; reject relies on it to ask before edits are lost. message rebuilds a
 * MailMessage from the draft with the four boxes parsed over it, and the address-book button
 * appends chosen addresses to To or Cc.
 */
#include "messaging/frmCompose.h"
#include "messaging/MailDesk.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmCompose::frmCompose(const MailMessage& draft, Send send, frmAddressBook::Search search,
                       QWidget* parent)
    : QDialog(parent), m_draft(draft), m_send(std::move(send)), m_search(std::move(search)) {
    setObjectName(QStringLiteral("frmCompose"));
    setWindowTitle(QStringLiteral("Compose"));
    const auto line = [](const char* name, const QString& text) {
        auto* e = new QLineEdit(text);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtTo = line("txtTo", messaging::addressLine(draft.to));
    txtCc = line("txtCc", messaging::addressLine(draft.cc));
    txtSubject = line("txtSubject", draft.subject);
    txtBody = new QPlainTextEdit;
    txtBody->setObjectName(QStringLiteral("txtBody"));
    QString body = draft.body;
    // CRLF pairs become single newlines before the text goes into the editor.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtBody->setPlainText(body);
    txtBody->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtBody->setMinimumSize(560, 300);

    auto* form = new QFormLayout;
    form->addRow(ui::buddyLabel(QStringLiteral("T&o:"), txtTo), txtTo);
    form->addRow(ui::buddyLabel(QStringLiteral("C&c:"), txtCc), txtCc);
    form->addRow(ui::buddyLabel(QStringLiteral("S&ubject:"), txtSubject), txtSubject);

    QPushButton* sendButton = ui::button(QStringLiteral("cmdSend"), QStringLiteral("&Send"));
    QPushButton* book =
        ui::button(QStringLiteral("cmdAddressBook"), QStringLiteral("Address &Book..."));
    QPushButton* discard = ui::button(QStringLiteral("cmdDiscard"), QStringLiteral("&Discard"));
    // No button is auto-default, so Enter in a line edit neither sends nor discards the message.
    sendButton->setAutoDefault(false);
    book->setAutoDefault(false);
    discard->setAutoDefault(false);
    connect(sendButton, &QPushButton::clicked, this, &frmCompose::cmdSend);
    connect(book, &QPushButton::clicked, this, &frmCompose::addresses);
    connect(discard, &QPushButton::clicked, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(txtBody, 1);
    l->addLayout(ui::buttonRow({book, sendButton, discard}));
    (draft.to.isEmpty() ? static_cast<QWidget*>(txtTo) : txtBody)->setFocus();
    // The snapshot is taken after the boxes are filled, so an untouched draft counts as not typed
    // even when it came with text.
    m_shown = boxes();
}

QStringList frmCompose::boxes() const {
    return {txtTo->text(), txtCc->text(), txtSubject->text(), txtBody->toPlainText()};
}

bool frmCompose::typed() const {
    // All four texts are compared; typing and then restoring the original text counts as
    // unchanged.
    return boxes() != m_shown;
}

void frmCompose::reject() {
    // Once the message went out, m_sent skips the question.
    if (!m_sent && typed() &&
        !prompt().question(QStringLiteral("Discard this message? What you typed is lost."),
                           windowTitle()))
        return; // the message stays open as it is
    QDialog::reject();
}

MailMessage frmCompose::message() const {
    MailMessage m = m_draft;
    // The draft's other fields, such as from, carry over; only the four boxes replace theirs.
    m.to = messaging::parseAddressLine(txtTo->text());
    m.cc = messaging::parseAddressLine(txtCc->text());
    m.subject = txtSubject->text();
    m.body = txtBody->toPlainText();
    // A non-empty body always ends with a newline, e.g. "Thanks" becomes "Thanks\n"; an empty body
    // stays empty.
    if (!m.body.isEmpty() && !m.body.endsWith(u'\n'))
        m.body += u'\n';
    return m;
}

void frmCompose::cmdSend() {
    // With no send callback a fixed error is shown, just as a failed send would be.
    const QString error = m_send ? m_send(message()) : QStringLiteral("Mail is not set up.");
    if (!error.isEmpty()) {
        prompt().message(error, windowTitle(), Prompt::Icon::Critical);
        return; // the message stays to be corrected or sent again
    }
    m_sent = true;
    accept();
}

void frmCompose::addresses() {
    frmAddressBook book(m_search, this);
    book.exec();
    const std::optional<frmAddressBook::Result> chosen = book.result();
    if (!chosen)
        return;
    QLineEdit* box = chosen->box == frmAddressBook::Box::Cc ? txtCc : txtTo;
    const QString added = messaging::addressLine(chosen->addresses);
    const QString now = box->text().trimmed();
    // Chosen addresses are appended after "; " to what the box already holds; an empty or blank
    // box simply gets the new address line.
    box->setText(now.isEmpty() ? added : now + QStringLiteral("; ") + added);
}

} // namespace th
