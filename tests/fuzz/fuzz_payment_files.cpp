// The batch files: rows of the payment batch as a database may hold them
// (values of any length and any text, amounts or not) written as GO.DAT,
// read back into the remit report and the header's total; the page listing
// and the undo file of the same rows. The input is the rows' fields, one a
// line: airline, origin, air waybill, payment, page; repeated.
#include "FuzzSupport.h"

#include "payments/PaymentFiles.h"

#include <QDate>

using namespace th;
using namespace th::payments;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> fields = fuzz::bytesOf(data, size).split('\n');
    if (fields.size() > 5 * 50)
        return 0;
    Connection& c = fuzz::database(true);
    for (qsizetype i = 0; i + 4 < fields.size() + 1; i += 5) {
        const auto field = [&](int k) { return QString::fromUtf8(fields.value(i + k)); };
        // the payment as the engine stores the text (a number when it is one)
        c.exec(QStringLiteral("INSERT INTO APAYQUENDA (account, Invoice, Airline, Origin, "
                              "Destination, AirBill, Payment, Company, Page) "
                              "VALUES ('1', 'INV', ?, ?, 'DST', ?, ?, 'Co', ?)"),
               {field(0), field(1), field(2), field(3), field(4).toInt()});
    }
    const QString dir = fuzz::scratch().path();
    try {
        dryRun(c);
        PrintReport(c, dir, QDate(2004, 12, 14));
        ViewPage(c, dir, 1);
        BackUpData(c, fuzz::scratchPath(undoFileName(QDate(2004, 12, 14))));
    } catch (const FileError&) {
        std::abort(); // the scratch directory is writable
    } catch (const DbError&) {
    }
    QFile::remove(fuzz::scratchPath(undoFileName(QDate(2004, 12, 14))));
    c.exec(QStringLiteral("DELETE FROM APAYQUENDA"));
    return 0;
}
