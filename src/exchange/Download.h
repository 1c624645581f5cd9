#pragma once
// The client file exchange without its window: the FTP settings, the day
// folder, the download log, safe file names, the download run that imports
// the day folder into Template (MakeTransfer), posting Template to Invoice,
// and sending the payment batch file to the client.

#include "exchange/Conversion.h"
#include "platform/net/FtpTransport.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace th {
class Connection;
}

namespace th::exchange {

// ------------------------------------------------------------ settings

// Ftp.dat in the work directory, one line of "Key=value;" pairs:
//   Site=ftp.example.com;Port=21;User=agency;Folder=outgoing;TLS=Try;CA=/path/ca.pem;Timeout=300
// TLS is Try (default: when the server offers it) or Required. Timeout: the
// seconds the log-on, the listing and each transfer may take at most
// (default 300). A Password key is refused: the password comes from netrc or
// is typed. A key given twice is refused.
inline const QString FtpSettingsFile = QStringLiteral("Ftp.dat");
inline constexpr int MaxFtpTimeout = 24 * 60 * 60;

struct FtpSettings {
    enum Status { Ok, Missing, Failed } status = Missing;
    ftp::FtpSite site;
    QString error; // Failed: a sentence for a message box
};
FtpSettings readFtpSettings(const QString& workDir);
// Reads the pairs of one settings line (the file's first line).
FtpSettings parseFtpSettings(const QString& line);

// ------------------------------------------------------------ files and names

// The work directory, today's date as "MMddyy" and a separator: 082704/.
QString dayFolder(const QString& workDir, const QDate& today);
// The download log of the day in the work directory: 082704.FTP.
QString downloadLogPath(const QString& workDir, const QDate& today);
// One entry of the log: the date and time, two blanks, the first text,
// "  ->  " and the second text (no line end).
QString logEntry(const QDateTime& now, const QString& first, const QString& second);
// Appends an entry stamped with the clock's time to the day's log; returns
// an empty text or why it could not be written.
QString appendDownloadLog(const QString& workDir, const QString& first, const QString& second);

// A name as a plain file name of one folder: the part after its last "/",
// "\" or ":", without control characters, runs of dots made one. Empty when
// nothing usable is left (the name is refused).
QString plainFileName(const QString& name);
// The remote name of a dropped file: its plain file name with every blank
// made "_" ("C:\My Files\pay batch.txt" gives pay_batch.txt). Empty when refused.
QString remoteName(const QString& droppedPath);

// A remote file's time as the program's date value.
struct FileDate {
    double value = 0; // days since 30 December 1899, local time; 0 when refused
    QDateTime local;  // the same as a local date and time
    int error = 0;    // the system's refusal (87: not a valid time), 0 when converted
};
// 100-nanosecond units since 1 January 1601 (universal time) to local date
// value: milliseconds, days since 1601, 109,205 days fewer. A time the
// system cannot make local (at or beyond 2^63) is refused.
FileDate fileTimeToDate(quint64 fileTime);
// The date value as it is shown: the short date and time, "8/27/2004 10:15:02 AM".
QString fileDateText(const FileDate& d);

// One line of the remote listing: name, size and time.
QString listingLine(const ftp::FtpEntry& e);
// The files of a folder, one line each: the name directly followed by the
// size in bytes, CR LF; sorted by name.
QString folderListing(const QString& folder);
// The lines of a downloaded text (split at CR LF) that hold "AF499R", each
// followed by CR LF.
QString markerLines(const QString& text);

// ------------------------------------------------------------ notices

// Sends a notice (subject, text): an empty text, or why it could not be sent.
using Notifier = std::function<QString(const QString& subject, const QString& text)>;
inline const QString DownloadSubject = QStringLiteral("QX Download ");
inline const QString UploadSubject = QStringLiteral("Upload ");
// The notification mail of the work directory's Mail.dat, the password from
// netrc; `between` runs between the messages.
Notifier mailNotifier(const QString& workDir, const std::function<void()>& between = {});

// The error numbers the download run reports.
namespace errors {
inline constexpr int TooManyFiles = 9;    // an eleventh file in the day folder
inline constexpr int FileNotFound = 53;   // a file that cannot be read
inline constexpr int ImportFailed = 3146; // the database refused the import
inline constexpr int BadLayout = 3625;    // the layout file is missing or wrong
} // namespace errors

// ------------------------------------------------------------ the download run

inline constexpr int MaxFiles = 10;
// The record of the day folder's imports: a line per import, the file's
// name, its size and its SHA-256 (hex), separated by tabs. A file whose
// content differs from its last import is imported again.
inline constexpr char ImportedRecord[] = ".imported";

struct TransferResult {
    QStringList imported; // the day folder's files imported now, in order
    QStringList replaced; // of them, those whose earlier import they replace
    QStringList failed;   // "name: why" of each file not imported
    qint64 rows = 0;      // rows of Template from the last one
    int errorNumber = 0;  // the last error reported, 0 when none
    QString error;
    bool ok() const { return errorNumber == 0 && failed.isEmpty(); }
};

struct PostResult {
    qint64 added = 0;
    qint64 skipped = 0; // lines already in Invoice (same invoice number and air waybill)
    QString error;
    bool ok() const { return error.isEmpty(); }
};

class DownloadRun {
public:
    DownloadRun(Connection& c, const QString& workDir, Notifier notify);

    // Imports the day folder: each plain file not imported with its present
    // content, in order of name, at most 10, is converted to its "F" copy in
    // the sub-folder ConvertedFolder and made Template. A file that fails is
    // logged and mailed, and the next one is imported.
    TransferResult MakeTransfer();
    // The files MakeTransfer takes, in order (all of them, an eleventh too).
    QStringList pendingFiles() const;
    // When all was fetched and imported: "QX Download Done Successfully!!!",
    // two blanks, the date and time; else the files imported and those not
    // fetched or imported, and why. Returns an empty text or why it could not
    // be sent (logged).
    QString sendCompletion(const TransferResult& r = {}, const QStringList& notFetched = {});
    // Template's lines into Invoice by the layout's column map; the file they
    // came from names the posting in the history, when known.
    PostResult PostToInvoices(const QString& file = {});
    // With it, MakeTransfer posts each file's lines right after its import
    // (Template holds one file at a time); a failed posting is an import error.
    void setPostEach(bool post) { m_postEach = post; }

    QString folder() const; // today's day folder
    void log(const QString& first, const QString& second) const;

private:
    void report(const QString& description, int number, TransferResult& r);
    QString notice(const QString& subject, const QString& text);

    Connection& m_c;
    QString m_workDir;
    Notifier m_notify;
    bool m_postEach = false;
};

// Adds Template's rows to Invoice through the columns the layout maps, in
// one transaction, skipping a line whose invoice number and air waybill
// (ItemSerialNumber) Invoice holds already or that came earlier in Template.
// Its history is one summary row named by the source file ("Template" when
// none is given) counting the lines added.
PostResult postToInvoices(Connection& c, const Layout& layout, const QString& source = {});

// The text of the completion notice (see DownloadRun::sendCompletion).
QString completionText(const TransferResult& r, const QStringList& notFetched,
                       const QDateTime& now);

// The unattended run in the work directory: MakeTransfer (with post, each
// file posted after its import), the completion notice. notFetched: the
// files of the site that could not be fetched ("name: why"). 0 when all went
// well; 1 when a file was not fetched, imported or posted; 3 when only the
// notice could not be sent.
int runDownload(Connection& c, const QString& workDir, const Notifier& notify, bool post,
                const QStringList& notFetched = {});
// The same as the program's "--download [--post]": opens the database of the
// work directory as the program does (no log-on; a server's password from
// libpq's password file), fetches the day's files of the client's site when
// Ftp.dat names one (fetchDaysFiles), and runs with the notification mail.
// 2 when the database cannot be opened.
int runUnattended(const QString& workDir, bool post);

// ------------------------------------------------------------ FTP exchange

using FtpConnector =
    std::function<std::unique_ptr<ftp::FtpConnection>(const ftp::FtpSite&, const QString&)>;
FtpConnector defaultConnector();

// The day's files of a listing: plain files whose time falls on the day (local).
QList<ftp::FtpEntry> daysFiles(const QList<ftp::FtpEntry>& listing, const QDate& day);
// Fetches the entries into the folder (created when missing) under their
// plain names; a refused name is skipped and logged. A file that cannot be
// fetched is logged and added to `failed` ("name: why"), and the next one
// is fetched. progress: the bytes received so far in all. Returns the local
// paths. Throws ftp::FtpError when the folder cannot be made.
QStringList fetchFiles(ftp::FtpConnection& ftp, const QList<ftp::FtpEntry>& entries,
                       const QString& folder, const QString& workDir,
                       const std::function<void(qint64)>& progress = {},
                       QStringList* failed = nullptr);

// The unattended fetch: the day's files of the site Ftp.dat names (the
// password from netrc) into the day folder. Nothing without Ftp.dat. Returns
// what failed, each logged ("what: why": unreadable settings, a refused
// log-on or listing, each file not fetched); the run goes on with what the
// day folder holds.
QStringList fetchDaysFiles(const QString& workDir, const FtpConnector& connector);

// Done.dat of the payment batch: the one "&Print Report" writes, in the
// work directory (never one the data path of QXDATA.INI may hold).
QString doneFilePath(const QString& workDir);
struct TransmitResult {
    QString error;  // empty when sent
    QString notice; // empty, or why the "Upload " notice could not be sent
    QString sent;   // the file sent
};
// "&Transmit Payments": sends Done.dat to the site, then the "Upload " notice;
// the download log names the file sent.
TransmitResult transmitPayments(const QString& workDir, const ftp::FtpSite& site,
                                const QString& password, const Notifier& notify,
                                const FtpConnector& connector);

} // namespace th::exchange
