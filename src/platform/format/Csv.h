#pragma once
// Comma-separated values as RFC 4180 writes them, for every export of the
// program: a field with a comma, a double quote or a line break in double
// quotes (its quotes doubled), records ended by CR LF, the text UTF-8 after a
// byte order mark so that spreadsheets read it as such.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace th::csv {

// One field as it is written.
QString field(const QString& text);
// One record: its fields, separated by commas, without the line end.
QString record(const QStringList& fields);
// A whole file: the byte order mark, the titles and the rows, each ended by CR LF.
QByteArray document(const QStringList& titles, const std::vector<QStringList>& rows);
// As above, the rows made one by one as they are written.
QByteArray document(const QStringList& titles, qsizetype count,
                    const std::function<QStringList(qsizetype)>& row);
// Writes the bytes to a temporary file beside the path and puts it in the
// path's place, so that the file is either the old one or the whole new one.
// Returns false and sets *error (if given) when it cannot be written.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace th::csv
