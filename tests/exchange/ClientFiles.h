#pragma once
// What the exchange tests write and read: whole files, and the client's
// 382-character invoice records in the default layout.

#include "exchange/Conversion.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace th::test {

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A record of the default layout: account, customer, invoice, item, origin,
// destination, air waybill, charge; the rest blank.
inline QByteArray clientRecord(int account, const QByteArray& customer, const QByteArray& invoice,
                               const QByteArray& airbill,
                               const QByteArray& charge = "000000012550") {
    const QByteArray r = QByteArray::number(account).rightJustified(10, '0') +
                         customer.leftJustified(35, ' ', true) +
                         invoice.leftJustified(10, ' ', true) + "001" + "SFO" + "JFK" +
                         airbill.leftJustified(8, ' ', true) + charge.rightJustified(12, '0') +
                         "20040801";
    return r.leftJustified(exchange::RecordLength, ' ');
}

// A downloaded file: each record followed by its separator.
inline QByteArray clientFile(const QList<QByteArray>& records) {
    QByteArray out;
    for (const QByteArray& r : records)
        out += r + '\n';
    return out;
}

} // namespace th::test
