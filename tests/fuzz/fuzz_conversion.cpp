// The downloaded record files: the layout file QxInvoice.layout, the
// conversion of a downloaded file into lines, their import into Template
// and the posting to Invoice. An input holding a line "%%" is a layout, that
// line and the downloaded bytes; any other input is downloaded bytes read
// with the default layout.
#include "FuzzSupport.h"

#include "exchange/Conversion.h"
#include "exchange/Download.h"

using namespace th;
using namespace th::exchange;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytesOf(data, size);
    const qsizetype split = input.indexOf("\n%%\n");
    Layout layout;
    QByteArray downloaded = input;
    try {
        if (split >= 0) {
            const QString path =
                fuzz::writeScratch(QString::fromLatin1(LayoutFileName), input.left(split + 1));
            layout = readLayout(path);
            downloaded = input.mid(split + 4);
        } else {
            static const Layout standard = parseLayout(defaultLayoutText());
            layout = standard;
        }
    } catch (const LayoutError&) {
        return 0;
    }
    if (layout.width() < 0)
        std::abort();

    const QString in = fuzz::writeScratch(QStringLiteral("QX082704.DAT"), downloaded);
    const QString out = convertedPath(in);
    const ConversionResult conv = ConvertData(in, out);
    if (!conv.ok())
        return 0;
    Connection& c = fuzz::database(true);
    const ImportResult imp = importTemplate(c, layout, out);
    if (imp.ok()) {
        try {
            postToInvoices(c, layout);
        } catch (const DbError&) {
        }
        c.exec(QStringLiteral("DELETE FROM Invoice"));
    }
    return 0;
}
