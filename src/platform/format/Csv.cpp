/*
 * Writes CSV text by RFC 4180 and saves it whole. field() quotes one value when it needs quoting,
 * record() joins the quoted fields with commas, and document() puts the UTF-8 byte order mark, the
 * title record and each row record together, each ended by CR LF. writeFile() then puts those
 * bytes in place.
 */
#include "platform/format/Csv.h"

#include <QSaveFile>

namespace th::csv {

QString field(const QString& text) {
    // Quoting is needed only for a comma, a double quote, LF or CR; any other text, the empty text
    // included, is returned as it stands.
    const bool quoted =
        text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!quoted)
        return text;
    QString out = text;
    // Inner quotes are doubled before the whole field is wrapped: say "hi" becomes "say ""hi""".
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

QString record(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << field(f);
    return out.join(u',');
}

QByteArray document(const QStringList& titles, const std::vector<QStringList>& rows) {
    // The vector form hands its rows to the generating form through a lambda that indexes the
    // vector, so both forms write the same bytes.
    return document(titles, qsizetype(rows.size()), [&](qsizetype i) { return rows[size_t(i)]; });
}

QByteArray document(const QStringList& titles, qsizetype count,
                    const std::function<QStringList(qsizetype)>& row) {
    // The UTF-8 byte order mark comes first, before the title record.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += record(titles).toUtf8() + "\r\n";
    // row(i) is called once for each index from 0 to count - 1, in order. Each row is made only as
    // its record is appended.
    for (qsizetype i = 0; i < count; ++i)
        bytes += record(row(i)).toUtf8() + "\r\n";
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit(). A failed open, a short write or a failed
    // commit leaves the old file as it was, and the temporary is discarded when `file` goes out of
    // scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace th::csv
