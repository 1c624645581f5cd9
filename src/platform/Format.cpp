/*
 * Converts money amounts, dates, times and stored values between their typed form and the text the
 * program shows or reads. Money holds whole cents: parse reads typed text, fromValue reads a
 * stored value, and toString, currency, plainAmount and paddedAmount print it in different
 * layouts. display turns any value into text, and fromDisplay goes the other way for a column
 * type, using parseDate and parseTime. Text that display writes for a date, time or date-time
 * therefore reads back through fromDisplay, apart from the seconds.
 */
#include "platform/Format.h"

#include <QLocale>
#include <QRegularExpression>

namespace th {

std::optional<Money> Money::parse(const QString& text) {
    const QString t = text.trimmed();
    // Sign, whole digits and an optional fraction; either digit run may be empty but not both, so
    // ".5" and "5." parse while "." and "" do not.
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    // Fifteen whole digits keep the value times 100 well inside qint64.
    if (m.capturedLength(2) > 15)
        return std::nullopt;
    qint64 cents = m.captured(2).toLongLong() * 100;
    const QString frac = m.captured(3);
    // Only the first two fraction digits count as cents, the third rounds and later ones are
    // ignored: "1.005" gives 101 cents, "1.999" gives 200, and "-1.005" gives -101 because the
    // sign is applied after rounding.
    if (!frac.isEmpty()) {
        const int first = frac[0].digitValue();
        const int second = frac.size() > 1 ? frac[1].digitValue() : 0;
        cents += first * 10 + second;
        if (frac.size() > 2 && frac[2].digitValue() >= 5) // round half up
            cents += 1;
    }
    return fromCents(m.captured(1) == u"-" ? -cents : cents);
}

std::optional<Money> Money::fromValue(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    // Integer types are whole units, not cents, so 12 becomes 1200 cents; doubles are rounded to
    // the nearest cent; any other type goes through the text parser, so an unreadable string gives
    // no value.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return fromCents(v.toLongLong() * 100);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromCents(qRound64(v.toDouble() * 100.0));
    default:
        return parse(v.toString());
    }
}

// Works on the magnitude so the sign appears once, in front: -105 cents prints "-1.05".
QString Money::toString() const {
    const qint64 a = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

namespace format {

// Month/day/year with a 12-hour clock and a one-letter suffix: 14:05 on 28 June 2024 prints
// "06/28/2024 2:05 p"; hours 0 and 12 both show as 12.
QString noteStamp(const QDateTime& t) {
    const int h = t.time().hour();
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return t.date().toString(QStringLiteral("MM/dd/yyyy")) +
           QStringLiteral(" %1:%2 %3")
               .arg(h12)
               .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
               .arg(QChar(h < 12 ? u'a' : u'p'));
}

QString noteStampOf(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime ? noteStamp(v.toDateTime()) : display(v);
}

QString shortDate(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yy")); }

// Unpadded, unlike shortDate: "6/28/2024".
QString dayText(const QDate& d) {
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

QString clockTime(const QTime& t) {
    const int h = t.hour();
    return QStringLiteral("%1:%2 %3")
        .arg(h % 12 == 0 ? 12 : h % 12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// Accepts m/d/y with a two- or four-digit year, or ISO y-m-d; anything else, or a month or day out
// of range, gives an invalid date.
QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = us.match(t); m.hasMatch()) {
        int y = m.captured(3).toInt();
        // Two-digit years below 30 fall in this century: "29" becomes 2029, "30" becomes 1930.
        if (m.capturedLength(3) == 2)
            y += y < 30 ? 2000 : 1900;
        return QDate(y, m.captured(1).toInt(), m.captured(2).toInt());
    }
    if (const auto m = iso.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

// An hour with an am/pm marker ("a", "pm" and the like) must be 1 to 12; without one the hour is
// read on the 24-hour clock and QTime rejects values past 23.
QTime parseTime(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm]?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    int h = m.captured(1).toInt();
    const QString ap = m.captured(4).toLower();
    if (!ap.isEmpty()) {
        if (h < 1 || h > 12)
            return {};
        // 12 am maps to 0, and 12 pm stays 12 since (12 % 12) + 12 = 12.
        h = h % 12 + (ap.startsWith(u'p') ? 12 : 0);
    }
    return QTime(h, m.captured(2).toInt(), m.captured(3).toInt());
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
        // A date-time at exactly midnight shows as its date alone.
        return dt.time() == QTime(0, 0) ? dayText(dt.date())
                                        : dayText(dt.date()) + u' ' + clockTime(dt.time());
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back to the same double.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// Amounts are right-aligned in eight characters; values that are not money fall back to display.
QString paddedAmount(const QVariant& v) {
    const std::optional<Money> m = Money::fromValue(v);
    return m ? m->toString().rightJustified(8) : display(v);
}

QString currency(Money m) {
    const qint64 c = m.cents() < 0 ? -m.cents() : m.cents();
    QString whole = QString::number(c / 100);
    // Commas go in from the right every three digits: "1234567" gets one at 4, then at 1, giving
    // "1,234,567".
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return QStringLiteral("%1$%2.%3")
        .arg(m.cents() < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(c % 100, 2, 10, QLatin1Char('0'));
}

// Drops trailing fraction zeros and then a bare point: "1234.50" gives "1234.5", "100.00" gives
// "100".
QString plainAmount(Money m) {
    QString t = m.toString(); // "1234.50"
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t == QStringLiteral("-0") ? QStringLiteral("0") : t;
}

// Text and Other columns keep the text untrimmed; for every other type blank text gives a null
// value, and text that does not read as the type comes back trimmed as text rather than being
// rejected. Number columns always stay text.
QVariant fromDisplay(const QString& text, ColumnType type) {
    if (type == ColumnType::Text || type == ColumnType::Other)
        return text;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    switch (type) {
    case ColumnType::Integer: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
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
        if (const QDate d = parseDate(t); d.isValid())
            return QDateTime(d, QTime(0, 0));
        // Otherwise the date and the time are split at the first space, the way display writes
        // them.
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
        // Only "true", "yes" (any case) and "1" are true; every other non-blank text is false.
        return t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1" ||
               t.compare(u"yes", Qt::CaseInsensitive) == 0;
    default:
        return t;
    }
}

} // namespace format
} // namespace th
