#include "payments/PaymentFiles.h"
#include "platform/db/Dialect.h"
#include "platform/format/Digest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace th::payments {

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");
const QByteArray Xs(49, 'X');
const QByteArray Rule(80, '-');

// The rows of the batch in table order.
const QString BatchOrder = QStringLiteral(" FROM APAYQUENDA ORDER BY ID");
// What the batch files are made of, with each row's key: the digest of the
// stamp is taken over these.
const QString FileColumns = QStringLiteral("SELECT ID, Airline, Origin, AirBill, Payment");

const QString DoneFile = QStringLiteral("Done.dat");
const QString StampFile = QStringLiteral("Done.stamp");
const QString PendingFile = QStringLiteral("undo.pending");

QString text(const QVariant& v) {
    return format::display(v);
}

// A payment as the files show it: "1250.50"; what is not an amount as stored.
QString paymentText(const QVariant& v) {
    const std::optional<Money> m = Money::fromValue(v);
    return m ? m->toString() : text(v);
}

// A payment as the stored number reads, "12.5" alike on both kinds (one
// returns a numeric text "12.50", the other a float); what is not an amount
// as stored.
QString storedPayment(const QVariant& v) {
    const std::optional<Money> m = Money::fromValue(v);
    return m ? format::plainAmount(*m) : text(v);
}

// Replaces the file with the bytes.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
        !f.flush())
        throw FileError(QStringLiteral("%1 could not be written: %2").arg(path, f.errorString()));
}

QString inDir(const QString& dir, const QString& name) {
    return QDir(dir).filePath(name);
}

void removeFile(const QString& path) {
    QFile f(path);
    if (f.exists() && !f.remove())
        throw FileError(QStringLiteral("%1 could not be removed: %2").arg(path, f.errorString()));
}

// Replaces the file whole or not at all: a kill leaves the old one or the new.
void replaceFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw FileError(QStringLiteral("%1 could not be written: %2").arg(path, f.errorString()));
}

// As replaceFile, without waiting for the disk to hold it. For the stamp of
// the batch files, which are not waited for either: a stamp lost to a power
// cut, or left vouching for files that were lost, only marks them stale.
// Waiting would cost more than the files' whole writing (the journal's
// commit flushes them too).
void replaceFileUnsynced(const QString& path, const QByteArray& bytes) {
    const QString part = path + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    QFile f(part);
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         f.write(bytes) == bytes.size() && f.flush();
    const QString why = f.errorString();
    f.close();
    if (!written || std::rename(QFile::encodeName(part).constData(),
                                QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        throw FileError(QStringLiteral("%1 could not be written: %2")
                            .arg(path, written ? QString::fromLocal8Bit(strerror(errno)) : why));
    }
}

// The whole file; nullopt when it is not there or cannot be read.
std::optional<QByteArray> readFile(const QString& path) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// Appends the text as UTF-8; plain ASCII, the usual case, without a detour.
void appendUtf8(QByteArray& out, QStringView s) {
    const qsizetype at = out.size();
    out.resize(at + s.size());
    char* d = out.data() + at;
    for (const QChar c : s) {
        if (c.unicode() >= 0x80) {
            out.truncate(at);
            out += s.toUtf8();
            return;
        }
        *d++ = char(c.unicode());
    }
}

// One row of FileColumns, as its texts, into the digest of the batch;
// buffer is the caller's, reused from row to row.
void addRow(Sha256& h, QByteArray& buffer, std::initializer_list<QStringView> texts) {
    buffer.resize(0);
    for (const QStringView t : texts) {
        appendUtf8(buffer, t);
        buffer += '\x1f';
    }
    buffer += '\x1e';
    h.add(buffer);
}

// The digest of the batch, or of the archive it was closed into.
QByteArray batchDigest(Connection& c, const QString& archive = {}) {
    Sha256 h;
    const QString from =
        archive.isEmpty()
            ? BatchOrder
            : QStringLiteral(" FROM %1 ORDER BY ID").arg(c.dialect().quotedName(archive));
    QByteArray buffer;
    c.forEachRow(FileColumns + from, {}, [&h, &buffer](const QVariantList& r) {
        addRow(h, buffer, {text(r[0]), text(r[1]), text(r[2]), text(r[3]), text(r[4])});
        return true;
    });
    return h.hex();
}

// Done.stamp: "batch <digest>", "file <digest of Done.dat>" and, once the
// batch is being closed, "closed <archive>".
struct Stamp {
    QByteArray batch, file;
    QString closed;
};

QByteArray stampText(const Stamp& s) {
    QByteArray t = "batch " + s.batch + "\nfile " + s.file + '\n';
    if (!s.closed.isEmpty())
        t += "closed " + s.closed.toUtf8() + '\n';
    return t;
}

std::optional<Stamp> readStamp(const QString& dir) {
    const std::optional<QByteArray> bytes = readFile(inDir(dir, StampFile));
    if (!bytes)
        return std::nullopt;
    Stamp s;
    for (const QByteArray& line : bytes->split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        const QByteArray key = line.left(blank), value = line.mid(blank + 1);
        if (blank < 0)
            continue;
        if (key == "batch")
            s.batch = value;
        else if (key == "file")
            s.file = value;
        else if (key == "closed")
            s.closed = QString::fromUtf8(value);
    }
    if (s.batch.isEmpty() || s.file.isEmpty())
        return std::nullopt;
    return s;
}

enum class Staleness { Current, NotWritten, FileChanged, BatchChanged };

Staleness staleness(Connection& c, const QString& dir, const std::optional<Stamp>& s) {
    const std::optional<QByteArray> done = readFile(inDir(dir, DoneFile));
    if (!s || !done)
        return Staleness::NotWritten;
    if (Sha256::hex(*done) != s->file)
        return Staleness::FileChanged;
    return batchDigest(c) == s->batch ? Staleness::Current : Staleness::BatchChanged;
}

QString stalenessText(Staleness s) {
    switch (s) {
    case Staleness::Current:
        break;
    case Staleness::NotWritten:
        return QStringLiteral("The batch files have not been written from this batch: choose "
                              "\"&Print Report\" first.");
    case Staleness::FileChanged:
        return QStringLiteral("Done.dat is not the file \"&Print Report\" wrote: choose "
                              "\"&Print Report\" again.");
    case Staleness::BatchChanged:
        return QStringLiteral("The batch has changed since \"&Print Report\" wrote Done.dat and "
                              "REPORT.DAT: choose \"&Print Report\" again.");
    }
    return {};
}

// The whole number a cents field starts with (after blanks); 0 when none.
qint64 leadingCents(QByteArrayView field) {
    qsizetype i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    // a payment is written with at most 17 digits: more are no payment's
    qint64 n = 0;
    for (int digits = 1; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, ++digits) {
        if (digits > 17)
            return 0;
        n = n * 10 + (field[i] - '0');
    }
    return negative ? -n : n;
}

// Like mid(): the part that is there.
QByteArrayView part(QByteArrayView v, qsizetype from, qsizetype n = -1) {
    if (from >= v.size())
        return {};
    const qsizetype rest = v.size() - from;
    return v.sliced(from, n < 0 || n > rest ? rest : n);
}

// One detail record read back (without its line end): the air waybill and
// the cents. The amount field is found after the "X" that ends the air
// waybill, so a value of another length shifts only its own record.
void readDetail(QByteArrayView line, QByteArrayView& airbill, qint64& cents) {
    QByteArrayView body = line;
    if (body.endsWith(QByteArrayView(Xs)))
        body.chop(Xs.size());
    const qsizetype sep = body.lastIndexOf('X');
    if (sep < 0) { // not a record this program wrote: read it by position
        airbill = part(body, 14, 8);
        cents = leadingCents(part(body, 23, 8));
        return;
    }
    const qsizetype from = qMax<qsizetype>(0, sep - 8);
    airbill = part(body, from, sep - from);
    cents = leadingCents(part(body, sep + 1));
}

// The characters of Windows-1252 from 0x80 to 0x9F; 0 where it has none.
const char16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char toCodePage(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == u && u != 0)
            return char(0x80 + i);
    return '?';
}

} // namespace

namespace {

void appendCodePage(QByteArray& out, QStringView text) {
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* d = out.data() + at;
    for (const QChar c : text)
        *d++ = toCodePage(c.unicode());
}

} // namespace

QByteArray codePage(const QString& text) {
    QByteArray out;
    appendCodePage(out, text);
    return out;
}

QString CDate2Julian(const QDate& d) {
    const qint64 day = QDate(d.year() - 1, 12, 31).daysTo(d);
    return QStringLiteral("%1").arg(day, 3, 10, QLatin1Char('0'));
}

Money leadingAmount(const QVariant& payment) {
    if (payment.isNull())
        return {};
    if (payment.typeId() != QMetaType::QString)
        return Money::fromValue(payment).value_or(Money());
    return Money::parseLeading(payment.toString()).value_or(Money());
}

namespace {

// The payment field of a record: whole dollars with "00" after them, else
// the cents, left in 8 places (longer is not cut).
void appendPay(QByteArray& out, const QVariant& payment) {
    const qint64 cents = leadingAmount(payment).cents();
    const qsizetype at = out.size();
    if (cents % 100 == 0) {
        out += QByteArray::number(cents / 100);
        out += "00";
    } else {
        out += QByteArray::number(cents);
    }
    if (const qsizetype width = out.size() - at; width < 8)
        out.append(8 - width, ' ');
}

void appendDetail(QByteArray& out, QStringView airline, QStringView origin, QStringView airbill,
                  const QVariant& payment) {
    out += "C 000   ";
    appendCodePage(out, airline);
    appendCodePage(out, origin);
    appendCodePage(out, airbill);
    out += 'X';
    appendPay(out, payment);
    out += Xs;
    out += CrLf;
}

} // namespace

QString FormatPay(const QVariant& payment) {
    QByteArray t;
    appendPay(t, payment);
    return QString::fromLatin1(t);
}

QByteArray detailRecord(const QString& airline, const QString& origin, const QString& airbill,
                        const QVariant& payment) {
    QByteArray r;
    r.reserve(84);
    appendDetail(r, airline, origin, airbill, payment);
    return r;
}

QByteArray headerRecord(const QDate& today, qint64 totalCents) {
    QByteArray r = "B " + CDate2Julian(today).toLatin1() + "055000   00000000 ";
    r += QByteArray::number(totalCents).leftJustified(8);
    r += Xs;
    r += CrLf;
    return r;
}

DryRun dryRun(Connection& c) {
    DryRun d;
    QSet<QString> pages;
    c.forEachRow(
        QStringLiteral("SELECT Airline, Origin, AirBill, Payment, Page") + BatchOrder, {},
        [&](const QVariantList& r) {
            ++d.rows;
            pages.insert(text(r[4]));
            d.total += leadingAmount(r[3]);
            QStringList wrong;
            const QString airline = text(r[0]), origin = text(r[1]), airbill = text(r[2]);
            if (airline.size() != 3)
                wrong << QStringLiteral("airline \"%1\" is not 3 characters").arg(airline);
            if (origin.size() != 3)
                wrong << QStringLiteral("origin \"%1\" is not 3 characters").arg(origin);
            if (airbill.size() != 8)
                wrong << QStringLiteral("air waybill \"%1\" is not 8 characters").arg(airbill);
            if (!Money::fromValue(r[3]))
                wrong << QStringLiteral("payment \"%1\" is not an amount").arg(text(r[3]));
            if (!wrong.isEmpty())
                d.problems << QStringLiteral("Row %1: %2")
                                  .arg(d.rows)
                                  .arg(wrong.join(QStringLiteral(", ")));
            return true;
        });
    d.pages = int(pages.size());
    return d;
}

PrintResult PrintReport(Connection& c, const QString& dir, const QDate& today) {
    // until the stamp is written again, the files count as not written
    removeFile(inDir(dir, StampFile));
    // the detail records, and an empty header until the total is known
    QByteArray go;
    Sha256 batch;
    QByteArray buffer;
    c.forEachRow(FileColumns + BatchOrder, {}, [&go, &batch, &buffer](const QVariantList& r) {
        const QString airline = text(r[1]), origin = text(r[2]), airbill = text(r[3]);
        appendDetail(go, airline, origin, airbill, r[4]);
        addRow(batch, buffer, {text(r[0]), airline, origin, airbill, text(r[4])});
        return true;
    });
    writeFile(inDir(dir, QStringLiteral("HEADER.TXT")), {});
    writeFile(inDir(dir, QStringLiteral("GO.DAT")), go);

    QByteArray report = "Remit Report\r\n\r\n" + today.toString(u"MM-dd-yyyy").toLatin1() +
                        "\r\n\r\nAIRBILL    PAYMENT\r\n" + Rule + CrLf;
    // the records read back, one line each
    Money sum; // stays at the largest amount rather than overflow
    for (qsizetype from = 0; from < go.size();) {
        qsizetype end = go.indexOf(CrLf, from);
        if (end < 0)
            end = go.size();
        QByteArrayView airbill;
        qint64 cents = 0;
        readDetail(QByteArrayView(go).sliced(from, end - from), airbill, cents);
        sum += Money::fromCents(cents);
        report += airbill;
        report += ' ';
        report += format::currency(Money::fromCents(cents)).rightJustified(10).toLatin1();
        report += CrLf;
        from = end + CrLf.size();
    }

    const qint64 total = sum.cents();
    const QByteArray header = headerRecord(today, total);
    const Money dollars = Money::fromCents(total);
    report += Rule + CrLf + QByteArray(22, ' ') + (total >= 0 ? " " : "") +
              format::plainAmount(dollars).toLatin1() + ' ' + CrLf;
    // Done.dat, the file that is sent, last: a failure before it leaves no
    // new Done.dat beside an old report
    writeFile(inDir(dir, QStringLiteral("HEADER.TXT")), header);
    writeFile(inDir(dir, QStringLiteral("REPORT.DAT")), report);
    const QByteArray done = header + go;
    writeFile(inDir(dir, DoneFile), done);
    replaceFileUnsynced(inDir(dir, StampFile),
                        stampText(Stamp{batch.hex(), Sha256::hex(done), QString()}));

    PrintResult result;
    result.total = dollars;
    result.message = total == 0 ? QStringLiteral("NO Payments")
                                : QStringLiteral(" Total: ") + format::plainAmount(dollars);
    return result;
}

QString staleBatchFiles(Connection& c, const QString& dir) {
    return stalenessText(staleness(c, dir, readStamp(dir)));
}

QString unsendableDoneFile(Connection& c, const QString& dir) {
    const std::optional<Stamp> s = readStamp(dir);
    const Staleness why = staleness(c, dir, s);
    // the files of a batch closed since: its archive holds what they were
    // written from, and never changes
    if (why == Staleness::BatchChanged && !s->closed.isEmpty() && c.tableExists(s->closed) &&
        batchDigest(c, s->closed) == s->batch)
        return {};
    return stalenessText(why);
}

void stampClosing(Connection& c, const QString& dir, const QString& archive) {
    std::optional<Stamp> s = readStamp(dir);
    if (staleness(c, dir, s) != Staleness::Current) {
        removeFile(inDir(dir, StampFile));
        return;
    }
    s->closed = archive;
    replaceFile(inDir(dir, StampFile), stampText(*s));
}

void ViewPage(Connection& c, const QString& dir, double page) {
    QByteArray listing;
    Money total;
    // a page is a whole number the 16-bit column holds: no row is on page 2.5
    if (page >= -32768 && page <= 32767 && page == std::trunc(page))
        c.forEachRow(QStringLiteral("SELECT AirBill, Payment, Adjustment FROM APAYQUENDA "
                                    "WHERE Page IS NOT NULL AND Page = ? ORDER BY ID"),
                     {qlonglong(page)}, [&](const QVariantList& r) {
                         listing += codePage(text(r[0]));
                         listing += "   ";
                         listing += codePage(paymentText(r[1]).rightJustified(10));
                         listing += "   ";
                         if (const std::optional<Money> adj = Money::fromValue(r[2]))
                             listing += (adj->cents() >= 0 ? " " : "") +
                                        format::plainAmount(*adj).toLatin1();
                         listing += CrLf;
                         total += leadingAmount(r[1]);
                         return true;
                     });
    listing += "Total: " + format::currency(total).toLatin1() + CrLf;
    writeFile(inDir(dir, QStringLiteral("page.txt")), listing);
}

QString undoFileName(const QDate& day) {
    return day.toString(u"MMddyy") + QStringLiteral(".bak");
}

namespace {

QByteArray undoLinesOf(Connection& c, const QString& from) {
    QByteArray lines;
    c.forEachRow(QStringLiteral("SELECT account, Invoice, Airline, Origin, Destination, AirBill, "
                                "Payment") +
                     from,
                 {}, [&lines](const QVariantList& r) {
                     for (int i = 0; i < 6; ++i)
                         lines += codePage(text(r[i])) + CrLf;
                     lines += codePage(storedPayment(r[6])) + CrLf;
                     lines += CrLf;
                     return true;
                 });
    return lines;
}

void appendFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size() ||
        !f.flush())
        throw FileError(QStringLiteral("%1 could not be written: %2").arg(path, f.errorString()));
}

} // namespace

QByteArray undoLines(Connection& c) {
    return undoLinesOf(c, BatchOrder);
}

void BackUpData(Connection& c, const QString& path) {
    appendFile(path, undoLines(c));
}

void writePendingUndo(const QString& dir, const QString& undoName, const QString& archive,
                      const QByteArray& lines) {
    const qint64 length = QFileInfo(inDir(dir, undoName)).size(); // 0 when missing
    replaceFile(inDir(dir, PendingFile), undoName.toUtf8() + '\n' + archive.toUtf8() + '\n' +
                                             QByteArray::number(length) + '\n' + lines);
}

QString finishPendingUndo(Connection& c, const QString& dir) {
    const QString pending = inDir(dir, PendingFile);
    if (!QFileInfo::exists(pending))
        return {};
    try {
        const std::optional<QByteArray> bytes = readFile(pending);
        if (!bytes)
            throw FileError(QStringLiteral("%1 could not be read.").arg(pending));
        // three lines, then the undo lines
        qsizetype at = 0;
        QByteArrayList head;
        for (int i = 0; i < 3; ++i) {
            const qsizetype end = bytes->indexOf('\n', at);
            if (end < 0)
                throw FileError(QStringLiteral("%1 is not a pending undo file.").arg(pending));
            head << bytes->mid(at, end - at);
            at = end + 1;
        }
        const QString undoName = QString::fromUtf8(head[0]);
        bool number = false;
        const qint64 length = head[2].toLongLong(&number);
        // only ever an undo file of the directory, never another file there
        static const QRegularExpression undoFile(QStringLiteral("^[0-9]{6}\\.bak$"));
        if (!number || length < 0 || !undoFile.match(undoName).hasMatch())
            throw FileError(QStringLiteral("%1 is not a pending undo file.").arg(pending));
        // the close committed: its archive holds the very lines
        const QString archive = QString::fromUtf8(head[1]);
        if (c.tableExists(archive) &&
            undoLinesOf(
                c, QStringLiteral(" FROM %1 ORDER BY ID").arg(c.dialect().quotedName(archive))) ==
                bytes->mid(at)) {
            const QString undo = inDir(dir, undoName);
            QFile f(undo);
            if (f.size() > length && !f.resize(length))
                throw FileError(
                    QStringLiteral("%1 could not be written: %2").arg(undo, f.errorString()));
            appendFile(undo, bytes->mid(at));
        }
        removeFile(pending);
    } catch (const FileError& e) {
        return e.message();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

QString noteShortened(const QString& dir, const QString& full, const QString& table) {
    try {
        appendFile(inDir(dir, QStringLiteral("Archive.log")),
                   (u'"' + full + QStringLiteral("\" -> \"") + table + u'"').toUtf8() + CrLf);
    } catch (const FileError& e) {
        return e.message();
    }
    return {};
}

void touchMarker(const QString& dir, const QString& invoice) {
    const QString name = invoice.trimmed();
    static const QRegularExpression plain(QStringLiteral("^[^/\\\\\\x00-\\x1f]+$"));
    if (!plain.match(name).hasMatch() || name.startsWith(u'.'))
        throw FileError(
            QStringLiteral("No payment marker was made: the invoice number \"%1\" is not a file "
                           "name.")
                .arg(name));
    const QString path = inDir(dir, name + QStringLiteral(".PAY"));
    if (QFileInfo::exists(path))
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FileError(QStringLiteral("%1 could not be made: %2").arg(path, f.errorString()));
}

} // namespace th::payments
