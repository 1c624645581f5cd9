// The two small files the payment screen leaves beside its batch files, as a
// crash, a second workstation or a hand may leave them: Done.stamp (what the
// batch files were written from) and undo.pending (a close's undo lines not
// yet appended). The input is the stamp, a form feed, then the pending file.
// The database holds a batch of one line and the archive of a closed batch.
#include "FuzzSupport.h"

#include "payments/PaymentBatch.h"
#include "payments/PaymentFiles.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

using namespace th;
using namespace th::payments;

namespace {

const QString Archive = QStringLiteral("121404-09:07QX");

Connection& batchDatabase() {
    Connection& c = fuzz::database(true);
    static const bool made = [&c] {
        const auto add = [&c](const QString& airbill) {
            c.exec(QStringLiteral("INSERT INTO APAYQUENDA (account, Invoice, Airline, Origin, "
                                  "Destination, AirBill, Payment, Company, Page) "
                                  "VALUES ('1', 'INV', '016', 'SFO', 'DST', ?, 10, 'Co', 1)"),
                   {airbill});
        };
        add(QStringLiteral("12345678"));
        archiveBatch(c, Archive);
        add(QStringLiteral("23456789"));
        return true;
    }();
    (void)made;
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytesOf(data, size);
    const qsizetype split = input.indexOf('\f');
    Connection& c = batchDatabase();
    // a directory of its own: the database file is no file of the batch's
    const QString dir = fuzz::scratchPath(QStringLiteral("batch"));
    QDir().mkpath(dir);
    const auto write = [&dir](const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    };
    write(QStringLiteral("Done.dat"), "header\r\nrecord\r\n");
    write(QStringLiteral("Done.stamp"), input.left(split < 0 ? input.size() : split));
    if (split >= 0)
        write(QStringLiteral("undo.pending"), input.mid(split + 1));
    try {
        staleBatchFiles(c, dir);
        unsendableDoneFile(c, dir);
        stampClosing(c, dir, Archive);
    } catch (const DbError&) {
    } catch (const FileError&) {
    }
    // finished, or kept with the reason; nothing but an undo file is written
    const bool finished = finishPendingUndo(c, dir).isEmpty();
    if (finished && QFileInfo::exists(QDir(dir).filePath(QStringLiteral("undo.pending"))))
        std::abort();
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        static const QStringList ours = {QStringLiteral("Done.dat"), QStringLiteral("Done.stamp"),
                                         QStringLiteral("undo.pending")};
        if (!ours.contains(f.fileName()) && !f.fileName().endsWith(QStringLiteral(".bak")))
            std::abort();
        QFile::remove(f.filePath());
    }
    return 0;
}
