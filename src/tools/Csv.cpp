#include "tools/Csv.h"

#include <QByteArray>

#include <utility>

namespace th::tools {

CsvReader::CsvReader(QByteArrayView data) : m_data(data) {
    if (m_data.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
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

bool CsvReader::next(CsvRecord& r) {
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
