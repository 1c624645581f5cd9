#pragma once
// The one place for the text forms the program shows, writes and reads back:
// dates, times, note stamps, amounts.

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <limits>
#include <optional>

namespace th {

// An exact amount in cents.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 c) {
        Money m;
        m.m_cents = c;
        return m;
    }
    // "1250", "1250.5", "-3.07", " 1250.00 "; commas are not accepted here.
    static std::optional<Money> parse(const QString& text);
    // An amount as a user types it: what parse() reads, and also with a
    // dollar sign and thousands separators of the US form: "$125",
    // "1,234.56", "-$1,000", "$-5". A comma must separate groups of three
    // digits ("1,23" is refused).
    static std::optional<Money> parseTyped(const QString& text);
    // The number a text starts with (after blanks): "12.50 paid" is 12.50;
    // nullopt when it starts with none.
    static std::optional<Money> parseLeading(QStringView text);
    // A database value (text, whole or floating number); null, bad text and
    // a number of more than 15 whole digits (as parse refuses) give nullopt.
    static std::optional<Money> fromValue(const QVariant& v);

    qint64 cents() const { return m_cents; }
    QString toString() const; // "1250.50", "-0.07"
    // A sum or difference beyond what the cents can hold stays at the
    // largest amount of its sign (a stored amount has at most 15 whole
    // digits, so only a sum of many such rows gets there).
    Money operator+(Money o) const { return fromCents(saturated(m_cents, o.m_cents, false)); }
    Money operator-(Money o) const { return fromCents(saturated(m_cents, o.m_cents, true)); }
    Money& operator+=(Money o) {
        m_cents = saturated(m_cents, o.m_cents, false);
        return *this;
    }
    auto operator<=>(const Money&) const = default;

private:
    static constexpr qint64 saturated(qint64 a, qint64 b, bool subtract) {
        qint64 r = 0;
        if (!(subtract ? __builtin_sub_overflow(a, b, &r) : __builtin_add_overflow(a, b, &r)))
            return r;
        // the same largest amount either way, so that it can be negated
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        return (subtract ? b < 0 : b > 0) ? largest : -largest;
    }

    qint64 m_cents = 0;
};

namespace format {

// "mm/dd/yyyy h:mm a/p", e.g. "08/27/2004 3:05 p".
QString noteStamp(const QDateTime& t);
// A stored note time as a note shows it; a value that is not a date and
// time is shown as stored.
QString noteStampOf(const QVariant& v);
// "mm/dd/yy"
QString shortDate(const QDate& d);
// The short date form the program shows, e.g. "8/27/2004": month, day and
// year, the same under every system locale, so that what is shown reads
// back as the same day.
QString dayText(const QDate& d);
// "h:mm AM", e.g. "9:00 AM", "12:30 PM".
QString clockTime(const QTime& t);
// The short date and the time with seconds, e.g. "8/27/2004 10:15:02 AM":
// the stamp of the download log and of the download's notices.
QString dateTimeText(const QDateTime& t);

// Reads a date typed or stored as "mm/dd/yy", "m/d/yyyy" or "yyyy-mm-dd".
// A two-digit year is the one within 50 years of today (fullYear below).
QDate parseDate(const QString& text);
// A "##/##/##" box (month, day, two-digit year): blank when nothing was
// typed into it (empty, the mask "__/__/__", or "//").
bool maskIsBlank(const QString& text);
// The day such a box holds (a month or day may be typed with one digit,
// "4_/1_/24"); its year is the one within 50 years of today
// (the 49 years before it and the 50 after: in 2026 "01/02/77" is 1977 and
// "01/02/76" is 2076). Invalid when the box is blank or holds no date.
QDate parseMaskedDate(const QString& text, const QDate& today);
// The year of a two-digit year (0 to 99) by the same rule.
int fullYear(int twoDigits, const QDate& today);
// Reads "h:mm AM", "h:mm a", "hh:mm" or "hh:mm:ss".
QTime parseTime(const QString& text);
// A day as users type it into a date box: "4/1/2024", "04/01/2024",
// "4/1/24", "040124" or "04012024" (month, day, year; "-" or "." may stand
// for "/"). A two-digit year is the one within 50 years of today
// (fullYear). Invalid for anything else.
QDate parseTypedDate(const QString& text, const QDate& today);

// A database value as a field shows it: dates in the short form above,
// numbers as stored, text unchanged, null as empty.
QString display(const QVariant& v);
// A column's name as a grid's title: its words apart ("ItemSerialNumber" is
// "Item Serial Number", "GuarantorSSN" "Guarantor SSN", "Address1" "Address 1").
QString columnTitle(const QString& name);
// An amount with its two decimals, as grids and fields show it: "1250.50",
// "-0.07"; whichever way the database hands it over. What is not an amount
// shows as display() shows it.
QString amountOf(const QVariant& v);
// An amount as a text of at least eight places with two decimals,
// right-aligned ("  1250.50"); a larger amount takes the room it needs.
// What is not an amount shows as display() shows it.
QString paddedAmount(const QVariant& v);
// An amount as currency: "$1,234.56", "-$0.05"; the same under every locale.
QString currency(Money m);
// A value as currency when it is an amount; otherwise as display() shows it.
QString currencyOf(const QVariant& v);
// A share in per cent with two decimals: "33.50%"; what is not a number as
// display() shows it.
QString percentOf(const QVariant& v);
// An amount as a plain number, without trailing zeros or separators:
// "1234.5", "100", "0", "-0.05".
QString plainAmount(Money m);
// Text typed into a field turned into a value of the column's type; empty
// text is null for everything but text columns. Text that does not read as
// the type is passed on unchanged for the database to judge.
QVariant fromDisplay(const QString& text, ColumnType type);

} // namespace format
} // namespace th
