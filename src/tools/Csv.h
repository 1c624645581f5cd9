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
//
// The bytes come from a source in pieces; a file is read with ordinary reads
// and checked not to change while it is read.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <memory>

namespace th::tools {

struct CsvRecord {
    qint64 line = 0; // line of the file on which the record starts, from 1
    QStringList fields;
    QList<bool> quoted;  // per field: it was written in quotes
    QString problem;     // what is wrong with the record's text, if anything
    bool latin1 = false; // not UTF-8: every field was read as Latin-1
};

// Where a reader's bytes come from.
class CsvSource {
public:
    virtual ~CsvSource() = default;
    // Reads up to size (> 0) bytes into data; returns how many, 0 at the end.
    // Throws ToolError when the bytes cannot be read.
    virtual qsizetype read(char* data, qsizetype size) = 0;
};

// Bytes in memory, which must outlive the source.
class CsvBytes final : public CsvSource {
public:
    explicit CsvBytes(QByteArrayView data) : m_data(data) {}
    qsizetype read(char* data, qsizetype size) override;

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

// A regular file. Opening it refuses anything else (a FIFO, a device, a
// socket, a directory) without waiting on it. Reading refuses a file that
// changes meanwhile: one that gives fewer or more bytes than its size when
// opened, or whose size or modification time differ at the end.
class CsvFile final : public CsvSource {
public:
    // Throws ToolError when the file cannot be opened or is not regular.
    explicit CsvFile(const QString& path);
    ~CsvFile() override;
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;
    qsizetype read(char* data, qsizetype size) override;

private:
    [[noreturn]] void changed() const;

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;     // when opened
    qint64 m_modified = 0; // when opened, in nanoseconds
    qint64 m_read = 0;     // bytes read so far
};

class CsvReader {
public:
    // The source must outlive the reader.
    explicit CsvReader(CsvSource& source);
    // The data must outlive the reader.
    explicit CsvReader(QByteArrayView data);
    // The next record; false at the end of the data.
    bool next(CsvRecord& record);

private:
    static constexpr qsizetype Chunk = 1 << 20;

    bool parse(CsvRecord& record);
    void fill();
    void decode(CsvRecord& record);
    void skipRestOfLine();

    std::unique_ptr<CsvBytes> m_bytesSource; // with data given in memory
    CsvSource& m_source;
    QByteArray m_buffer;    // read from the source, from the current record on
    bool m_atEnd = false;   // the source has no more bytes
    bool m_started = false; // the byte order mark has been looked for
    QByteArrayView m_data;  // a view of m_buffer
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    QByteArray m_bytes;           // the record's fields, one after another
    QList<qsizetype> m_fieldEnds; // where each field ends in m_bytes
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace th::tools
