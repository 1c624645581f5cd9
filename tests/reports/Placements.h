/*
 * Fills the CONTACT1 table with twelve fixed placements that the report tests query, one row per
 * case the reports must handle: a zero or missing balance, a zero or missing placed amount,
 * tenths, an empty or null collector and an apostrophe in the collector id. Each row's null fields
 * go in as SQL NULL, its start date is parsed from ISO text, and every row gets the same Status
 * and Com values.
 */
#pragma once
// The placement ledger the report tests read: collectors with placements of
// every kind (zero and empty amounts, tenths, no collector, an apostrophe).

#include "platform/db/Database.h"

#include <QDate>

namespace th::test {

// colid, start, current, comtype, outid, balx
struct Placement {
    // A null pointer in any of these fields is stored as NULL, which is not the same as an empty
    // string; the empty and null collector rows depend on that difference.
    const char* colid;
    const char* start;
    const char* current;
    const char* comtype;
    const char* outid;
    const char* balx;
};

// Call this on an open, empty test database before running a report, since the expected lists and
// totals assume exactly these rows.
inline void fillPlacements(Connection& c) {
    const Placement rows[] = {
        {"ABC", "2004-01-02", "100.10", "Acme Air", "10", "50.20"},
        {"ABC", "2004-02-03", "300.00", "Zero Balance Co", "13", "0"},
        {"ABC", "2004-02-04", "0", "Zero Placed Co", "14", "40.00"},
        {"ABC", "2004-02-05", "5.00", "No Balance Co", "15", nullptr},
        {"DEC", "2004-03-01", "0.10", "Tenth Co", "20", "0.10"},
        {"DEC", "2004-03-02", "0.20", "Fifth Co", "21", "0.20"},
        {"DEC", "2004-03-03", nullptr, "Unplaced Co", "22", nullptr},
        {"", "2004-04-01", "70.50", "Empty Collector Co", "30", "1.00"},
        {nullptr, "2004-04-02", "9.25", "Null Collector Co", "31", "2.00"},
        {nullptr, "2004-04-03", "0", "Null Zero Co", "32", "3.00"},
        {"O'B", "2004-05-01", "12.34", "O'Brien Cargo", "40", "12.34"},
        {"XYZ", "2004-06-01", "999.99", "Zeta Freight", "50", "999.99"},
    };
    // Maps a null pointer to a null QVariant so that the column becomes NULL, and anything else to
    // UTF-8 text.
    const auto v = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    for (const Placement& p : rows)
        c.exec(
            QStringLiteral("INSERT INTO CONTACT1 (colid, Start, [current], comtype, outid, balx, "
                           "Status, Com) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {v(p.colid), QDate::fromString(QString::fromLatin1(p.start), Qt::ISODate), v(p.current),
             v(p.comtype), v(p.outid), v(p.balx), QStringLiteral("ACT"),
             QStringLiteral("QXCOUT07")});
}

} // namespace th::test
