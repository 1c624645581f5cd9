// The user's netrc file, where the mail and FTP passwords come from.
#include "FuzzSupport.h"

#include "platform/net/Netrc.h"

using namespace th;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = [] {
        const QString p = fuzz::scratchPath(QStringLiteral("netrc"));
        qputenv("NETRC", QFile::encodeName(p));
        return p;
    }();
    fuzz::writeScratch(QStringLiteral("netrc"), fuzz::bytesOf(data, size));
    netrcPassword(QStringLiteral("mail.example.com"), QStringLiteral("collector"));
    netrcPassword(QStringLiteral("ftp.example.com"), QString());
    return 0;
}
