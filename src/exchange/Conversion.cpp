/*
 * Takes a client's downloaded invoice file through three steps. ConvertData rewrites its
 * fixed-length records, each RecordLength bytes followed by one separator byte, as lines ended by
 * CR LF. parseLayout and readLayout turn a text layout into named, typed columns whose widths
 * together fit in one record. importTemplate then cuts each converted line by those widths, parses
 * each field by its type, and bulk-writes the rows into a newly made Template table inside one
 * transaction. Failures come back as an error text in the result or as a thrown LayoutError.
 */
#include "exchange/Conversion.h"

#include "platform/db/BulkWriter.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/format/SettingsText.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace th::exchange {

namespace {

// The input buffer holds this many whole records, and readFull fills it completely except at end
// of file, so every chunk but the last starts and ends on a record boundary.
constexpr qint64 RecordsPerChunk = 4096;

// Reads until the buffer is full or the file ends; -1 on a read error.
qint64 readFull(QFile& f, char* data, qint64 size) {
    // QFile::read may return fewer bytes than asked for, so the loop reads again. A count below
    // size is returned only when the file ends.
    qint64 got = 0;
    while (got < size) {
        const qint64 n = f.read(data + got, size - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

} // namespace

QString convertedPath(const QString& downloaded) {
    // For a download such as dir/inv.dat this gives dir/ConvertedFolder/Finv.dat, with an F before
    // the original file name.
    const QFileInfo info(downloaded);
    return QDir(info.path())
        .filePath(QString::fromLatin1(ConvertedFolder) + u'/' + u'F' + info.fileName());
}

ConversionResult ConvertData(const QString& downloaded, const QString& converted) {
    ConversionResult r;
    QFile in(downloaded);
    if (!in.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("%1 cannot be opened: %2").arg(downloaded, in.errorString());
        return r;
    }
    QFile out(converted);
    // the sub-folder of the converted copies, in the folder that is there
    QDir().mkdir(QFileInfo(converted).path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.error = QStringLiteral("%1 cannot be written: %2").arg(converted, out.errorString());
        return r;
    }
    // Each input record drops its one separator byte and gains CR LF, so every output record is
    // one byte longer than its input record.
    constexpr qint64 InRecord = RecordLength + 1;
    constexpr qint64 OutRecord = RecordLength + 2;
    std::string inBuf(std::size_t(InRecord * RecordsPerChunk), '\0');
    std::string outBuf(std::size_t(OutRecord * RecordsPerChunk), '\0');
    for (;;) {
        const qint64 got = readFull(in, inBuf.data(), qint64(inBuf.size()));
        if (got < 0) {
            r.error = QStringLiteral("%1 cannot be read: %2").arg(downloaded, in.errorString());
            return r;
        }
        qint64 used = 0;
        char* o = outBuf.data();
        for (qint64 at = 0; at < got; at += InRecord) {
            // the separator of the last record may be missing; a shorter tail
            // is the file's short last record
            const qint64 data = std::min<qint64>(RecordLength, got - at);
            std::memcpy(o + used, inBuf.data() + at, std::size_t(data));
            used += data;
            o[used++] = '\r';
            o[used++] = '\n';
            ++r.records;
            // Only the file's last chunk can end in a short tail, because full chunks hold whole
            // records.
            if (data < RecordLength) {
                r.shortLastRecord = true;
                r.lastRecordLength = int(data);
            }
        }
        // An empty input writes nothing and returns zero records with no error.
        if (used > 0 && out.write(outBuf.data(), used) != used) {
            r.error = QStringLiteral("%1 cannot be written: %2").arg(converted, out.errorString());
            return r;
        }
        // A short read means the file ended. A file that ends exactly at a chunk boundary loops
        // once more, reads nothing, writes nothing and stops.
        if (got < qint64(inBuf.size()))
            break;
    }
    // Buffered bytes are flushed here so that a write failure is reported instead of being lost
    // when out closes.
    if (!out.flush()) {
        r.error = QStringLiteral("%1 cannot be written: %2").arg(converted, out.errorString());
        return r;
    }
    return r;
}

// ------------------------------------------------------------ the layout

int Layout::width() const {
    // The sum of all column widths, the characters a layout takes from each record.
    int w = 0;
    for (const LayoutColumn& c : columns)
        w += c.width;
    return w;
}

namespace {

// A date format: yyyy or yy, mm and dd, each once, in any order.
bool validDateFormat(const QString& f) {
    // Tokens are matched greedily, with yyyy tried before yy. So "ddmmyy" passes, "yyyyyy" counts
    // two years and fails, and a stray "y" fails at once.
    int years = 0, months = 0, days = 0;
    for (qsizetype i = 0; i < f.size();) {
        if (f.mid(i, 4) == u"yyyy") {
            ++years;
            i += 4;
        } else if (f.mid(i, 2) == u"yy") {
            ++years;
            i += 2;
        } else if (f.mid(i, 2) == u"mm") {
            ++months;
            i += 2;
        } else if (f.mid(i, 2) == u"dd") {
            ++days;
            i += 2;
        } else {
            return false;
        }
    }
    return years == 1 && months == 1 && days == 1;
}

} // namespace

Layout parseLayout(const QString& text) {
    Layout layout;
    QHash<QString, int> seen;
    // Line numbers count blank and # comment lines too, so an error names the line as it stands in
    // the file.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const int number = int(i + 1);
        const auto bad = [number](const QString& why) {
            return LayoutError(QStringLiteral("Line %1 of the layout: %2").arg(number).arg(why));
        };
        const qsizetype arrow = line.indexOf(QStringLiteral("->"));
        // left(-1) returns the whole line, so a line without "->" is split entirely into name,
        // width, type and format.
        const QStringList f = line.left(arrow).split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 3 || f.size() > 4)
            throw bad(QStringLiteral("a column is a name, a width, a type and its format."));
        LayoutColumn col;
        col.name = f[0];
        try {
            // The name is checked with the SQLite dialect, whose checkedName throws DbError for a
            // name it will not use.
            Dialect::of(DbKind::Sqlite).checkedName(col.name);
        } catch (const DbError&) {
            throw bad(QStringLiteral("\"%1\" is not a usable column name.").arg(col.name));
        }
        // Column names are compared in lower case, so "Total" and "total" count as the same
        // column.
        if (seen.contains(col.name.toLower()))
            throw bad(QStringLiteral("the column %1 is there twice.").arg(col.name));
        seen.insert(col.name.toLower(), number);
        bool ok = false;
        col.width = f[1].toInt(&ok);
        if (!ok || col.width < 1 || col.width > RecordLength)
            throw bad(
                QStringLiteral("\"%1\" is not a width from 1 to %2.").arg(f[1]).arg(RecordLength));
        const QString type = f[2].toLower();
        const QString format = f.size() > 3 ? f[3] : QString();
        if (type == u"text" || type == u"integer") {
            col.type = type == u"text" ? LayoutColumn::Type::Text : LayoutColumn::Type::Integer;
            if (!format.isEmpty())
                throw bad(QStringLiteral("the type %1 takes no format.").arg(type));
        } else if (type == u"number") {
            col.type = LayoutColumn::Type::Number;
            if (!format.isEmpty()) {
                // Without a format, col.decimals keeps its default, and columnType and parseNumber
                // treat a negative value as no fixed scale.
                col.decimals = format.toInt(&ok);
                if (!ok || col.decimals < 0 || col.decimals > 9)
                    throw bad(QStringLiteral("\"%1\" is not a number of decimals from 0 to 9.")
                                  .arg(format));
            }
        } else if (type == u"date") {
            col.type = LayoutColumn::Type::Date;
            col.dateFormat = format.toLower();
            if (!validDateFormat(col.dateFormat))
                throw bad(QStringLiteral("a date needs a format of yyyy or yy, mm and dd, such "
                                         "as yyyymmdd."));
            // parseDate later needs the trimmed field to be exactly as long as the format, so a
            // format narrower than its column fits only fields padded with blanks.
            if (col.dateFormat.size() > col.width)
                throw bad(QStringLiteral("the date format is wider than the column."));
        } else {
            throw bad(
                QStringLiteral("\"%1\" is not a type (text, integer, number, date).").arg(f[2]));
        }
        if (arrow >= 0) {
            // Invoice targets may be separated by blanks, commas or both, as in "-> AccountNumber,
            // Account".
            col.invoiceColumns = line.mid(arrow + 2).split(
                QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
            if (col.invoiceColumns.isEmpty())
                throw bad(QStringLiteral("\"->\" names no column of Invoice."));
            for (const QString& target : col.invoiceColumns) {
                try {
                    Dialect::of(DbKind::Sqlite).checkedName(target);
                } catch (const DbError&) {
                    throw bad(QStringLiteral("\"%1\" is not a usable column name.").arg(target));
                }
                // A target already used by an earlier column is matched without regard to case.
                // Repeats inside this same column are found by count, which compares with case.
                for (const LayoutColumn& other : layout.columns)
                    for (const QString& taken : other.invoiceColumns)
                        if (taken.compare(target, Qt::CaseInsensitive) == 0)
                            throw bad(QStringLiteral("the Invoice column %1 is filled twice.")
                                          .arg(target));
                if (col.invoiceColumns.count(target) > 1)
                    throw bad(QStringLiteral("the Invoice column %1 is filled twice.").arg(target));
            }
        }
        layout.columns.push_back(col);
        // The width is checked after each column is added, so the error names the line where the
        // total first passes RecordLength.
        if (layout.width() > RecordLength)
            throw bad(QStringLiteral("the columns take %1 characters, more than the %2 of a "
                                     "record.")
                          .arg(layout.width())
                          .arg(RecordLength));
    }
    if (layout.columns.empty())
        throw LayoutError(QStringLiteral("The layout has no columns."));
    return layout;
}

Layout readLayout(const QString& path) {
    // Missing, Failed and truncated each give their own message; only a complete read is decoded
    // as UTF-8 and parsed.
    const SettingsBytes f = readSettingsBytes(path);
    if (f.status == SettingsBytes::Missing)
        throw LayoutError(
            QStringLiteral("The layout %1 of the client's invoice records is missing. Make it "
                           "with \"tallyhawk-db layout --work %2\" and check its columns "
                           "against the client's records.")
                .arg(path, QFileInfo(path).absolutePath()));
    if (f.status == SettingsBytes::Failed)
        throw LayoutError(QStringLiteral("The layout cannot be read: %1").arg(f.error));
    if (f.truncated)
        throw LayoutError(QStringLiteral("The layout %1 is larger than %2 bytes: it is not a "
                                         "layout.")
                              .arg(path)
                              .arg(LargestSettingsFile));
    return parseLayout(QString::fromUtf8(f.bytes));
}

QString defaultLayoutText() {
    // The widths of the default columns add up to 382, the record length its first comment states,
    // and Filler has no "->", so it stays only in Template.
    return QStringLiteral(
        "# Qx Invoice: the columns of the client's 382-character invoice records,\n"
        "# in the order they stand in a record. One column a line:\n"
        "#   name  width  type  [format]\n"
        "# Types: text (trailing blanks dropped), integer, number (format: its\n"
        "# decimals, implied when the field has no point; without it the field's\n"
        "# own decimals are kept), date (format: the order of its digits, of yyyy\n"
        "# or yy, mm and dd). Blank fields and numbers or dates that cannot be\n"
        "# read are stored as NULL.\n"
        "# \"->\" and names of Invoice columns: where \"Post to invoices\" puts the\n"
        "# column's values; a column without it stays in Template.\n"
        "AccountNumber              10  integer            -> AccountNumber Account\n"
        "CustomerName               35  text               -> CustomerName Name\n"
        "InvoiceNumber              10  text               -> InvoiceNumber Invoice\n"
        "ItemNumber                  3  text               -> ItemNumber\n"
        "OriginCity                  3  text               -> OriginCity\n"
        "ShipmentDestination         3  text               -> ShipmentDestination\n"
        "ItemSerialNumber            8  text               -> ItemSerialNumber\n"
        "TotalCharge                12  number  2          -> TotalCharge\n"
        "InvoiceDate                 8  date    yyyymmdd   -> InvoiceDate\n"
        "AirWayBillReferenceNumber  20  text               -> AirWayBillReferenceNumber\n"
        "AirbillDate                 8  date    yyyymmdd   -> AirbillDate\n"
        "ChargeCodeType              2  text               -> ChargeCodeType\n"
        "AdjustmentCode              2  text               -> AdjustmentCode\n"
        "Filler                    258  text\n");
}

QString writeDefaultLayout(const QString& dir) {
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier layout as
    // it was. An empty string means success.
    QSaveFile f(QDir(dir).filePath(QString::fromLatin1(LayoutFileName)));
    if (!f.open(QIODevice::WriteOnly) || f.write(defaultLayoutText().toUtf8()) < 0 || !f.commit())
        return QStringLiteral("The layout %1 cannot be written: %2")
            .arg(f.fileName(), f.errorString());
    return {};
}

// ------------------------------------------------------------ the import

namespace {

QString columnType(const LayoutColumn& c) {
    switch (c.type) {
    case LayoutColumn::Type::Text:
        return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case LayoutColumn::Type::Integer:
        return QStringLiteral("BIGINT");
    case LayoutColumn::Type::Number:
        // A Number with 2 decimals becomes NUMERIC(30,2); a Text column of width 35 becomes
        // VARCHAR(35).
        return c.decimals < 0 ? QStringLiteral("NUMERIC")
                              : QStringLiteral("NUMERIC(30,%1)").arg(c.decimals);
    case LayoutColumn::Type::Date:
        return QStringLiteral("DATE");
    }
    return {};
}

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

std::string_view trimmed(std::string_view s) {
    // Only blanks are dropped at the front, but trailing NUL bytes go too, since a padded field
    // may end in either.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

// "-125" and "  0042 " as whole numbers.
bool parseInteger(std::string_view s, qint64& v) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // At most 18 digits, so the largest value, 10^18 - 1, fits in qint64 and v*10 cannot overflow.
    // The caller trims blanks, and a blank inside the digits fails.
    if (s.empty() || s.size() > 18)
        return false;
    v = 0;
    for (const char ch : s) {
        if (!isDigit(ch))
            return false;
        v = v * 10 + (ch - '0');
    }
    if (negative)
        v = -v;
    return true;
}

// "12550" with two implied decimals, "125.50", "-125.5" and "125.50-" as the
// decimal text the engines read.
bool parseNumber(std::string_view s, int decimals, std::string& out) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    } else if (!s.empty() && s.back() == '-') {
        negative = true;
        s.remove_suffix(1);
    }
    std::string_view whole = s, fraction;
    // A decimal point in the field overrides the implied decimals: "125.5" with decimals 2 stays
    // "125.5".
    if (const auto point = s.find('.'); point != std::string_view::npos) {
        whole = s.substr(0, point);
        fraction = s.substr(point + 1);
    } else if (decimals > 0) {
        // Implied decimals count from the right: "12550" with 2 gives whole "125" and fraction
        // "50", written "125.50". A field shorter than the decimals, such as "5" with 2, gives
        // "0.5".
        const std::size_t cut = s.size() > std::size_t(decimals) ? s.size() - decimals : 0;
        whole = s.substr(0, cut);
        fraction = s.substr(cut);
    }
    // A field that holds only a sign or a point has no digits and is refused, so it is stored as
    // NULL.
    if (whole.empty() && fraction.empty())
        return false;
    for (const std::string_view part : {whole, fraction})
        for (const char ch : part)
            if (!isDigit(ch))
                return false;
    out.clear();
    if (negative)
        out += '-';
    out += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return true;
}

// A field in the digit order of the format as an ISO date.
bool parseDate(std::string_view s, const QString& format, const QDate& today, std::string& out) {
    // The format has passed validDateFormat, so each digit goes to y, m or, by default, d; the
    // length check keeps the two aligned.
    if (s.size() != std::size_t(format.size()))
        return false;
    int year = 0, month = 0, day = 0, yearDigits = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!isDigit(s[i]))
            return false;
        const int d = s[i] - '0';
        switch (format[qsizetype(i)].unicode()) {
        case 'y':
            year = year * 10 + d;
            ++yearDigits;
            break;
        case 'm':
            month = month * 10 + d;
            break;
        default:
            day = day * 10 + d;
            break;
        }
    }
    if (yearDigits == 2) // the year within 50 years of today
        year = format::fullYear(year, today);
    const QDate date(year, month, day);
    // QDate refuses impossible dates such as month 13 or a day past the month's end, so those
    // fields become NULL.
    if (!date.isValid())
        return false;
    // The date goes to the writer as ISO text, yyyy-MM-dd.
    out = date.toString(Qt::ISODate).toStdString();
    return true;
}

bool isAscii(std::string_view s) {
    // Any byte of 0x80 or above means the text must be decoded before writing.
    for (const char ch : s)
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    return true;
}

} // namespace

ImportResult importTemplate(Connection& c, const Layout& layout, const QString& converted) {
    ImportResult r;
    QFile in(converted);
    if (!in.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("%1 cannot be opened: %2").arg(converted, in.errorString());
        return r;
    }
    QStringList names;
    QStringList declarations;
    const Dialect& d = c.dialect();
    const QDate today = clock().today();
    // Every DbError from here on, whether from naming, the table or the writer, ends up as
    // r.error.
    try {
        for (const LayoutColumn& col : layout.columns) {
            names << col.name;
            // The connection's own dialect checks each name again for the engine actually in use.
            declarations << d.checkedName(col.name) + u' ' + columnType(col);
        }
        Transaction t(c);
        // Template is dropped and made again from the layout on every import, inside the
        // transaction, so a failed import leaves the old table to the rollback.
        if (c.tableExists(QStringLiteral("Template")))
            c.exec(QStringLiteral("DROP TABLE Template;"));
        c.exec(QStringLiteral("CREATE TABLE Template (%1)").arg(declarations.join(u", ")));
        const std::unique_ptr<BulkWriter> writer = c.bulkWriter();
        try {
            writer->beginTable(QStringLiteral("Template"), names, true);
            // readLine reads at most size - 1 bytes, which is RecordLength plus CR LF, so a longer
            // line comes back without its '\n'.
            std::string line(RecordLength + 3, '\0');
            std::string value;
            qint64 lineNumber = 0;
            for (;;) {
                const qint64 n = in.readLine(line.data(), qint64(line.size()));
                // readLine returns -1 when nothing could be read. That is the normal end unless
                // the file is not at its end.
                if (n < 0) {
                    if (!in.atEnd())
                        throw DbError(QStringLiteral("%1 cannot be read: %2")
                                          .arg(converted, in.errorString()));
                    break;
                }
                ++lineNumber;
                std::string_view l(line.data(), std::size_t(n));
                const bool ended = !l.empty() && l.back() == '\n';
                while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
                    l.remove_suffix(1);
                // A line without its newline that is not the file's last was cut by the buffer, so
                // the file is refused.
                if (!ended && !in.atEnd())
                    throw DbError(
                        QStringLiteral("Line %1 of %2 is longer than %3 characters: it is "
                                       "not a converted file.")
                            .arg(lineNumber)
                            .arg(converted)
                            .arg(RecordLength));
                // Empty lines write no row, but lineNumber still counts them for the messages.
                if (l.empty())
                    continue;
                std::size_t at = 0;
                for (const LayoutColumn& col : layout.columns) {
                    // substr stops at the line's end, so a short record gives short or empty
                    // fields, and columns past its end become NULL.
                    const std::string_view raw =
                        at < l.size() ? l.substr(at, std::size_t(col.width)) : std::string_view();
                    at += std::size_t(col.width);
                    const std::string_view field = trimmed(raw);
                    if (field.empty()) {
                        writer->null();
                        continue;
                    }
                    bool parsed = true;
                    switch (col.type) {
                    case LayoutColumn::Type::Text: {
                        // keep leading blanks: only the padding goes
                        std::string_view text = raw;
                        while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
                            text.remove_suffix(1);
                        if (isAscii(text))
                            writer->text(text);
                        else // the records are 8-bit text
                            writer->text(QString::fromLatin1(text.data(), qsizetype(text.size()))
                                             .toUtf8()
                                             .toStdString());
                        break;
                    }
                    case LayoutColumn::Type::Integer: {
                        qint64 v = 0;
                        if ((parsed = parseInteger(field, v)))
                            writer->integer(v);
                        break;
                    }
                    // Numbers and dates go to the writer as text for the engine to convert into
                    // the declared column type.
                    case LayoutColumn::Type::Number:
                        if ((parsed = parseNumber(field, col.decimals, value)))
                            writer->text(value);
                        break;
                    case LayoutColumn::Type::Date:
                        if ((parsed = parseDate(field, col.dateFormat, today, value)))
                            writer->text(value);
                        break;
                    }
                    // A field that cannot be parsed is stored as NULL and counted, but the row is
                    // still written.
                    if (!parsed) {
                        writer->null();
                        ++r.unparsed;
                    }
                }
                writer->endRow();
            }
            // endTable returns the number of rows written, which becomes the result's row count.
            r.rows = writer->endTable();
        } catch (...) {
            writer->abandon(); // before the transaction rolls back
            throw;
        }
        t.commit();
    } catch (const DbError& e) {
        // The result is reset so that a failed import reports no rows or unparsed fields, only the
        // error.
        r = ImportResult();
        r.error = e.message();
    }
    return r;
}

} // namespace th::exchange
