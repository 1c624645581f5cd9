/*
 * Reads and writes the one-line settings files. readFirstLine turns a file's bytes into its first
 * line as text, and keeps a missing file apart from one that cannot be read; writeFirstLine
 * replaces a file with a single line; withTrailingSeparator makes stored directories end the same
 * way.
 */
#include "core/SettingsFile.h"
#include "platform/format/SettingsText.h"

#include <QSaveFile>
#include <QStringDecoder>

namespace th {

namespace {
const qint64 LongestLine = LargestSettingsFile; // a settings line is short; more is not read
}

FirstLine readFirstLine(const QString& path) {
    FirstLine r;
    const SettingsBytes file = readSettingsBytes(path);
    if (file.status != SettingsBytes::Ok) {
        r.status = file.status == SettingsBytes::Missing ? FirstLine::Missing : FirstLine::Failed;
        r.error = file.error;
        return r;
    }
    // the first line, of a settings line's length at most
    QByteArray bytes = file.bytes.left(LongestLine - 1);
    if (const qsizetype end = bytes.indexOf('\n'); end >= 0)
        bytes.truncate(end + 1);
    // A leading UTF-8 byte-order mark is dropped so that it does not become part of the value.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    // A NUL byte means a binary file, which is reported as Failed rather than taken as a setting.
    if (bytes.contains('\0')) {
        r.status = FirstLine::Failed;
        r.error = QStringLiteral("%1 is not a text file.").arg(path);
        return r;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 are read as Latin-1, one character per byte, so decoding
    // itself never fails.
    if (utf8.hasError()) // an older file in the Windows code page
        text = QString::fromLatin1(bytes);
    r.status = FirstLine::Ok;
    r.line = text;
    return r;
}

QString writeFirstLine(const QString& path, const QString& line) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return f.errorString();
    f.write(line.toUtf8() + '\n');
    // QSaveFile only replaces the old file on commit, so a failed write leaves the previous
    // contents in place.
    if (!f.commit())
        return f.errorString();
    return {};
}

// For example "/home/a" becomes "/home/a/", while "C:\db\" is returned unchanged.
QString withTrailingSeparator(const QString& dir) {
    if (dir.endsWith(u'/') || dir.endsWith(u'\\'))
        return dir;
    return dir + u'/';
}

} // namespace th
