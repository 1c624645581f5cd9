#include "payments/PaymentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace th::payments {

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");
const QByteArray Xs(49, 'X');
const QByteArray Rule(80, '-');

// The rows of the batch in table order.
const QString BatchOrder = QStringLiteral(" FROM APAYQUENDA ORDER BY ID");

QString text(const QVariant& v) {
    return format::display(v);
}

// A payment as the files show it: "1250.50"; what is not an amount as stored.
QString paymentText(const QVariant& v) {
    const std::optional<Money> m = Money::fromValue(v);
    return m ? m->toString() : text(v);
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

QByteArray codePage(const QString& text) {
    QByteArray out;
    out.resize(text.size());
    char* d = out.data();
    for (const QChar c : text)
        *d++ = toCodePage(c.unicode());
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

QString FormatPay(const QVariant& payment) {
    const qint64 cents = leadingAmount(payment).cents();
    const QString t = cents % 100 == 0 ? QString::number(cents / 100) + QStringLiteral("00")
                                       : QString::number(cents);
    return t.leftJustified(8);
}

QByteArray detailRecord(const QString& airline, const QString& origin, const QString& airbill,
                        const QVariant& payment) {
    QByteArray r;
    r.reserve(84);
    r += "C 000   ";
    r += codePage(airline);
    r += codePage(origin);
    r += codePage(airbill);
    r += 'X';
    r += FormatPay(payment).toLatin1();
    r += Xs;
    r += CrLf;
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
    // the detail records, and an empty header until the total is known
    QByteArray go;
    c.forEachRow(QStringLiteral("SELECT Airline, Origin, AirBill, Payment") + BatchOrder, {},
                 [&go](const QVariantList& r) {
                     go += detailRecord(text(r[0]), text(r[1]), text(r[2]), r[3]);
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
    writeFile(inDir(dir, QStringLiteral("HEADER.TXT")), header);
    writeFile(inDir(dir, QStringLiteral("Done.dat")), header + go);

    const Money dollars = Money::fromCents(total);
    report += Rule + CrLf + QByteArray(22, ' ') + (total >= 0 ? " " : "") +
              format::plainAmount(dollars).toLatin1() + ' ' + CrLf;
    writeFile(inDir(dir, QStringLiteral("REPORT.DAT")), report);

    PrintResult result;
    result.total = dollars;
    result.message = total == 0 ? QStringLiteral("NO Payments")
                                : QStringLiteral(" Total: ") + format::plainAmount(dollars);
    return result;
}

void ViewPage(Connection& c, const QString& dir, double page) {
    QByteArray listing;
    Money total;
    // a page is a whole number: no row is on page 2.5
    if (page == double(qint64(page)))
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

void BackUpData(Connection& c, const QString& path) {
    QByteArray lines;
    c.forEachRow(QStringLiteral("SELECT account, Invoice, Airline, Origin, Destination, AirBill, "
                                "Payment") +
                     BatchOrder,
                 {}, [&lines](const QVariantList& r) {
                     for (int i = 0; i < 6; ++i)
                         lines += codePage(text(r[i])) + CrLf;
                     lines += codePage(paymentText(r[6])) + CrLf;
                     lines += CrLf;
                     return true;
                 });
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(lines) != lines.size() ||
        !f.flush())
        throw FileError(QStringLiteral("%1 could not be written: %2").arg(path, f.errorString()));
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
