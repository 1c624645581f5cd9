// An FTP site's directory listings (MLSD and NLST answers), the names and
// times taken from them, and the lines the download window shows.
#include "FuzzSupport.h"

#include "exchange/Download.h"
#include "platform/net/FtpTransport.h"

#include <QDate>

using namespace th;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body = fuzz::bytesOf(data, size);
    const QList<ftp::FtpEntry> entries = ftp::parseMlsd(body);
    for (const ftp::FtpEntry& e : entries) {
        if (!ftp::isPlainName(e.name))
            std::abort();
        exchange::listingLine(e);
        exchange::fileDateText(exchange::fileTimeToDate(e.fileTime));
        const QString local = exchange::plainFileName(e.name);
        if (local.contains(u'/'))
            std::abort();
    }
    exchange::daysFiles(entries, QDate(2004, 8, 27));
    // what is kept of a listing is bounded, and says when more was there
    bool more = false;
    const QList<ftp::FtpEntry> few = ftp::parseMlsd(body, 3, &more);
    if (few.size() > 3 || more != (entries.size() > 3))
        std::abort();
    if (ftp::parseNameList(body, 3, &more).size() > 3)
        std::abort();
    for (const QString& name : ftp::parseNameList(body)) {
        if (!ftp::isPlainName(name))
            std::abort();
        exchange::remoteName(name);
    }
    exchange::markerLines(QString::fromUtf8(body));
    return 0;
}
