#pragma once
// Inside the database layer only: what the two engine drivers share (the
// text forms in which values cross to and from the engines) and the entry
// points through which Database.cpp opens a connection of a kind.

#include "platform/db/Database.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringDecoder>
#include <QTime>

#include <cstring>
#include <memory>

namespace th {

class Dialect;

namespace driver {

std::unique_ptr<Connection> openSqlite(const ConnectionText& text, bool create);
const Dialect& sqliteDialect();

std::unique_ptr<Connection> openPostgres(const ConnectionText& text,
                                         const Connection::PasswordPrompt& prompt);
const Dialect& postgresDialect();

// ---------------------------------------------------------------- value texts

inline int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "YYYY-MM-DD"
inline QDate parseDate(const char* p, int n) {
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return {};
    return QDate(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
}

// "HH:MM:SS[.fff...]"
inline QTime parseTime(const char* p, int n) {
    if (n < 8 || p[2] != ':' || p[5] != ':')
        return {};
    int ms = 0;
    if (n > 9 && p[8] == '.') {
        const int m = qMin(3, n - 9);
        ms = digits(p + 9, m);
        for (int i = m; i < 3; ++i)
            ms *= 10;
    }
    return QTime(digits(p, 2), digits(p + 3, 2), digits(p + 6, 2), qMax(ms, 0));
}

// "YYYY-MM-DD HH:MM:SS" or with a T
inline QDateTime parseDateTime(const char* p, int n) {
    const QDate d = parseDate(p, n);
    if (!d.isValid())
        return {};
    if (n == 10)
        return QDateTime(d, QTime(0, 0));
    if (n < 19)
        return {};
    const QTime t = parseTime(p + 11, n - 11);
    return t.isValid() ? QDateTime(d, t) : QDateTime();
}

// A text value as stored. QString::fromUtf8 takes a leading U+FEFF for a
// byte-order mark and drops it; here it is data and is kept.
inline QString textValue(const char* p, int n) {
    if (n < 3 || memcmp(p, "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(p, n);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(p, n));
}

inline QByteArray timeText(const QTime& t) {
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"))
        .toUtf8();
}

// The text form in which both engines take a parameter; null stays null.
inline QByteArray paramText(const QVariant& v, bool& isNull) {
    isNull = v.isNull();
    if (isNull)
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return timeText(v.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.date().toString(Qt::ISODate).toLatin1() + ' ' + timeText(dt.time());
    }
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString().toUtf8();
    }
}

} // namespace driver
} // namespace th
