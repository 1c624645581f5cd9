#pragma once
// Loads a client table from a CSV file whose first record names the columns.
// Every row is checked against the type of its column; when any row is bad,
// the bad rows are reported by line and nothing is loaded.

#include "platform/db/Database.h"
#include "tools/Csv.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <vector>

namespace th::tools {

// A column as the database declares it.
struct ColumnSpec {
    QString name; // as the database names it
    ColumnType type = ColumnType::Other;
    int length = 0;         // text: most characters, 0 for any
    int precision = 0;      // exact numbers: digits, 0 for any
    int scale = 0;          // exact numbers: digits after the point
    bool floating = false;  // approximate number (REAL, double precision)
    int integerBits = 64;   // whole numbers: 16, 32 or 64
    bool generated = false; // computed from other columns; never written

    // From a declared type such as "VARCHAR(3)", "NUMERIC(12,2)", "SMALLINT".
    static ColumnSpec fromDeclaredType(const QString& name, const QString& declared);
};

// The columns of a table in their order, with their types.
std::vector<ColumnSpec> describeTable(Connection& c, const QString& table);

// A field's text as a value of the column: a null QVariant for an empty
// unquoted field (and an empty quoted one outside text columns), else
// qlonglong, bool, QDate, QTime, QDateTime, double, or QString (text and
// exact numbers in the form "-1250.5"). Sets problem when the text does not
// fit the column.
QVariant convertField(const ColumnSpec& column, const QString& text, bool quoted, QString& problem);

struct BadRow {
    qint64 line = 0;
    QString problem;
};

struct CsvLoadReport {
    static constexpr int MaxListed = 100;
    static constexpr int MaxLatin1Listed = 10;
    qint64 rowsLoaded = 0;
    qint64 badRowCount = 0;
    std::vector<BadRow> badRows; // the first MaxListed, by line
    // Records that were not UTF-8 and were read as Latin-1 (the header too)
    qint64 latin1Count = 0;
    std::vector<qint64> latin1Lines; // the first MaxLatin1Listed
    bool ok() const { return badRowCount == 0; }
};

// Throws ToolError for a missing table, an unusable header, or a file that
// cannot be read, is not a regular file or changes while it is read; DbError
// for a failing database. Bad rows are in the report. A load that throws
// loads nothing.
CsvLoadReport loadCsv(Connection& c, const QString& table, CsvSource& csv);
CsvLoadReport loadCsv(Connection& c, const QString& table, QByteArrayView csv);
CsvLoadReport loadCsvFile(Connection& c, const QString& table, const QString& path);

} // namespace th::tools
