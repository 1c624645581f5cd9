#pragma once
// Reads comma-separated values as RFC 4180 writes them: fields in double
// quotes may hold commas, line breaks and doubled quotes; records end with
// CRLF or LF. The text is UTF-8; a byte order mark at the start is skipped.
// Lines that are entirely empty are skipped.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace th::tools {

struct CsvRecord {
    qint64 line = 0; // line of the file on which the record starts, from 1
    QStringList fields;
    QList<bool> quoted; // per field: it was written in quotes
    QString problem;    // what is wrong with the record's text, if anything
};

class CsvReader {
public:
    // The data must outlive the reader.
    explicit CsvReader(QByteArrayView data);
    // The next record; false at the end of the data.
    bool next(CsvRecord& record);

private:
    QString decode(QByteArrayView bytes, CsvRecord& record);
    void skipRestOfLine();

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    QStringDecoder m_utf8{QStringDecoder::Utf8};
};

} // namespace th::tools
