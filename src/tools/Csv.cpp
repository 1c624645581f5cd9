#include "tools/Csv.h"

#include <QByteArray>

namespace th::tools {

CsvReader::CsvReader(QByteArrayView data) : m_data(data) {
    if (m_data.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

QString CsvReader::decode(QByteArrayView bytes, CsvRecord& record) {
    bool ascii = true;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    m_utf8.resetState();
    QString s = m_utf8(bytes);
    if (m_utf8.hasError() && record.problem.isEmpty())
        record.problem = QStringLiteral("the text is not UTF-8");
    return s;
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

    QByteArray quotedText;
    for (;;) {
        // one field, starting at m_pos
        if (m_pos < n && m_data[m_pos] == '"') {
            quotedText.clear();
            qsizetype i = m_pos + 1;
            bool closed = false;
            while (i < n) {
                const char c = m_data[i];
                if (c == '"') {
                    if (i + 1 < n && m_data[i + 1] == '"') {
                        quotedText += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\n')
                    ++m_line;
                quotedText += c;
                ++i;
            }
            m_pos = i;
            r.fields << decode(quotedText, r);
            r.quoted << true;
            if (!closed) {
                r.problem = QStringLiteral("a quoted field is not closed");
                return true;
            }
            if (m_pos < n && m_data[m_pos] != ',' && m_data[m_pos] != '\n' &&
                !(m_data[m_pos] == '\r' && m_pos + 1 < n && m_data[m_pos + 1] == '\n')) {
                r.problem = QStringLiteral("text follows the closing quote of field %1")
                                .arg(r.fields.size());
                skipRestOfLine();
                return true;
            }
        } else {
            qsizetype i = m_pos;
            while (i < n && m_data[i] != ',' && m_data[i] != '\n' &&
                   !(m_data[i] == '\r' && i + 1 < n && m_data[i + 1] == '\n'))
                ++i;
            r.fields << decode(m_data.sliced(m_pos, i - m_pos), r);
            r.quoted << false;
            m_pos = i;
        }
        // after a field: a comma, the end of the record or of the data
        if (m_pos >= n)
            return true;
        if (m_data[m_pos] == ',') {
            ++m_pos;
            continue;
        }
        m_pos += m_data[m_pos] == '\r' ? 2 : 1;
        ++m_line;
        return true;
    }
}

} // namespace th::tools
