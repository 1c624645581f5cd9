#include "tools/Csv.h"
#include "tools/ToolError.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace th::tools {

// ---------------------------------------------------------------- sources

qsizetype CsvBytes::read(char* data, qsizetype size) {
    const qsizetype n = qMin(size, m_data.size() - m_pos);
    std::memcpy(data, m_data.data() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void notRegular(const QString& path, mode_t mode) {
    const char* kind = S_ISDIR(mode)    ? "a directory"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "of another kind";
    throw ToolError(QStringLiteral("%1 is not a regular file (it is %2).")
                        .arg(path, QString::fromLatin1(kind)));
}

qint64 modified(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

CsvFile::CsvFile(const QString& path) : m_path(path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; it does not
    // change how a regular file reads.
    m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        const int error = errno;
        if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            notRegular(path, st.st_mode); // a socket cannot be opened
        throw ToolError(QStringLiteral("Cannot read %1: %2").arg(path, systemError(error)));
    }
    if (::fstat(m_fd, &st) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw ToolError(QStringLiteral("Cannot read %1: %2").arg(path, systemError(error)));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(m_fd);
        notRegular(path, st.st_mode);
    }
    m_size = st.st_size;
    m_modified = modified(st);
}

CsvFile::~CsvFile() {
    ::close(m_fd);
}

void CsvFile::changed() const {
    throw ToolError(
        QStringLiteral("%1 changed while it was being read; nothing was loaded.").arg(m_path));
}

qsizetype CsvFile::read(char* data, qsizetype size) {
    ssize_t got;
    do
        got = ::read(m_fd, data, size_t(size));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw ToolError(QStringLiteral("Cannot read %1: %2").arg(m_path, systemError(errno)));
    m_read += got;
    if (m_read > m_size)
        changed();
    if (got == 0) {
        // the end: it must be the end of the file as it was opened
        struct stat st {};
        if (m_read < m_size || ::fstat(m_fd, &st) != 0 || st.st_size != m_size ||
            modified(st) != m_modified)
            changed();
    }
    return qsizetype(got);
}

// ---------------------------------------------------------------- reader

CsvReader::CsvReader(CsvSource& source) : m_source(source) {}

CsvReader::CsvReader(QByteArrayView data)
    : m_bytesSource(std::make_unique<CsvBytes>(data)), m_source(*m_bytesSource) {}

void CsvReader::fill() {
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    // A record longer than a chunk gets as much again as is in hand, so that
    // parsing it over after each read costs no more than reading it.
    const qsizetype had = m_buffer.size();
    const qsizetype want = qMax(Chunk, had);
    m_buffer.resize(had + want);
    const qsizetype got = m_source.read(m_buffer.data() + had, want);
    m_buffer.resize(had + got);
    m_atEnd = got == 0;
    m_data = m_buffer;
}

bool CsvReader::next(CsvRecord& r) {
    if (!m_started) {
        while (m_buffer.size() < 3 && !m_atEnd)
            fill();
        if (m_data.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
        m_started = true;
    }
    for (;;) {
        const qsizetype pos = m_pos;
        const qint64 line = m_line;
        const bool got = parse(r);
        if (m_pos < m_data.size() || m_atEnd)
            return got;
        // The record reached the end of the bytes in hand and may go on in
        // the next ones: read more and parse it again.
        m_pos = pos;
        m_line = line;
        fill();
    }
}

void CsvReader::decode(CsvRecord& r) {
    bool ascii = true;
    for (const char c : std::as_const(m_bytes))
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    const QByteArrayView bytes(m_bytes);
    const auto field = [&](qsizetype i) {
        const qsizetype start = i == 0 ? 0 : m_fieldEnds[i - 1];
        return bytes.sliced(start, m_fieldEnds[i] - start);
    };
    // each field on its own: the halves of a sequence split by a comma are
    // not UTF-8
    for (qsizetype i = 0; !ascii && !r.latin1 && i < m_fieldEnds.size(); ++i)
        r.latin1 = !field(i).isValidUtf8();
    for (qsizetype i = 0; i < m_fieldEnds.size(); ++i)
        r.fields << (ascii || r.latin1 ? QString::fromLatin1(field(i)) : m_utf8(field(i)));
}

void CsvReader::skipRestOfLine() {
    while (m_pos < m_data.size() && m_data[m_pos] != '\n')
        ++m_pos;
    if (m_pos < m_data.size()) {
        ++m_pos;
        ++m_line;
    }
}

bool CsvReader::parse(CsvRecord& r) {
    const qsizetype n = m_data.size();
    // empty lines between records
    for (;;) {
        if (m_pos >= n)
            return false;
        if (m_data[m_pos] == '\n') {
            ++m_pos;
            ++m_line;
        } else if (m_data[m_pos] == '\r' && m_pos + 1 < n && m_data[m_pos + 1] == '\n') {
            m_pos += 2;
            ++m_line;
        } else {
            break;
        }
    }
    r.line = m_line;
    r.fields.clear();
    r.quoted.clear();
    r.problem.clear();
    r.latin1 = false;
    m_bytes.clear();
    m_fieldEnds.clear();
    // the fields' bytes are decoded together when the record is complete
    const auto endField = [&](bool quoted) {
        m_fieldEnds << m_bytes.size();
        r.quoted << quoted;
    };
    const auto done = [&] {
        decode(r);
        return true;
    };

    for (;;) {
        // one field, starting at m_pos
        if (m_pos < n && m_data[m_pos] == '"') {
            qsizetype i = m_pos + 1;
            bool closed = false;
            while (i < n) {
                const char c = m_data[i];
                if (c == '"') {
                    if (i + 1 < n && m_data[i + 1] == '"') {
                        m_bytes += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\n')
                    ++m_line;
                m_bytes += c;
                ++i;
            }
            m_pos = i;
            endField(true);
            if (!closed) {
                r.problem = QStringLiteral("a quoted field is not closed");
                return done();
            }
            if (m_pos < n && m_data[m_pos] != ',' && m_data[m_pos] != '\n' &&
                !(m_data[m_pos] == '\r' && m_pos + 1 < n && m_data[m_pos + 1] == '\n')) {
                r.problem = QStringLiteral("text follows the closing quote of field %1")
                                .arg(r.quoted.size());
                skipRestOfLine();
                return done();
            }
        } else {
            qsizetype i = m_pos;
            while (i < n && m_data[i] != ',' && m_data[i] != '\n' &&
                   !(m_data[i] == '\r' && i + 1 < n && m_data[i + 1] == '\n'))
                ++i;
            m_bytes += m_data.sliced(m_pos, i - m_pos);
            endField(false);
            m_pos = i;
        }
        // after a field: a comma, the end of the record or of the data
        if (m_pos >= n)
            return done();
        if (m_data[m_pos] == ',') {
            ++m_pos;
            continue;
        }
        m_pos += m_data[m_pos] == '\r' ? 2 : 1;
        ++m_line;
        return done();
    }
}

} // namespace th::tools
