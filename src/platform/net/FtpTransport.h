#pragma once
// The client's FTP site (libcurl underneath, kept out of the header): list,
// fetch, send and delete files. The password is never stored: it comes from
// the user's netrc file or is typed.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace th::ftp {

struct FtpSite {
    QString host;
    int port = 21;
    QString user;
    QString folder;          // remote directory, empty for the login directory
    bool requireTls = false; // else TLS is used when the server offers it
    QString caFile;
    // The longest the log-on, a listing or one transfer may take, in seconds.
    int timeout = 300;
};

// What is kept of a folder's listing at most: a listing beyond either is refused.
inline constexpr qint64 MaxListingBytes = 16 * 1024 * 1024;
inline constexpr qsizetype MaxListingEntries = 100000;

struct FtpError : std::runtime_error {
    explicit FtpError(const QString& message, int code = 0);
    QString message; // the server's last response, or libcurl's text
    int code;
};

struct FtpEntry {
    QString name; // as the server lists it (not yet a safe local name)
    qint64 size = 0;
    quint64 fileTime = 0; // 100-nanosecond units since 1 January 1601, UTC
    bool directory = false;
};

// Called with the bytes moved so far.
using Progress = std::function<void(qint64 bytes)>;

class FtpConnection {
public:
    virtual ~FtpConnection() = default;
    // The folder's entries; a listing larger than the limits above is refused.
    virtual QList<FtpEntry> list() = 0;
    // Fetches a file whole: a file that grows while it is fetched is fetched
    // again, and refused when it does not hold still.
    virtual qint64 get(const QString& remoteName, const QString& localPath,
                       const Progress& progress = {}) = 0;
    virtual qint64 put(const QString& localPath, const QString& remoteName,
                       const Progress& progress = {}) = 0;
    virtual void remove(const QString& remoteName) = 0;
    virtual void close() = 0;
};

// A name the site is asked for: one file of the folder, no control characters.
bool isPlainName(const QString& name);
// One line of an MLSD answer, without its line end: the facts, each ending in
// ";", a blank and the name ("type=file;size=12;modify=20261216221503; name").
// False for the folder itself, its parent and a line without a name.
bool parseMlsdLine(const QString& line, FtpEntry& e);
// The entries of an MLSD answer, and the names of a name list (NLST); a name
// that is not plain is left out. At most `most` are kept; `more` tells
// whether the answer held more.
QList<FtpEntry> parseMlsd(const QByteArray& body, qsizetype most = MaxListingEntries,
                          bool* more = nullptr);
QStringList parseNameList(const QByteArray& body, qsizetype most = MaxListingEntries,
                          bool* more = nullptr);

// Connects and logs in. An empty password takes the netrc file's. Throws FtpError.
std::unique_ptr<FtpConnection> connect(const FtpSite& site, const QString& password);

} // namespace th::ftp
