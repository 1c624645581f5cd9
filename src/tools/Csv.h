#pragma once
// Reads comma-separated values as RFC 4180 writes them: fields in double
// quotes may hold commas, line breaks and doubled quotes; records end with
// CRLF or LF. Lines that are entirely empty are skipped.
//
// The text is UTF-8; like every text file of the program, a line that is not
// valid UTF-8 is read as Latin-1. Here the line is the record (a quoted field
// may span lines): a record that is not UTF-8 as a whole is read as Latin-1
// as a whole, and says so. Nothing is dropped. A byte order mark at the very
// start of the data is skipped; a U+FEFF anywhere else is text.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace th::tools {

struct CsvRecord {
    qint64 line = 0; // line of the file on which the record starts, from 1
    QStringList fields;
    QList<bool> quoted;  // per field: it was written in quotes
    QString problem;     // what is wrong with the record's text, if anything
    bool latin1 = false; // not UTF-8: every field was read as Latin-1
};

class CsvReader {
public:
    // The data must outlive the reader.
    explicit CsvReader(QByteArrayView data);
    // The next record; false at the end of the data.
    bool next(CsvRecord& record);

private:
    void decode(CsvRecord& record);
    void skipRestOfLine();

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    QByteArray m_bytes;           // the record's fields, one after another
    QList<qsizetype> m_fieldEnds; // where each field ends in m_bytes
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace th::tools
