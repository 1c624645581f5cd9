// An IMAP server's answers as the mail session reads them: the untagged
// FETCH answers with their literals.
#include "FuzzSupport.h"

#include "platform/net/MailTransport.h"

using namespace th;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray answer = fuzz::bytesOf(data, size);
    try {
        for (const mail::detail::FetchItem& item : mail::detail::fetchItems(answer)) {
            if (item.body.size() > answer.size())
                std::abort();
            mail::fromMime(item.body);
        }
    } catch (const mail::MailError&) {
    }
    // every line's announced literal
    for (qsizetype from = 0; from < answer.size();) {
        qsizetype eol = answer.indexOf("\r\n", from);
        if (eol < 0)
            eol = answer.size();
        try {
            mail::detail::literalBefore(answer, from, eol);
        } catch (const mail::MailError&) {
        }
        from = eol + 2;
    }
    return 0;
}
