#pragma once
// The one-line settings files in the work directory (Settings.ini,
// Options.Dat, database.ini, DBType.dat, ...): only the first line counts.

#include <QString>

namespace th {

struct FirstLine {
    enum Status { Ok, Missing, Failed } status = Missing;
    QString line;  // without its line break
    QString error; // why it could not be read (Failed)
};

// Reads the first line of a file. A file that is not there is Missing;
// one that cannot be read (a directory, no permission, not text) is Failed.
FirstLine readFirstLine(const QString& path);

// Replaces the file with one line; returns the error's text, or an empty text.
QString writeFirstLine(const QString& path, const QString& line);

// A directory ends in a separator: one is appended when missing.
QString withTrailingSeparator(const QString& dir);

} // namespace th
