// A mail message as a server hands it over: read into its fields, then the
// reply, reply to all and forward of it composed and made ready for sending,
// as the mail window does with a fetched message.
#include "FuzzSupport.h"

#include "platform/net/MailMessage.h"

using namespace th;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    QString error;
    const std::optional<MailMessage> m = mail::fromMime(bytes, &error);
    if (!m)
        return 0;
    mail::displayName(m->from);
    mail::joinNames(m->to);
    mail::joinNames(m->cc);
    const MailAddress me{QStringLiteral("Desk"), QStringLiteral("desk@example.com")};
    for (MailMessage out : {mail::reply(*m, me), mail::replyAll(*m, me), mail::forward(*m, me)}) {
        if (out.to.isEmpty())
            out.to << MailAddress{QString(), QStringLiteral("ap@example.com")};
        out.from = me;
        QString sendError;
        const QByteArray mime = mail::toMime(out, &sendError);
        // what is sent reads back as a message
        if (!mime.isEmpty() && !mail::fromMime(mime))
            std::abort();
    }
    mail::htmlToText(QString::fromUtf8(bytes));
    return 0;
}
