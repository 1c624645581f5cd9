/*
 * Reads and writes the text forms of amounts, dates and times. Money holds exact cents. Its
 * parsers share decimalPrefix, which reads digits into cents with half-up rounding at the third
 * decimal. fromValue turns a database QVariant into Money. The format namespace turns dates, times
 * and QVariant values into display text and back. Each amount formatter (amountOf, paddedAmount,
 * currencyOf, percentOf) goes through fromValue and falls back to display() when the value is not
 * an amount.
 */
#include "platform/format/Format.h"
#include "platform/format/Clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace th {

namespace {

// A decimal number at the start of the text: an optional sign, digits, a
// point and digits (at least one digit in all); the cents rounded half up at
// the third decimal. Sets *used to the characters read; nullopt when the
// text does not start with a number of at most 15 whole digits.
std::optional<Money> decimalPrefix(QStringView t, qsizetype* used) {
    qsizetype i = 0;
    bool negative = false;
    // A leading '+' or '-' is taken as the sign; only '-' makes the amount negative.
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    qint64 whole = 0;
    int wholeDigits = 0, fracDigits = 0, cents = 0;
    // Digits past the sixteenth are counted but not added, so `whole` cannot overflow. Any number
    // with more than 15 whole digits is refused below anyway.
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++wholeDigits)
        if (wholeDigits < 16)
            whole = whole * 10 + (t[i].unicode() - u'0');
    if (i < t.size() && t[i] == u'.') {
        ++i;
        // The first two fraction digits are the cents, the third only rounds, and later digits are
        // skipped. "1.995" gives 99 + 1 = 100 cents, so the total is 1 * 100 + 100 = 200, which is
        // 2.00. The sign is applied afterwards, so "-1.005" becomes -101.
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++fracDigits) {
            const int d = t[i].unicode() - u'0';
            if (fracDigits < 2)
                cents = cents * 10 + d;
            else if (fracDigits == 2 && d >= 5) // round half up
                cents += 1;
        }
        // A single fraction digit is tenths: "2.5" reads cents 5, which is scaled to 50.
        if (fracDigits == 1)
            cents *= 10;
    }
    // A bare sign or a bare "." has no digits and is refused. "5." has one whole digit and reads
    // as 500 cents.
    if ((wholeDigits == 0 && fracDigits == 0) || wholeDigits > 15)
        return std::nullopt;
    *used = i;
    // With at most 15 whole digits, whole * 100 + cents (cents at most 100) stays far below the
    // qint64 limit.
    const qint64 c = whole * 100 + cents;
    return Money::fromCents(negative ? -c : c);
}

} // namespace

std::optional<Money> Money::parse(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    qsizetype used = 0;
    const std::optional<Money> m = decimalPrefix(t, &used);
    // The prefix must cover the whole trimmed text, so "12abc" and "1,000" give nullopt.
    return m && used == t.size() ? m : std::nullopt;
}

std::optional<Money> Money::parseTyped(const QString& text) {
    // sign and dollar sign in either order, then digits grouped by commas
    static const QRegularExpression typed(
        QStringLiteral("^([+-]?)\\$?([+-]?)(\\d{1,3}(?:,\\d{3})+|\\d*)(\\.\\d*)?$"));
    const QString t = text.trimmed();
    const auto m = typed.match(t);
    // The two sign groups let the sign sit before or after the dollar sign. The match is refused
    // when both hold a sign, so "-$-5" is refused while "-$5" and "$-5" are accepted.
    if (!m.hasMatch() || (!m.captured(1).isEmpty() && !m.captured(2).isEmpty()))
        return std::nullopt;
    // The pieces are rejoined and the commas dropped, so "-$1,234.56" becomes "-1234.56" for
    // parse(). A bare "$" leaves no digits and parse() refuses it.
    QString plain = m.captured(1) + m.captured(2) + m.captured(3) + m.captured(4);
    plain.remove(u',');
    return parse(plain);
}

std::optional<Money> Money::parseLeading(QStringView text) {
    qsizetype used = 0;
    // The number of characters read is ignored, so any text after the number is allowed.
    return decimalPrefix(text.trimmed(), &used);
}

std::optional<Money> Money::fromValue(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    // at most 15 whole digits, as a text: the cents then always fit
    constexpr qint64 limit = 1'000'000'000'000'000;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 whole = v.toLongLong();
        // The bounds are exclusive, so 999,999,999,999,999 is accepted and 10^15 is refused.
        if (whole <= -limit || whole >= limit)
            return std::nullopt;
        return fromCents(whole * 100);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double cents = v.toDouble() * 100.0;
        // The comparisons are false for NaN, so NaN fails this test like an out-of-range value.
        if (!(cents > -double(limit) * 100.0 && cents < double(limit) * 100.0)) // NaN too
            return std::nullopt;
        // The double is rounded to the nearest whole cent.
        return fromCents(qRound64(cents));
    }
    default:
        // Every other type, text included, goes through its string form and parse(), so a stored
        // "1,000" gives nullopt.
        return parse(v.toString());
    }
}

QString Money::toString() const {
    // The sign and the magnitude are written separately: -7 cents gives "-", then 0, then "07",
    // which is "-0.07".
    const qint64 a = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

namespace format {

QString noteStamp(const QDateTime& t) {
    const int h = t.time().hour();
    // Hour 0 shows as 12 a, hour 12 as 12 p and hour 15 as 3 p; only the minutes are zero-padded.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return t.date().toString(QStringLiteral("MM/dd/yyyy")) +
           QStringLiteral(" %1:%2 %3")
               .arg(h12)
               .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
               .arg(QChar(h < 12 ? u'a' : u'p'));
}

QString noteStampOf(const QVariant& v) {
    // A date-time value gets the note stamp; any other type, null included, is shown by display().
    return v.typeId() == QMetaType::QDateTime ? noteStamp(v.toDateTime()) : display(v);
}

QString shortDate(const QDate& d) {
    return d.toString(QStringLiteral("MM/dd/yy"));
}

QString dayText(const QDate& d) {
    // No zero-padding: 27 August 2004 is "8/27/2004".
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

QString clockTime(const QTime& t) {
    const int h = t.hour();
    return QStringLiteral("%1:%2 %3")
        .arg(h % 12 == 0 ? 12 : h % 12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString dateTimeText(const QDateTime& t) {
    const QTime time = t.time();
    const int h = time.hour();
    return QStringLiteral("%1 %2:%3:%4 %5")
        .arg(dayText(t.date()))
        .arg(h % 12 == 0 ? 12 : h % 12)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // The US form is tried before the ISO form. QDate is invalid for an impossible month or day,
    // so "13/40/2024" gives an invalid date.
    if (const auto m = us.match(t); m.hasMatch()) {
        int y = m.captured(3).toInt();
        if (m.capturedLength(3) == 2)
            y = fullYear(y, clock().today());
        return QDate(y, m.captured(1).toInt(), m.captured(2).toInt());
    }
    if (const auto m = iso.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

bool maskIsBlank(const QString& text) {
    // "", "__/__/__", and "//" (what a masked box holds when its blanks are left out)
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

QDate parseMaskedDate(const QString& text, const QDate& today) {
    if (maskIsBlank(text))
        return {};
    // a month or day typed with one digit leaves a blank of the mask: "4_/1_/24"
    QString typed = text;
    // Mask blanks and spaces are dropped, so "4_/1_/24" becomes "4/1/24" for parseTypedDate.
    typed.remove(u'_').remove(u' ');
    return parseTypedDate(typed, today);
}

int fullYear(int twoDigits, const QDate& today) {
    const int earliest = today.year() - 49;
    // In 2026 the earliest year is 1977. The two-digit year is placed in that year's century, and
    // a result before the earliest year moves one century on: "77" gives 1900 + 77 = 1977, while
    // "76" gives 1976, which becomes 2076.
    const int year = earliest - earliest % 100 + twoDigits;
    return year < earliest ? year + 100 : year;
}

QTime parseTime(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm]?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    int h = m.captured(1).toInt();
    const QString ap = m.captured(4).toLower();
    if (!ap.isEmpty()) {
        // With an AM/PM mark the hour must be 1 to 12. Hour 12 becomes 0 for AM and 12 for PM,
        // since 12 % 12 is 0.
        if (h < 1 || h > 12)
            return {};
        h = h % 12 + (ap.startsWith(u'p') ? 12 : 0);
    }
    // Without a mark the hour is read as 24-hour time, and QTime is invalid past 23:59:59. Missing
    // seconds capture as empty and count as 0.
    return QTime(h, m.captured(2).toInt(), m.captured(3).toInt());
}

QDate parseTypedDate(const QString& text, const QDate& today) {
    static const QRegularExpression parted(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    // Only when the separated form fails is the digits-only form tried. It takes two digits each
    // for month and day: "040124" is 04/01/24.
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    const QString t = text.trimmed();
    auto m = parted.match(t);
    if (!m.hasMatch())
        m = digits.match(t);
    if (!m.hasMatch())
        return {};
    const int y = m.captured(3).toInt();
    return QDate(m.capturedLength(3) == 2 ? fullYear(y, today) : y, m.captured(1).toInt(),
                 m.captured(2).toInt());
}

QString display(const QVariant& v) {
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return dayText(v.toDate());
    case QMetaType::QTime:
        return clockTime(v.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight shows only its day, since a stored date often has no
        // time.
        return dt.time() == QTime(0, 0) ? dayText(dt.date())
                                        : dayText(dt.date()) + u' ' + clockTime(dt.time());
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest round-trip form: 0.1 is "0.1", 2.0 is "2".
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QString columnTitle(const QString& name) {
    QString out;
    out.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // No space is added right after a space, so an underscore turned into a blank is not
        // followed by a second one.
        if (i > 0 && !out.endsWith(u' ')) {
            const QChar before = name[i - 1];
            const bool nextLower = i + 1 < name.size() && name[i + 1].isLower();
            // a capital after a small letter or a digit, the last capital of a
            // run before a word ("NSFItem"), a digit after a letter
            if ((c.isUpper() &&
                 (before.isLower() || before.isDigit() || (before.isUpper() && nextLower))) ||
                (c.isDigit() && before.isLetter()))
                out += u' ';
        }
        // An underscore becomes a blank.
        out += c == u'_' ? u' ' : c;
    }
    // simplified() trims the ends and merges runs of blanks, such as those left by "__".
    return out.simplified();
}

QString amountOf(const QVariant& v) {
    const std::optional<Money> m = Money::fromValue(v);
    return m ? m->toString() : display(v);
}

QString paddedAmount(const QVariant& v) {
    const std::optional<Money> m = Money::fromValue(v);
    // Padded to eight characters: 5 becomes "    5.00". Longer amounts are not cut.
    return m ? m->toString().rightJustified(8) : display(v);
}

QString currencyOf(const QVariant& v) {
    const std::optional<Money> m = Money::fromValue(v);
    return m ? currency(*m) : display(v);
}

QString percentOf(const QVariant& v) {
    // two places, as an amount has them
    const std::optional<Money> m = Money::fromValue(v);
    // The value is taken as already being a per cent figure, so 33.5 becomes "33.50%"; it is not
    // multiplied by 100.
    return m ? m->toString() + u'%' : display(v);
}

QString currency(Money m) {
    // written from the right: cents, point, groups of three digits
    char buf[40];
    // Characters are written from the end of the buffer backwards. 40 bytes leave room for 19
    // digits, their commas, the point, two cents, '$' and '-'.
    char* p = buf + sizeof buf;
    const bool negative = m.cents() < 0;
    quint64 c = negative ? quint64(-m.cents()) : quint64(m.cents());
    *--p = char('0' + c % 10);
    *--p = char('0' + c / 10 % 10);
    *--p = '.';
    c /= 100;
    int digits = 0;
    do {
        // A comma goes before every fourth, seventh and later digit counted from the point: 123456
        // cents gives "$1,234.56".
        if (digits && digits % 3 == 0)
            *--p = ',';
        *--p = char('0' + c % 10);
        c /= 10;
        ++digits;
    } while (c);
    *--p = '$';
    if (negative)
        *--p = '-';
    return QString::fromLatin1(p, buf + sizeof buf - p);
}

QString plainAmount(Money m) {
    QString t = m.toString(); // "1234.50"
    // Zeros are chopped only back to the point: "100.00" becomes "100." and then "100", and
    // "1234.50" becomes "1234.5".
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t == QStringLiteral("-0") ? QStringLiteral("0") : t;
}

QVariant fromDisplay(const QString& text, ColumnType type) {
    // Text and Other columns keep the text exactly, blanks included. Only the other types are
    // trimmed and turn empty text into null.
    if (type == ColumnType::Text || type == ColumnType::Other)
        return text;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    switch (type) {
    case ColumnType::Integer: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        // A text that is not a whole number is kept as the trimmed text, not made null.
        return ok ? QVariant(n) : QVariant(t);
    }
    case ColumnType::Number:
        return t;
    case ColumnType::Date:
        if (const QDate d = parseDate(t); d.isValid())
            return d;
        return t;
    case ColumnType::Time:
        if (const QTime tm = parseTime(t); tm.isValid())
            return tm;
        return t;
    case ColumnType::DateTime: {
        // A date alone is tried first and gets midnight. Otherwise the text is split at its first
        // blank into a date and a time, and both must read.
        if (const QDate d = parseDate(t); d.isValid())
            return QDateTime(d, QTime(0, 0));
        const int sp = int(t.indexOf(u' '));
        if (sp > 0) {
            const QDate d = parseDate(t.left(sp));
            const QTime tm = parseTime(t.mid(sp + 1));
            if (d.isValid() && tm.isValid())
                return QDateTime(d, tm);
        }
        return t;
    }
    case ColumnType::Bool:
        // Only "true", "yes" (in any case) and "1" are true; any other non-empty text is false.
        return t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1" ||
               t.compare(u"yes", Qt::CaseInsensitive) == 0;
    default:
        return t;
    }
}

} // namespace format
} // namespace th
