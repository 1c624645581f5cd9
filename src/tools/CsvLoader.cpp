/*
 * Loads a table from CSV. loadCsv checks that the table exists and gets its column specs from
 * describeTable. It then matches each header name, ignoring case, to one loadable column and
 * converts every later record field by field through convertField. Converted rows are streamed to
 * a BulkWriter inside a Transaction. The first bad row abandons the writer, but reading goes on so
 * that every bad row is counted in the report. Only a load with no bad row records a history
 * summary and commits.
 */
#include "tools/CsvLoader.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/Dialect.h"
#include "platform/db/History.h"
#include "platform/format/Format.h"
#include "tools/Csv.h"
#include "tools/ToolError.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace th::tools {

// ---------------------------------------------------------------- column types

ColumnSpec ColumnSpec::fromDeclaredType(const QString& name, const QString& declared) {
    // An unmatched or unknown declared type leaves the defaults (ColumnType::Other, integerBits
    // 64), and convertField passes such a column's text through unchanged.
    ColumnSpec c;
    c.name = name;
    // Captures a base name of letters and spaces, then an optional "(a)" or "(a,b)". For example,
    // "NUMERIC(12,2)" gives base NUMERIC, a=12 and b=2, and "double precision" gives base DOUBLE
    // PRECISION once uppercased.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const auto m = re.match(declared);
    if (!m.hasMatch())
        return c;
    const QString base = m.captured(1).toUpper();
    // A missing capture converts to 0, which ColumnSpec reads as "any" length or precision.
    const int a = m.captured(2).toInt();
    const int b = m.captured(3).toInt();
    if (base == u"SMALLINT") {
        c.type = ColumnType::Integer;
        c.integerBits = 16;
    } else if (base == u"INTEGER" || base == u"INT" || base == u"SERIAL") {
        c.type = ColumnType::Integer;
        c.integerBits = 32;
    } else if (base.contains(u"INT")) {
        c.type = ColumnType::Integer;
    } else if (base == u"NUMERIC" || base == u"DECIMAL") {
        c.type = ColumnType::Number;
        c.precision = a;
        c.scale = b;
    } else if (base == u"REAL" || base == u"FLOAT" || base.startsWith(u"DOUBLE")) {
        c.type = ColumnType::Number;
        c.floating = true;
    } else if (base == u"DATE") {
        c.type = ColumnType::Date;
    } else if (base == u"TIME" || base == u"TIME WITHOUT TIME ZONE") {
        c.type = ColumnType::Time;
    } else if (base == u"DATETIME" || base.startsWith(u"TIMESTAMP")) {
        c.type = ColumnType::DateTime;
    } else if (base == u"BOOLEAN" || base == u"BOOL") {
        c.type = ColumnType::Bool;
    } else if (base.contains(u"CHAR") || base == u"TEXT" || base == u"CLOB") {
        c.type = ColumnType::Text;
        c.length = a;
    }
    return c;
}

// The catalog's declared types are keyed by lowercased name, while columnsOf gives the order. A
// column absent from columnInfo still appears, with a default spec that carries only its name.
std::vector<ColumnSpec> describeTable(Connection& c, const QString& table) {
    // declared types and computed columns, from the catalog
    QHash<QString, ColumnSpec> known;
    for (const Connection::ColumnInfo& info : c.columnInfo(table)) {
        ColumnSpec def = ColumnSpec::fromDeclaredType(info.name, info.declaredType);
        def.generated = info.generated;
        known.insert(info.name.toLower(), def);
    }
    std::vector<ColumnSpec> out;
    for (const QString& name : c.columnsOf(table)) {
        ColumnSpec def = known.value(name.toLower());
        def.name = name;
        out.push_back(def);
    }
    return out;
}

// ---------------------------------------------------------------- field values

namespace {

// Counts code points, not UTF-16 units: a surrogate pair counts once because its low half is
// skipped. For example, "a" followed by one character outside the BMP is 3 QChars but 2
// characters.
qsizetype characters(const QString& s) {
    qsizetype n = 0;
    for (const QChar c : s)
        if (!c.isLowSurrogate())
            ++n;
    return n;
}

// The regex admits only a sign and digits, so forms such as "1.0" or "0x10" are refused.
// toLongLong then fails on anything beyond 64 bits, which gives the "not a whole number" message.
QVariant wholeNumber(const ColumnSpec& c, const QString& t, QString& problem) {
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    bool ok = re.match(t).hasMatch();
    const qlonglong v = ok ? t.toLongLong(&ok) : 0;
    if (!ok) {
        problem = QStringLiteral("\"%1\" is not a whole number").arg(t);
        return {};
    }
    // Two's-complement bounds. A 16-bit column accepts -32768 to 32767, so "40000" is too large.
    const qlonglong limit = c.integerBits == 16   ? 32767
                            : c.integerBits == 32 ? 2147483647LL
                                                  : std::numeric_limits<qlonglong>::max();
    if (v > limit || v < -limit - 1) {
        problem = QStringLiteral("%1 is too large for the column").arg(t);
        return {};
    }
    return v;
}

// Approximate numbers accept "1.", ".5" and "1e3". Words such as "inf" fail the regex, and an
// overflowing value such as 1e400 is refused by the ok or isfinite test.
QVariant decimalNumber(const ColumnSpec& c, const QString& t, QString& problem) {
    if (c.floating) {
        static const QRegularExpression re(
            QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        bool ok = re.match(t).hasMatch();
        const double v = ok ? QLocale::c().toDouble(t, &ok) : 0;
        if (!ok || !std::isfinite(v)) {
            problem = QStringLiteral("\"%1\" is not a number").arg(t);
            return {};
        }
        return v;
    }
    // Exact numbers take a sign, digits and an optional fraction, with no exponent. At least one
    // digit is needed in all, so "." and "-" are refused.
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch() || m.capturedLength(2) + m.capturedLength(3) == 0) {
        problem = QStringLiteral("\"%1\" is not a number").arg(t);
        return {};
    }
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    // Normalises the text. For example, "-007.50" becomes whole "7" and fraction "5", which gives
    // "-7.5".
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    // Checked only when a precision is declared, and after trailing zeros are dropped. In
    // NUMERIC(5,2), "1.230" passes, "1.234" has too many decimals, and "1234.5" has four whole
    // digits where three fit.
    if (c.precision > 0) {
        if (fraction.size() > c.scale) {
            problem = QStringLiteral("%1 has more than %2 decimals").arg(t).arg(c.scale);
            return {};
        }
        if (whole != u"0" && whole.size() > c.precision - c.scale) {
            problem = QStringLiteral("%1 is too large for the column").arg(t);
            return {};
        }
    }
    // A minus sign is kept only on a nonzero value, so "-0.00" comes out as "0".
    QString out = (m.captured(1) == u"-" && (whole != u"0" || !fraction.isEmpty()))
                      ? QStringLiteral("-") + whole
                      : whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

// A bare date means midnight. Otherwise the text is split at the first space or T after a run of
// non-space characters. For example, "2024-06-28T13:45" gives "2024-06-28" to parseDate and
// "13:45" to parseTime, and both must be valid.
QDateTime dateTime(const QString& t) {
    if (const QDate d = format::parseDate(t); d.isValid())
        return QDateTime(d, QTime(0, 0));
    static const QRegularExpression split(QStringLiteral("^(\\S+)[ T]\\s*(.+)$"));
    const auto m = split.match(t);
    if (!m.hasMatch())
        return {};
    const QDate d = format::parseDate(m.captured(1));
    const QTime tm = format::parseTime(m.captured(2));
    return d.isValid() && tm.isValid() ? QDateTime(d, tm) : QDateTime();
}

} // namespace

// Empty text is null, except that a quoted empty field in a text column is an empty string. So
// ,"", keeps an empty text while ,, is null.
QVariant convertField(const ColumnSpec& c, const QString& text, bool quoted, QString& problem) {
    problem.clear();
    if (text.isEmpty())
        return quoted && c.type == ColumnType::Text ? QVariant(QString()) : QVariant();
    // Every type except Text sees the trimmed text, so "  42 " is a whole number. Text keeps its
    // spaces and is measured with them.
    const QString t = text.trimmed();
    switch (c.type) {
    case ColumnType::Text:
        if (c.length > 0 && characters(text) > c.length) {
            problem = QStringLiteral("\"%1\" is longer than %2 characters").arg(text).arg(c.length);
            return {};
        }
        return text;
    case ColumnType::Integer:
        return wholeNumber(c, t, problem);
    case ColumnType::Number:
        return decimalNumber(c, t, problem);
    case ColumnType::Date:
        if (const QDate d = format::parseDate(t); d.isValid())
            return d;
        problem =
            QStringLiteral("\"%1\" is not a date (mm/dd/yyyy, mm/dd/yy or yyyy-mm-dd)").arg(text);
        return {};
    case ColumnType::Time:
        if (const QTime tm = format::parseTime(t); tm.isValid())
            return tm;
        problem = QStringLiteral("\"%1\" is not a time of day").arg(text);
        return {};
    case ColumnType::DateTime:
        if (const QDateTime dt = dateTime(t); dt.isValid())
            return dt;
        problem = QStringLiteral("\"%1\" is not a date and time").arg(text);
        return {};
    case ColumnType::Bool: {
        static const QStringList yes{QStringLiteral("1"), QStringLiteral("true"),
                                     QStringLiteral("t"), QStringLiteral("yes"),
                                     QStringLiteral("y")};
        static const QStringList no{QStringLiteral("0"), QStringLiteral("false"),
                                    QStringLiteral("f"), QStringLiteral("no"), QStringLiteral("n")};
        if (yes.contains(t, Qt::CaseInsensitive))
            return true;
        if (no.contains(t, Qt::CaseInsensitive))
            return false;
        problem = QStringLiteral("\"%1\" is not yes or no").arg(text);
        return {};
    }
    // Other falls out of the switch and returns the text unchanged.
    case ColumnType::Other:
        break;
    }
    return text;
}

// ---------------------------------------------------------------- loading

namespace {

// Maps each QVariant that convertField can return to one writer call. Exact numbers are QStrings
// and take the default branch as UTF-8 text. Doubles use the shortest text that reads back the
// same value. Times and date-times are written to whole seconds.
void write(BulkWriter& w, const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        w.null();
        break;
    case QMetaType::LongLong:
        w.integer(v.toLongLong());
        break;
    case QMetaType::Bool:
        w.boolean(v.toBool());
        break;
    case QMetaType::Double:
        w.text(QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                   .toUtf8()
                   .toStdString());
        break;
    case QMetaType::QDate:
        w.text(v.toDate().toString(Qt::ISODate).toStdString());
        break;
    case QMetaType::QTime:
        w.text(v.toTime().toString(QStringLiteral("HH:mm:ss")).toStdString());
        break;
    case QMetaType::QDateTime:
        w.text(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
        break;
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        w.text(std::string_view(utf8.constData(), size_t(utf8.size())));
    }
    }
}

// Counts every bad row and Latin-1 record, but lists only the first MaxListed and MaxLatin1Listed,
// so a count can exceed its list.
class Report {
public:
    explicit Report(CsvLoadReport& r) : m_r(r) {}
    void bad(qint64 line, const QString& problem) {
        ++m_r.badRowCount;
        if (m_r.badRows.size() < size_t(CsvLoadReport::MaxListed))
            m_r.badRows.push_back({line, problem});
    }
    void read(const CsvRecord& rec) {
        if (!rec.latin1)
            return;
        ++m_r.latin1Count;
        if (m_r.latin1Lines.size() < size_t(CsvLoadReport::MaxLatin1Listed))
            m_r.latin1Lines.push_back(rec.line);
    }

private:
    CsvLoadReport& m_r;
};

} // namespace

CsvLoadReport loadCsv(Connection& c, const QString& table, CsvSource& csv) {
    // A name the dialect refuses gets the same "no table" message as a missing one, and
    // tableExists is then not called with it.
    bool usable = true;
    try {
        c.dialect().checkedName(table);
    } catch (const DbError&) {
        usable = false;
    }
    if (!usable || !c.tableExists(table))
        throw ToolError(QStringLiteral("There is no table \"%1\" in the database.").arg(table));
    const std::vector<ColumnSpec> defs = describeTable(c, table);

    CsvReader reader(csv);
    CsvRecord rec;
    if (!reader.next(rec))
        throw ToolError(QStringLiteral("The file is empty: it has no header row of column names."));
    if (!rec.problem.isEmpty())
        throw ToolError(QStringLiteral("The header row cannot be read: %1.").arg(rec.problem));

    CsvLoadReport report;
    Report noted(report);
    // The header record counts toward the Latin-1 report too.
    noted.read(rec);

    std::vector<const ColumnSpec*> columns;
    QStringList names;  // as the database names them
    QStringList titles; // as the file names them, for messages
    // The whole spec list is searched without stopping, so the last case-insensitive match wins.
    // The duplicate check uses the database spelling, so "name" and "NAME" in one header are
    // caught.
    for (qsizetype i = 0; i < rec.fields.size(); ++i) {
        const QString name = rec.fields[i].trimmed();
        if (name.isEmpty())
            throw ToolError(QStringLiteral("Column %1 of the header row has no name.").arg(i + 1));
        const ColumnSpec* def = nullptr;
        for (const ColumnSpec& s : defs)
            if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                def = &s;
        if (!def)
            throw ToolError(QStringLiteral("The table %1 has no column \"%2\".").arg(table, name));
        if (def->generated)
            throw ToolError(QStringLiteral("The column \"%1\" of %2 is computed from another "
                                           "column and cannot be loaded.")
                                .arg(name, table));
        if (names.contains(def->name))
            throw ToolError(
                QStringLiteral("The column \"%1\" appears twice in the header row.").arg(name));
        columns.push_back(def);
        names << def->name;
        titles << name;
    }

    Transaction t(c);
    const std::unique_ptr<BulkWriter> writer = c.bulkWriter();
    writer->beginTable(table, names);
    bool writing = true;
    // Row i of the writer (counted from 1, as BulkError::row reports) came from file line
    // lines[i-1].
    std::vector<qint64> lines; // the file line of every row written
    QVariantList values;
    QStringList problems;
    QString problem;
    while (reader.next(rec)) {
        noted.read(rec);
        problems.clear();
        values.clear();
        // One message per row. It is either the reader's problem, a field-count mismatch, or every
        // field problem joined with "; ".
        if (!rec.problem.isEmpty()) {
            problems << rec.problem;
        } else if (rec.fields.size() != qsizetype(columns.size())) {
            problems << QStringLiteral("%1 fields where the header row has %2")
                            .arg(rec.fields.size())
                            .arg(columns.size());
        } else {
            for (size_t i = 0; i < columns.size(); ++i) {
                values << convertField(*columns[i], rec.fields[qsizetype(i)],
                                       rec.quoted[qsizetype(i)], problem);
                if (!problem.isEmpty())
                    problems << QStringLiteral("%1: %2").arg(titles[qsizetype(i)], problem);
            }
        }
        if (!problems.isEmpty()) {
            noted.bad(rec.line, problems.join(QStringLiteral("; ")));
            // After the first bad row nothing more is written, but reading goes on so that every
            // bad row is reported.
            if (writing) {
                writer->abandon();
                writing = false;
            }
            continue;
        }
        if (!writing)
            continue;
        // A row the writer refuses is reported at its own line, and writing stops as for a bad
        // row.
        try {
            for (const QVariant& v : values)
                write(*writer, v);
            writer->endRow();
            lines.push_back(rec.line);
        } catch (const BulkError& e) {
            noted.bad(rec.line, e.message());
            writer->abandon();
            writing = false;
        }
    }
    if (writing) {
        try {
            report.rowsLoaded = writer->endTable();
        } catch (const BulkError& e) {
            // An error that names no written row cannot be placed on a file line, so it
            // propagates.
            if (e.row() <= 0 || e.row() > qint64(lines.size()))
                throw;
            noted.bad(lines[size_t(e.row() - 1)], e.message());
            report.rowsLoaded = 0;
        }
    }
    if (!report.ok()) {
        report.rowsLoaded = 0;
        return report; // the transaction rolls back
    }
    // Recorded inside the same transaction, so the summary and the rows commit together.
    c.history().record({table,
                        {},
                        {},
                        {},
                        QStringLiteral("load-csv: %1 rows").arg(report.rowsLoaded),
                        ChangeOp::Summary});
    t.commit();
    return report;
}

CsvLoadReport loadCsv(Connection& c, const QString& table, QByteArrayView csv) {
    CsvBytes bytes(csv);
    return loadCsv(c, table, bytes);
}

// CsvFile throws before any reading when the path cannot be opened or is not a regular file.
CsvLoadReport loadCsvFile(Connection& c, const QString& table, const QString& path) {
    CsvFile file(path);
    return loadCsv(c, table, file);
}

} // namespace th::tools
