/*
 * Fetches the day's files from the FTP site into a work-directory folder named for the day,
 * converts and imports each into Template, can post Template to Invoice, and sends the payment
 * file back. runUnattended opens the database, fetchDaysFiles downloads, then runDownload drives
 * DownloadRun::MakeTransfer, which takes pendingFiles, runs ConvertData and importTemplate on
 * each, optionally PostToInvoices, and appends it to the folder's import record. The day folder,
 * that hidden import record and the day's .FTP log file are the state shared between runs. Because
 * each import drops and remakes Template, a file's posting has to follow its own import, before
 * the next file replaces it.
 */
#include "exchange/Download.h"

#include "core/Session.h"
#include "core/SettingsFile.h"
#include "payments/PaymentBatch.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/History.h"
#include "platform/format/Clock.h"
#include "platform/format/Digest.h"
#include "platform/format/Format.h"
#include "platform/format/SettingsText.h"
#include "platform/net/MailTransport.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimeZone>

namespace th::exchange {

// ------------------------------------------------------------ settings

FtpSettings parseFtpSettings(const QString& line) {
    // Starts as Ok; every rejection below goes through fail, which marks the copy it returns as
    // Failed and prefixes the file name to the reason.
    FtpSettings s;
    s.status = FtpSettings::Ok;
    const auto fail = [&s](const QString& why) {
        s.status = FtpSettings::Failed;
        s.error = QStringLiteral("Ftp.dat: ") + why;
        return s;
    };
    const std::vector<Setting> settings = settingsOf(line);
    // Checks the raw text first, so a fragment without "=" (for example "host=a;junk") is reported
    // even though the parsed settings may not hold it.
    for (const QString& pair : line.split(u';', Qt::SkipEmptyParts))
        if (!pair.trimmed().isEmpty() && !pair.contains(u'='))
            return fail(QStringLiteral("\"%1\" is not a Key=value pair.").arg(pair.trimmed()));
    // Aliases are passed in groups (site with host, password with pwd), so naming both spellings
    // of one key counts as giving it twice.
    if (const QString twice =
            repeatedSetting(settings, {{QStringLiteral("site"), QStringLiteral("host")},
                                       {QStringLiteral("password"), QStringLiteral("pwd")}});
        !twice.isEmpty())
        return fail(QStringLiteral("the key %1 is given twice: give each key once.").arg(twice));
    for (const Setting& kv : settings) {
        const QString& key = kv.key;
        const QString& value = kv.value;
        if (key == u"site" || key == u"host") {
            s.site.host = value;
        } else if (key == u"port") {
            bool ok = false;
            s.site.port = value.toInt(&ok);
            // Rejects both text that is not a number and ports outside 1 to 65535.
            if (!ok || s.site.port < 1 || s.site.port > 65535)
                return fail(QStringLiteral("\"%1\" is not a port.").arg(value));
        } else if (key == u"user") {
            s.site.user = value;
        } else if (key == u"folder") {
            s.site.folder = value;
        } else if (key == u"tls") {
            const QString v = value.toLower();
            // Required (or require) makes TLS mandatory; Try or an empty value lets the connection
            // go without it; any other word fails.
            if (v == u"required" || v == u"require")
                s.site.requireTls = true;
            else if (v == u"try" || v.isEmpty())
                s.site.requireTls = false;
            else
                return fail(QStringLiteral("TLS is Try or Required, not \"%1\".").arg(value));
        } else if (key == u"ca") {
            s.site.caFile = value;
        } else if (key == u"timeout") {
            bool ok = false;
            s.site.timeout = value.toInt(&ok);
            // The timeout is checked against the range 1 to MaxFtpTimeout, in seconds.
            if (!ok || s.site.timeout < 1 || s.site.timeout > MaxFtpTimeout)
                return fail(QStringLiteral("Timeout is the seconds a listing or a transfer may "
                                           "take, 1 to %1, not \"%2\".")
                                .arg(MaxFtpTimeout)
                                .arg(value));
        } else if (key == u"password" || key == u"pwd") {
            // Any password key fails the whole line, so a password written into the settings file
            // is never used.
            return fail(QStringLiteral("a password is never stored: it comes from the netrc "
                                       "file or is typed."));
        } else {
            return fail(QStringLiteral("the key \"%1\" is unknown (Site, Port, User, Folder, "
                                       "TLS, CA, Timeout).")
                            .arg(kv.name));
        }
    }
    return s;
}

FtpSettings readFtpSettings(const QString& workDir) {
    // A missing file is not an error: it gives the default settings, which fetchDaysFiles treats
    // as "no FTP set up".
    const FirstLine f = readFirstLine(QDir(workDir).filePath(FtpSettingsFile));
    if (f.status == FirstLine::Missing)
        return {};
    if (f.status == FirstLine::Failed) {
        FtpSettings s;
        s.status = FtpSettings::Failed;
        s.error = f.error;
        return s;
    }
    return parseFtpSettings(f.line);
}

// ------------------------------------------------------------ files and names

QString dayFolder(const QString& workDir, const QDate& today) {
    // Six digits, month, day and two-digit year, with a trailing separator so callers can append a
    // file name directly.
    return withTrailingSeparator(QDir(workDir).filePath(today.toString(QStringLiteral("MMddyy"))));
}

QString downloadLogPath(const QString& workDir, const QDate& today) {
    // The log is one file per day, named with the same six digits as the day folder plus ".FTP".
    return QDir(workDir).filePath(today.toString(QStringLiteral("MMddyy")) +
                                  QStringLiteral(".FTP"));
}

QString logEntry(const QDateTime& now, const QString& first, const QString& second) {
    // Two spaces separate the time from the first part and "  ->  " precedes the second, one entry
    // per line.
    return format::dateTimeText(now) + QStringLiteral("  ") + first + QStringLiteral("  ->  ") +
           second;
}

QString appendDownloadLog(const QString& workDir, const QString& first, const QString& second) {
    const QDateTime now = clock().now();
    // The log file is chosen by the date of the same instant stamped on the entry, so an entry
    // written just after midnight opens the new day's file.
    QFile f(downloadLogPath(workDir, now.date()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("%1 cannot be written: %2").arg(f.fileName(), f.errorString());
    // Entries are written as UTF-8 lines ending in CR LF; a short write is reported like a failed
    // open.
    const QByteArray line = (logEntry(now, first, second) + QStringLiteral("\r\n")).toUtf8();
    if (f.write(line) != line.size())
        return QStringLiteral("%1 cannot be written: %2").arg(f.fileName(), f.errorString());
    return {};
}

QString plainFileName(const QString& name) {
    // Takes whatever follows the last "/", "\" or ":", whichever comes latest; -1 when none, so
    // the whole name is kept.
    qsizetype cut = -1;
    for (const QChar sep : {u'/', u'\\', u':'})
        cut = std::max(cut, name.lastIndexOf(sep));
    QString out;
    for (const QChar ch : name.mid(cut + 1)) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || ch.category() == QChar::Other_Control)
            continue;
        // Collapses each run of dots to one: "dir\..evil" keeps "..evil" and becomes ".evil".
        if (ch == u'.' && out.endsWith(u'.'))
            continue; // no ".." in a name
        out += ch;
    }
    // Empty, blank and "." give an empty name, which callers treat as "not a plain name".
    if (out.trimmed().isEmpty() || out == u".")
        return {};
    return out;
}

QString remoteName(const QString& droppedPath) {
    // Example: "C:\out\my file.txt" becomes "my_file.txt".
    QString name = plainFileName(droppedPath);
    name.replace(u' ', u'_');
    return name;
}

FileDate fileTimeToDate(quint64 fileTime) {
    FileDate d;
    // Values with the top bit set are rejected with error 87 and a fixed local date, before any
    // arithmetic.
    if (fileTime >= 0x8000000000000000ULL) {
        d.error = 87; // the system's "The parameter is incorrect."
        d.local = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        return d;
    }
    constexpr qint64 EpochOffsetMs = 11644473600000LL; // 1601 to 1970
    // fileTime counts 100-nanosecond ticks: dividing by 10000 gives milliseconds since 1601, and
    // subtracting EpochOffsetMs moves them to the Unix epoch.
    const qint64 utcMs = qint64(fileTime / 10000ULL);
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(utcMs - EpochOffsetMs, Qt::UTC);
    d.local = utc.toLocalTime();
    // Adds the local offset in effect at that instant, so value follows local wall-clock time
    // rather than UTC.
    const qint64 localMs = utcMs + qint64(d.local.offsetFromUtc()) * 1000;
    // Whole days since the 1601 base, shifted by the constant, with the time of day as the
    // fraction; one day of ticks (864000000000) in UTC gives 1 - 109205 = -109204.
    d.value = double(localMs) / 86400000.0 - 109205.0;
    return d;
}

QString fileDateText(const FileDate& d) {
    return format::dateTimeText(d.local);
}

QString listingLine(const ftp::FtpEntry& e) {
    if (e.directory)
        return e.name + QStringLiteral("   <folder>");
    const FileDate d = fileTimeToDate(e.fileTime);
    // A zero fileTime leaves the date blank, and trimmed removes the spaces that would trail it.
    return QStringLiteral("%1   %2 bytes   %3")
        .arg(e.name)
        .arg(e.size)
        .arg(e.fileTime == 0 ? QString() : fileDateText(d))
        .trimmed();
}

QString folderListing(const QString& folder) {
    QString out;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files)
        out += f.fileName() + QString::number(f.size()) + QStringLiteral("\r\n");
    return out;
}

QString markerLines(const QString& text) {
    QString out;
    // Keeps only the CR LF lines that contain the marker text, each with its CR LF restored.
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        if (line.contains(QStringLiteral("AF499R")))
            out += line + QStringLiteral("\r\n");
    return out;
}

// ------------------------------------------------------------ notices

Notifier mailNotifier(const QString& workDir, const std::function<void()>& between) {
    // Mail.dat is read and the netrc password looked up on every notice, not when the notifier is
    // made.
    return [workDir, between](const QString& subject, const QString& text) -> QString {
        QString error;
        const std::optional<mail::MailServer> server = mail::readMailServer(workDir, &error);
        // Falls back to a fixed message when the server cannot be read and no reason was given.
        if (!server)
            return error.isEmpty() ? QStringLiteral("Mail.dat cannot be read.") : error;
        const QString password = netrcPassword(server->host, server->user).value_or(QString());
        // Every failure is turned into text, so a notifier never throws; empty text means the mail
        // went out.
        try {
            mail::sendNotice(*server, password, subject, text, between);
        } catch (const mail::MailError& e) {
            return e.message;
        } catch (const std::exception& e) {
            return QString::fromLocal8Bit(e.what());
        }
        return {};
    };
}

// ------------------------------------------------------------ the download run

namespace {

// What a file holds, as the import record keeps it.
struct Content {
    qint64 size = -1;
    // Two files count as the same content only when both size and hash match.
    QByteArray hash; // SHA-256, hex
    bool operator==(const Content&) const = default;
};

// Empty hash when the file cannot be read.
Content contentOf(const QString& path) {
    Content c;
    QFile f(path);
    // An unreadable file keeps size -1 and an empty hash.
    if (!f.open(QIODevice::ReadOnly))
        return c;
    Sha256 h;
    if (!h.add(f))
        return c;
    c.size = f.size();
    c.hash = h.hex();
    return c;
}

// The last import of each name.
QHash<QString, Content> readImported(const QString& folder) {
    QHash<QString, Content> r;
    const SettingsBytes file = readSettingsBytes(
        QDir(folder).filePath(QString::fromLatin1(ImportedRecord)), 16 * 1024 * 1024);
    qsizetype at = 0;
    const QByteArray& bytes = file.bytes;
    while (at < bytes.size()) {
        // Each line is "name TAB size TAB hash"; a last line without a newline is still read up to
        // the end of the bytes.
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        const QList<QByteArray> parts = bytes.mid(at, end - at).trimmed().split('\t');
        at = end + 1;
        if (parts.size() < 3 || parts[0].isEmpty())
            continue; // an earlier record's line without the content: imported again
        Content c;
        c.size = parts[1].toLongLong();
        c.hash = parts[2];
        // Later lines overwrite earlier ones for the same name, so the map holds each file's
        // latest import.
        r.insert(QString::fromUtf8(parts[0]), c);
    }
    return r;
}

QString recordImported(const QString& folder, const QString& file, const Content& content) {
    QFile f(QDir(folder).filePath(QString::fromLatin1(ImportedRecord)));
    // The record is append-only: a re-import adds a line instead of rewriting the old one.
    const QByteArray line =
        file.toUtf8() + '\t' + QByteArray::number(content.size) + '\t' + content.hash + '\n';
    // The flush is part of the check, so data still buffered and unwritten also counts as a
    // failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(line) != line.size() ||
        !f.flush())
        return QStringLiteral("%1 cannot be written: %2").arg(f.fileName(), f.errorString());
    return {};
}

} // namespace

DownloadRun::DownloadRun(Connection& c, const QString& workDir, Notifier notify)
    : m_c(c), m_workDir(workDir), m_notify(std::move(notify)) {}

QString DownloadRun::folder() const {
    // Derived from the clock on each call, not stored in the run.
    return dayFolder(m_workDir, clock().today());
}

void DownloadRun::log(const QString& first, const QString& second) const {
    // A log that cannot be written is shown as a warning instead of stopping the run.
    if (const QString e = appendDownloadLog(m_workDir, first, second); !e.isEmpty())
        prompt().message(e, QStringLiteral("Download New Accounts"), Prompt::Icon::Warning);
}

QString DownloadRun::notice(const QString& subject, const QString& text) {
    // A run without a notifier still logs the notice, marked as not sent with the reason.
    const QString error =
        m_notify ? m_notify(subject, text) : QStringLiteral("No notification mail is set up.");
    if (error.isEmpty())
        log(QStringLiteral("Notice ") + subject.trimmed(), text);
    else
        log(QStringLiteral("Notice ") + subject.trimmed(),
            QStringLiteral("not sent: ") + error + QStringLiteral(" (") + text + u')');
    return error;
}

void DownloadRun::report(const QString& description, int number, TransferResult& r) {
    // Overwrites the result's error, so after several failures it holds the last one; each is also
    // logged and mailed.
    r.errorNumber = number;
    r.error = description;
    log(QStringLiteral("frmDownload MakeTransfer"),
        QStringLiteral("Error %1: %2").arg(number).arg(description));
    notice(DownloadSubject, QStringLiteral("MakeTransfer ") + description + u' ' +
                                QString::number(number) + format::dateTimeText(clock().now()));
}

QStringList DownloadRun::pendingFiles() const {
    const QString dir = folder();
    if (!QFileInfo(dir).isDir())
        return {};
    const QHash<QString, Content> done = readImported(dir);
    // plain files only: sub-folders (the converted copies) and hidden files
    // (the record) are skipped
    QStringList out;
    for (const QString& name : QDir(dir).entryList(QDir::Files, QDir::Name)) {
        // Names that plainFileName would change are never treated as imported files.
        if (plainFileName(name) != name)
            continue;
        const auto earlier = done.constFind(name);
        // A file is skipped only when its recorded size and hash match its current content; a
        // changed file becomes pending again.
        if (earlier != done.cend() && *earlier == contentOf(QDir(dir).filePath(name)))
            continue;
        out << name;
    }
    return out;
}

TransferResult DownloadRun::MakeTransfer() {
    TransferResult r;
    const QString dir = folder();
    const QStringList files = pendingFiles();
    // Nothing pending: an empty result, with no layout read and no notice sent from here.
    if (files.isEmpty())
        return r;
    const auto notImported = [&r](const QStringList& names, const QString& why) {
        for (const QString& name : names)
            r.failed << name + QStringLiteral(": ") + why;
    };
    Layout layout;
    try {
        // The layout is read once for the whole run; if it is bad, every pending file is listed as
        // not imported.
        layout = readLayout(QDir(m_workDir).filePath(QString::fromLatin1(LayoutFileName)));
    } catch (const LayoutError& e) {
        report(e.message(), errors::BadLayout, r);
        notImported(files, e.message());
        return r;
    }
    const QHash<QString, Content> earlier = readImported(dir);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& name = files[i];
        // Files from index MaxFiles on are not handled: the limit is reported once and each
        // remaining name is marked as not imported.
        if (i >= MaxFiles) {
            const QString why = QStringLiteral("The day folder holds more than %1 files: %2 and "
                                               "those after it are not imported.")
                                    .arg(MaxFiles)
                                    .arg(name);
            report(why, errors::TooManyFiles, r);
            notImported(files.mid(i),
                        QStringLiteral("more than %1 files in the day folder").arg(MaxFiles));
            return r;
        }
        const QString downloaded = QDir(dir).filePath(name);
        // Hashed before conversion so the record stores the content that was actually imported.
        const Content content = contentOf(downloaded);
        const QString converted = convertedPath(downloaded);
        const ConversionResult conv = ConvertData(downloaded, converted);
        // A failed conversion is only logged here; the import still runs and its error decides how
        // the file is reported.
        if (!conv.ok())
            log(QStringLiteral("frmDownload ConvertData"), conv.error);
        else if (conv.shortLastRecord)
            log(QStringLiteral("frmDownload ConvertData"),
                QStringLiteral("%1: the last record has %2 characters, not %3; converted as it is.")
                    .arg(name)
                    .arg(conv.lastRecordLength)
                    .arg(RecordLength));
        prompt().message(converted);
        // importTemplate drops and remakes Template, so without per-file posting only the last
        // file's lines remain there.
        const ImportResult imp = importTemplate(m_c, layout, converted);
        if (!imp.ok()) {
            // A failed import after a failed conversion is reported as FileNotFound, otherwise as
            // ImportFailed.
            report(imp.error, conv.ok() ? errors::ImportFailed : errors::FileNotFound, r);
            notImported({name}, imp.error);
            continue;
        }
        log(name, QStringLiteral("Template: %1 rows").arg(imp.rows));
        if (m_postEach) {
            const PostResult post = PostToInvoices(name);
            if (!post.ok()) {
                report(post.error, errors::ImportFailed, r);
                notImported({name}, post.error);
                continue;
            }
        }
        // A file that is in the record and still pending must have changed, so it is listed as
        // replacing its earlier import.
        if (const auto before = earlier.constFind(name); before != earlier.cend()) {
            log(name, QStringLiteral("changed since its import (%1 bytes then, %2 now): imported "
                                     "again, replacing the earlier import")
                          .arg(before->size)
                          .arg(content.size));
            r.replaced << name;
        }
        // Recorded only after a successful import (and posting), so any failure above leaves the
        // file pending for the next run; a failed write is only logged.
        if (const QString e = recordImported(dir, name, content); !e.isEmpty())
            log(QStringLiteral("frmDownload MakeTransfer"), e);
        r.imported << name;
        // Overwritten for each file, so it holds the row count of the last file imported.
        r.rows = imp.rows;
    }
    return r;
}

QString completionText(const TransferResult& r, const QStringList& notFetched,
                       const QDateTime& now) {
    if (r.ok() && notFetched.isEmpty())
        return QStringLiteral("QX Download Done Successfully!!!  ") + format::dateTimeText(now);
    QString text = QStringLiteral("QX Download finished with errors  ") +
                   format::dateTimeText(now) + QStringLiteral("\r\n");
    const auto section = [&text](const QString& title, const QStringList& lines) {
        if (lines.isEmpty())
            return;
        // Each section shows at most 50 lines: 120 failures show 50 and "... and 70 more".
        constexpr qsizetype Shown = 50; // the download log has them all
        text += QStringLiteral("\r\n") + title + QStringLiteral(":\r\n");
        for (const QString& l : lines.mid(0, Shown))
            text += QStringLiteral("  ") + l + QStringLiteral("\r\n");
        if (lines.size() > Shown)
            text += QStringLiteral("  ... and %1 more (the download log has each)\r\n")
                        .arg(lines.size() - Shown);
    };
    section(QStringLiteral("Not fetched"), notFetched);
    section(QStringLiteral("Not imported"), r.failed);
    // The Error section appears only when no single file failed, for errors such as a bad layout
    // with nothing pending.
    if (r.failed.isEmpty() && r.errorNumber != 0)
        section(QStringLiteral("Error"),
                {QStringLiteral("%1 (%2)").arg(r.error).arg(r.errorNumber)});
    QStringList imported;
    for (const QString& name : r.imported)
        imported << (r.replaced.contains(name)
                         ? name + QStringLiteral(" (replacing its earlier import)")
                         : name);
    section(QStringLiteral("Imported"),
            imported.isEmpty() ? QStringList{QStringLiteral("none")} : imported);
    return text;
}

QString DownloadRun::sendCompletion(const TransferResult& r, const QStringList& notFetched) {
    return notice(DownloadSubject, completionText(r, notFetched, clock().now()));
}

PostResult DownloadRun::PostToInvoices(const QString& file) {
    PostResult r;
    try {
        // The layout is reread on each posting instead of reusing the one MakeTransfer read.
        const Layout layout =
            readLayout(QDir(m_workDir).filePath(QString::fromLatin1(LayoutFileName)));
        r = postToInvoices(m_c, layout, file);
    } catch (const LayoutError& e) {
        r.error = e.message();
    }
    log(QStringLiteral("Post to invoices"),
        r.ok() ? QStringLiteral("%1 added, %2 skipped").arg(r.added).arg(r.skipped) : r.error);
    return r;
}

PostResult postToInvoices(Connection& c, const Layout& layout, const QString& source) {
    PostResult r;
    try {
        const Dialect& d = c.dialect();
        QStringList targets, sources;
        QString invoiceSource, airbillSource;
        // One layout column can feed several Invoice columns: each target is paired with its
        // source at the same index.
        for (const LayoutColumn& col : layout.columns)
            for (const QString& target : col.invoiceColumns) {
                targets << d.checkedName(target);
                sources << QStringLiteral("s.") + d.checkedName(col.name);
                // Target names are matched without regard to case; these two columns form the key
                // that identifies an invoice line.
                if (target.compare(QStringLiteral("InvoiceNumber"), Qt::CaseInsensitive) == 0)
                    invoiceSource = sources.last();
                else if (target.compare(QStringLiteral("ItemSerialNumber"), Qt::CaseInsensitive) ==
                         0)
                    airbillSource = sources.last();
            }
        // Both key columns must be mapped, or the duplicate check below could not be built.
        if (invoiceSource.isEmpty() || airbillSource.isEmpty()) {
            r.error = QStringLiteral("The layout %1 maps no column to InvoiceNumber or "
                                     "ItemSerialNumber of Invoice: nothing can be posted.")
                          .arg(QString::fromLatin1(LayoutFileName));
            return r;
        }
        if (!c.tableExists(QStringLiteral("Template"))) {
            r.error = QStringLiteral("There is no Template: import a file first.");
            return r;
        }
        const auto key = [](const QString& e) {
            // Casting to text and replacing NULL with an empty string makes two NULL keys compare
            // equal, so such rows are still matched as duplicates.
            return QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(400)), '')").arg(e);
        };
        // the first of equal lines in Template, when Invoice does not hold it
        const QString sql =
            QStringLiteral(
                "INSERT INTO Invoice (%1) SELECT %2 FROM (SELECT t.*, ROW_NUMBER() OVER "
                "(PARTITION BY %3, %4) AS th_line FROM Template t) s WHERE s.th_line = 1 AND "
                "NOT EXISTS (SELECT 1 FROM Invoice i WHERE %5 = %6 AND %7 = %8)")
                .arg(
                    targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")),
                    key(QString(invoiceSource).replace(QStringLiteral("s."), QStringLiteral("t."))),
                    key(QString(airbillSource).replace(QStringLiteral("s."), QStringLiteral("t."))),
                    key(QStringLiteral("i.InvoiceNumber")), key(invoiceSource),
                    key(QStringLiteral("i.ItemSerialNumber")), key(airbillSource));
        Transaction t(c);
        // Counted inside the transaction, so the count and the insert see the same Template.
        const qint64 lines = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Template")).toLongLong();
        r.added = c.exec(sql);
        // Counts both repeats within Template and lines Invoice already holds: 10 lines with 2
        // repeats and 3 already present give 5 added and 5 skipped.
        r.skipped = lines - r.added;
        // one row for the whole posting: the lines themselves are the file's
        if (r.added > 0)
            c.history().record({QStringLiteral("Invoice"),
                                source.isEmpty() ? QStringLiteral("Template") : source,
                                {},
                                {},
                                QStringLiteral("%1 records").arg(r.added),
                                ChangeOp::Summary,
                                {}});
        t.commit();
    } catch (const DbError& e) {
        // On a database error the counts are cleared, so a failure never reports a partial
        // posting.
        r = PostResult();
        r.error = e.message();
    }
    return r;
}

int runDownload(Connection& c, const QString& workDir, const Notifier& notify, bool post,
                const QStringList& notFetched) {
    DownloadRun run(c, workDir, notify);
    run.setPostEach(post);
    BusyCursor busy;
    const TransferResult r = run.MakeTransfer();
    const QString noticeError = run.sendCompletion(r, notFetched);
    // Exit code 1 for any import or fetch failure; 3 when everything worked but the completion
    // notice was not sent; 0 otherwise.
    if (!r.ok() || !notFetched.isEmpty())
        return 1;
    return noticeError.isEmpty() ? 0 : 3;
}

int runUnattended(const QString& workDir, bool post) {
    Session s(workDir);
    std::unique_ptr<Connection> c;
    try {
        c = s.openWithoutLogon();
    } catch (const DbError& e) {
        appendDownloadLog(s.workDir, QStringLiteral("Download"), e.message());
        prompt().message(e.message(), QStringLiteral("Download New Accounts"));
        // Exit code 2: the database could not be opened, so nothing was fetched or imported.
        return 2;
    }
    // Files are fetched before the import, and the names that could not be fetched are passed on
    // to the completion notice.
    const QStringList notFetched = fetchDaysFiles(s.workDir, defaultConnector());
    return runDownload(*c, s.workDir, mailNotifier(s.workDir), post, notFetched);
}

QStringList fetchDaysFiles(const QString& workDir, const FtpConnector& connector) {
    const FtpSettings s = readFtpSettings(workDir);
    // No settings file means no FTP is set up: nothing is fetched and nothing is reported.
    if (s.status == FtpSettings::Missing)
        return {};
    QString error = s.error;
    if (s.status == FtpSettings::Ok) {
        try {
            const QDate today = clock().today();
            const auto ftp =
                connector(s.site, netrcPassword(s.site.host, s.site.user).value_or(QString()));
            QStringList failed;
            // Only files dated today in local time are fetched into today's folder; single failed
            // transfers are collected in failed without ending the session.
            fetchFiles(*ftp, daysFiles(ftp->list(), today), dayFolder(workDir, today), workDir, {},
                       &failed);
            ftp->close();
            return failed;
        } catch (const ftp::FtpError& e) {
            error = e.message;
        }
    }
    // Bad settings, a failed connection or a day folder that cannot be made end up here, logged
    // and returned as one not-fetched line.
    appendDownloadLog(workDir, QStringLiteral("Fetch"), error);
    return {error};
}

// ------------------------------------------------------------ FTP exchange

FtpConnector defaultConnector() {
    return [](const ftp::FtpSite& site, const QString& password) {
        return ftp::connect(site, password);
    };
}

QList<ftp::FtpEntry> daysFiles(const QList<ftp::FtpEntry>& listing, const QDate& day) {
    QList<ftp::FtpEntry> out;
    for (const ftp::FtpEntry& e : listing) {
        // Folders and entries without a time are skipped, as are times fileTimeToDate rejects.
        if (e.directory || e.fileTime == 0)
            continue;
        const FileDate d = fileTimeToDate(e.fileTime);
        if (d.error == 0 && d.local.date() == day)
            out << e;
    }
    return out;
}

QStringList fetchFiles(ftp::FtpConnection& ftp, const QList<ftp::FtpEntry>& entries,
                       const QString& folder, const QString& workDir,
                       const std::function<void(qint64)>& progress, QStringList* failed) {
    QStringList fetched;
    // A folder that cannot be made is thrown as an FtpError, so callers handle it like a failed
    // connection.
    if (!QDir().mkpath(folder))
        throw ftp::FtpError(QStringLiteral("The day folder %1 cannot be made.").arg(folder));
    // a name that is not plain never names a local file as it stands; a hidden
    // one could be the folder's import record or its converted copies
    const auto plain = [](const QString& name) {
        // Rejects hidden names so that no downloaded file can replace the folder's import record
        // or its converted copies.
        return !name.isEmpty() && plainFileName(name) == name && !name.startsWith(u'.');
    };
    qint64 before = 0;
    for (const ftp::FtpEntry& e : entries) {
        if (e.directory)
            continue;
        const QString name = e.name;
        // CR and LF are replaced so that a name cannot break a log line into two.
        const QString shown = QString(name).replace(u'\r', u' ').replace(u'\n', u' ');
        if (!plain(name)) {
            appendDownloadLog(
                workDir, QStringLiteral("Fetch"),
                QStringLiteral("\"%1\" is not a plain file name: not fetched").arg(shown));
            continue;
        }
        const QString local = QDir(folder).filePath(name);
        try {
            // Progress is cumulative over the run: after a 1000-byte file, 200 bytes of the next
            // report 1200; a failed file adds nothing.
            const qint64 got = ftp.get(e.name, local, [&](qint64 bytes) {
                if (progress)
                    progress(before + bytes);
            });
            before += got;
        } catch (const ftp::FtpError& error) {
            // the next file may well come: a refused or broken transfer is this file's
            appendDownloadLog(workDir, QStringLiteral("Fetch ") + shown,
                              QStringLiteral("not fetched: ") + error.message);
            if (failed)
                *failed << shown + QStringLiteral(": ") + error.message;
            continue;
        }
        // The log pairs the remote name with the local path it was saved to.
        appendDownloadLog(workDir, e.name, local);
        fetched << local;
    }
    return fetched;
}

QString doneFilePath(const QString& workDir) {
    return QDir(workDir).filePath(QStringLiteral("Done.dat"));
}

TransmitResult transmitPayments(const QString& workDir, const ftp::FtpSite& site,
                                const QString& password, const Notifier& notify,
                                const FtpConnector& connector) {
    TransmitResult r;
    const QString done = doneFilePath(workDir);
    // Nothing is sent without Done.dat in the work directory; the error says how to make it.
    if (!QFileInfo(done).isFile()) {
        r.error = QStringLiteral("There is no payment file %1 to send: print the batch report "
                                 "first.")
                      .arg(done);
        return r;
    }
    try {
        const std::unique_ptr<ftp::FtpConnection> ftp = connector(site, password);
        // Always uploaded under the fixed name Done.dat, whatever the local path.
        ftp->put(done, QStringLiteral("Done.dat"));
        ftp->close();
    } catch (const ftp::FtpError& e) {
        r.error = e.message;
        appendDownloadLog(workDir, QStringLiteral("Transmit Payments"), e.message);
        return r;
    }
    r.sent = done;
    appendDownloadLog(workDir, QStringLiteral("Transmit Payments"),
                      QStringLiteral("sent %1 as Done.dat to %2").arg(done, site.host));
    const QString text =
        QStringLiteral("Payments Uploaded Successfully!!!  ") + format::dateTimeText(clock().now());
    // The notice is sent only after a successful upload; its failure is returned in notice and
    // logged, and the upload still counts as sent.
    r.notice = notify ? notify(UploadSubject, text) : QStringLiteral("No notification mail.");
    appendDownloadLog(workDir, QStringLiteral("Notice Upload"),
                      r.notice.isEmpty() ? text
                                         : QStringLiteral("not sent: ") + r.notice +
                                               QStringLiteral(" (") + text + u')');
    return r;
}

} // namespace th::exchange
