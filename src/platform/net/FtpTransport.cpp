/*
 * Runs FTP sessions through a single libcurl easy handle per connection. The constructor logs in
 * and changes to the site's folder. list, get, put and remove each start the step's clock, call
 * prepare() to reset the handle's options (the connection stays open), set their own options and
 * perform the request. The callbacks header, append, writeFile and readFile move data through
 * members that are set only for the request in progress, and failures become FtpError built from
 * the server's last answer, libcurl's text or the step's time limit. The free functions parse MLSD
 * and name-list listings into entries, at most a given number of them.
 */
#include "platform/net/FtpTransport.h"
#include "platform/net/Netrc.h"

#include <QByteArray>
#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QSaveFile>
#include <QTime>
#include <QTimeZone>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace th::ftp {

// The message is kept both as what() and as `message`, with `code` holding the libcurl result
// where there is one.
FtpError::FtpError(const QString& m, int c)
    : std::runtime_error(m.toStdString()), message(m), code(c) {}

namespace {

// Milliseconds between 1 January 1601 and 1 January 1970.
constexpr qint64 EpochOffsetMs = 11644473600000LL;

void globalInit() {
    static std::once_flag once;
    // curl_global_init runs once per process, before the first easy handle is made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The last second of the year 9999: a later time is none a server means.
constexpr qint64 LatestSeconds = 253402300799LL;

quint64 fileTimeOfMsecs(qint64 msecsSinceEpoch) {
    // A time past 9999 gives 0. Otherwise the milliseconds are moved to the 1601 epoch and scaled
    // to 100-nanosecond ticks: 0 ms (1970) gives 11644473600000 * 10000. A time before 1601 also
    // gives 0.
    if (msecsSinceEpoch > LatestSeconds * 1000)
        return 0;
    const qint64 ms = msecsSinceEpoch + EpochOffsetMs;
    return ms < 0 ? 0 : quint64(ms) * 10000ULL;
}

// "20261216221503" or "20261216221503.250" (universal time) as file time; 0 when unreadable.
quint64 parseModify(const QString& v) {
    if (v.size() < 14)
        return 0;
    bool ok[6] = {};
    const int y = v.mid(0, 4).toInt(&ok[0]), mo = v.mid(4, 2).toInt(&ok[1]),
              d = v.mid(6, 2).toInt(&ok[2]), h = v.mid(8, 2).toInt(&ok[3]),
              mi = v.mid(10, 2).toInt(&ok[4]), s = v.mid(12, 2).toInt(&ok[5]);
    for (bool b : ok)
        if (!b)
            return 0;
    int ms = 0;
    // At least one digit must follow the point. Up to three digits are read and padded on the
    // right, so ".25" is 250 ms and ".5" is 500 ms.
    if (v.size() > 15 && v[14] == u'.')
        ms = int(v.mid(15, 3).leftJustified(3, u'0').toInt());
    const QDateTime t(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    // QDateTime is invalid for an impossible field, such as month 13 or hour 25, and that gives 0.
    return t.isValid() ? fileTimeOfMsecs(t.toMSecsSinceEpoch()) : 0;
}

QByteArray encodedPath(const QString& folder) {
    QByteArray out;
    // Empty segments are dropped and each part is percent-encoded with a trailing '/': "/in//my
    // files" becomes "in/my%20files/". An empty folder gives nothing, so the base URL ends at the
    // host's '/'.
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts))
        out += QUrl::toPercentEncoding(part) + '/';
    return out;
}

class CurlConnection : public FtpConnection {
public:
    CurlConnection(const FtpSite& site, const QString& password)
        : m_site(site), m_password(password) {
        globalInit();
        m_h = curl_easy_init();
        if (!m_h)
            throw FtpError(QStringLiteral("The FTP transfer cannot be started."));
        // m_base always ends in '/', so fileUrl() can append an encoded name to it directly.
        m_base = "ftp://" + QUrl::toAce(site.host) + ':' + QByteArray::number(site.port) + '/' +
                 encodedPath(site.folder);
        // logs in and changes to the folder, nothing else
        try {
            startClock();
            prepare(m_base);
            // A request without a body on the folder's URL makes libcurl log in and change to the
            // folder without transferring anything.
            curl_easy_setopt(m_h, CURLOPT_NOBODY, 1L);
            perform(QStringLiteral("Connecting to %1").arg(site.host));
        } catch (...) {
            close(); // the destructor does not run for a half-made object
            throw;
        }
    }
    ~CurlConnection() override { close(); }

    QList<FtpEntry> list() override {
        startClock();
        QList<FtpEntry> out;
        QByteArray body;
        bool more = false;
        // MLSD is tried first, as a custom request whose listing is collected in body.
        prepare(m_base);
        curl_easy_setopt(m_h, CURLOPT_CUSTOMREQUEST, "MLSD");
        sinkTo(body);
        if (tryPerform()) {
            out = parseMlsd(body, MaxListingEntries, &more);
            if (more)
                throw tooLong();
            return out;
        }
        // A full listing buffer or an exhausted step is final. Any other MLSD failure falls back
        // to a plain name list.
        if (m_sinkFull || timedOut())
            throw lastError(QStringLiteral("Listing the folder"));
        // a server without MLSD: the names, then each one's size and time
        body.clear();
        prepare(m_base);
        curl_easy_setopt(m_h, CURLOPT_DIRLISTONLY, 1L);
        sinkTo(body);
        perform(QStringLiteral("Listing the folder"));
        const QStringList names = parseNameList(body, MaxListingEntries, &more);
        if (more)
            throw tooLong();
        // Each name is probed with its own request for size and time. All these probes share the
        // time limit started for the whole listing.
        for (const QString& name : names) {
            FtpEntry e;
            e.name = name;
            prepare(fileUrl(e.name));
            curl_easy_setopt(m_h, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(m_h, CURLOPT_FILETIME, 1L);
            if (tryPerform()) {
                curl_off_t size = -1, time = -1;
                curl_easy_getinfo(m_h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
                curl_easy_getinfo(m_h, CURLINFO_FILETIME_T, &time);
                // A size or time the server does not give (-1) becomes 0, as does a time past
                // 9999.
                e.size = size < 0 ? 0 : qint64(size);
                e.fileTime =
                    time < 0 || time > LatestSeconds ? 0 : fileTimeOfMsecs(qint64(time) * 1000);
            } else if (timedOut()) {
                throw lastError(QStringLiteral("Listing the folder"));
            } else {
                e.directory = true; // SIZE refused: most servers refuse it on folders
            }
            out << e;
        }
        return out;
    }

    qint64 get(const QString& remoteName, const QString& localPath,
               const Progress& progress) override {
        // The clock starts once, so all tries together share one time limit.
        startClock();
        // a file that grows while it is fetched is fetched again, a few times
        constexpr int Tries = 3;
        qint64 now = -1;
        for (int attempt = 1; attempt <= Tries; ++attempt) {
            // A new QSaveFile for each try: the local file is replaced only on commit(), never by
            // a partial or outgrown fetch.
            QSaveFile file(localPath);
            if (!file.open(QIODevice::WriteOnly))
                throw FtpError(
                    QStringLiteral("%1 cannot be written: %2").arg(localPath, file.errorString()));
            prepare(fileUrl(remoteName));
            // to the end of the data, not to the size the server gave before: a
            // file that grows is not cut there
            curl_easy_setopt(m_h, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
            // writeFile reads m_file, m_progress and m_moved, so they are set before the transfer
            // and cleared after it.
            m_file = &file;
            m_progress = progress;
            m_moved = 0;
            // Set after prepare(), which had installed discard as the write callback.
            curl_easy_setopt(m_h, CURLOPT_WRITEFUNCTION, &CurlConnection::writeFile);
            curl_easy_setopt(m_h, CURLOPT_WRITEDATA, this);
            const bool ok = tryPerform();
            m_file = nullptr;
            m_progress = {};
            if (!ok) {
                file.cancelWriting();
                throw lastError(QStringLiteral("Fetching %1").arg(remoteName));
            }
            // what the site holds now; a server that will not say is taken at its word
            now = remoteSize(remoteName);
            // The fetch is kept when the site's size equals the bytes received, or when the site
            // gives no size.
            if (now < 0 || now == m_moved) {
                if (!file.commit())
                    throw FtpError(QStringLiteral("%1 cannot be written: %2")
                                       .arg(localPath, file.errorString()));
                return m_moved;
            }
            file.cancelWriting();
        }
        throw FtpError(QStringLiteral("Fetching %1: the file changed while it was fetched (%2 "
                                      "bytes received, %3 on the site after %4 tries); it is "
                                      "not kept.")
                           .arg(remoteName)
                           .arg(m_moved)
                           .arg(now)
                           .arg(Tries));
    }

    qint64 put(const QString& localPath, const QString& remoteName,
               const Progress& progress) override {
        startClock();
        // QFile closes the local file when this method returns or throws.
        QFile file(localPath);
        if (!file.open(QIODevice::ReadOnly))
            throw FtpError(
                QStringLiteral("%1 cannot be read: %2").arg(localPath, file.errorString()));
        prepare(fileUrl(remoteName));
        m_file = &file;
        m_progress = progress;
        m_moved = 0;
        curl_easy_setopt(m_h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_h, CURLOPT_READFUNCTION, &CurlConnection::readFile);
        curl_easy_setopt(m_h, CURLOPT_READDATA, this);
        // The size is given ahead so the server learns how much is coming; m_moved counts what
        // readFile actually supplied.
        curl_easy_setopt(m_h, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        const bool ok = tryPerform();
        m_file = nullptr;
        m_progress = {};
        if (!ok)
            throw lastError(QStringLiteral("Sending %1").arg(remoteName));
        return m_moved;
    }

    void remove(const QString& remoteName) override {
        startClock();
        // The name is checked before it goes into a raw command, so the DELE line holds no slash
        // and no control character.
        checkName(remoteName);
        prepare(m_base);
        curl_easy_setopt(m_h, CURLOPT_NOBODY, 1L);
        // DELE is sent as a quote command after libcurl logs in and changes to the folder. The
        // bodiless request on the base transfers nothing else.
        curl_slist* quote = curl_slist_append(nullptr, ("DELE " + remoteName.toUtf8()).constData());
        curl_easy_setopt(m_h, CURLOPT_QUOTE, quote);
        const bool ok = tryPerform();
        // The option is cleared before the list is freed, so the handle never points at freed
        // memory.
        curl_easy_setopt(m_h, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(quote);
        if (!ok)
            throw lastError(QStringLiteral("Deleting %1").arg(remoteName));
    }

    void close() override {
        // Safe to call twice. After close(), prepare() throws for any further request.
        if (m_h) {
            curl_easy_cleanup(m_h); // says QUIT to the server
            m_h = nullptr;
        }
    }

private:
    static void checkName(const QString& name) {
        if (!isPlainName(name))
            throw FtpError(QStringLiteral("\"%1\" is not a plain file name.").arg(name));
    }

    QByteArray fileUrl(const QString& name) const {
        checkName(name);
        // The name is encoded as one path segment, so characters such as '#' or '%' in it reach
        // the server as written.
        return m_base + QUrl::toPercentEncoding(name);
    }

    // The size of a remote file, -1 when the server does not say.
    qint64 remoteSize(const QString& name) {
        prepare(fileUrl(name));
        curl_easy_setopt(m_h, CURLOPT_NOBODY, 1L);
        // A refusal other than the time limit means the size is unknown (-1). Running out of time
        // fails the fetch.
        if (!tryPerform()) {
            if (timedOut())
                throw lastError(QStringLiteral("Fetching %1").arg(name));
            return -1;
        }
        curl_off_t size = -1;
        curl_easy_getinfo(m_h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        return size < 0 ? -1 : qint64(size);
    }

    // Each log-on, listing and transfer has its whole time limit.
    void startClock() {
        // A timeout of zero or below still gives one second.
        m_deadline = QDeadlineTimer(std::chrono::seconds(std::max(1, m_site.timeout)));
    }
    // The step's own limit was reached (not only the wait for one answer).
    bool timedOut() const {
        // libcurl reports the same code for the low-speed limit and for the whole-transfer limit.
        // Requiring under a second left ties it to the step's own deadline.
        return m_result == CURLE_OPERATION_TIMEDOUT && m_deadline.remainingTime() < 1000;
    }

    FtpError tooLong() const {
        return FtpError(QStringLiteral("The folder's listing holds more than %1 entries or %2 "
                                       "MB: it is refused. Move the older files out of the folder "
                                       "on the site.")
                            .arg(MaxListingEntries)
                            .arg(MaxListingBytes / (1024 * 1024)));
    }

    // The same handle for every transfer: its connection stays open between them.
    void prepare(const QByteArray& url) {
        if (!m_h)
            throw FtpError(QStringLiteral("The FTP connection is closed."));
        // curl_easy_reset drops the previous request's options (NOBODY, CUSTOMREQUEST, UPLOAD,
        // QUOTE, DIRLISTONLY), so each request sets all of its own after prepare().
        curl_easy_reset(m_h);
        m_url = url;
        // The error text and the last answer are cleared, so lastError() reports only this
        // request.
        m_errorBuffer[0] = '\0';
        m_response.clear();
        curl_easy_setopt(m_h, CURLOPT_URL, m_url.constData());
        curl_easy_setopt(m_h, CURLOPT_ERRORBUFFER, m_errorBuffer);
        curl_easy_setopt(m_h, CURLOPT_NOSIGNAL, 1L);
        // Up to 30 s to connect and 60 s for each answer; a transfer under 1 byte a second for 120
        // s is ended.
        curl_easy_setopt(m_h, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(m_h, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
        curl_easy_setopt(m_h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_h, CURLOPT_LOW_SPEED_TIME, 120L);
        // what is left of the whole step's time (at least a millisecond: 0 is no limit)
        curl_easy_setopt(m_h, CURLOPT_TIMEOUT_MS,
                         long(std::max<qint64>(1, m_deadline.remainingTime())));
        m_sinkFull = false;
        curl_easy_setopt(m_h, CURLOPT_USE_SSL,
                         m_site.requireTls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
        if (!m_site.caFile.isEmpty()) {
            m_ca = m_site.caFile.toLocal8Bit();
            curl_easy_setopt(m_h, CURLOPT_CAINFO, m_ca.constData());
        }
        m_user = m_site.user.toUtf8();
        curl_easy_setopt(m_h, CURLOPT_USERNAME, m_user.constData());
        // no password typed: the netrc file's, read as the mail's is
        m_pass = (m_password.isEmpty() ? netrcPassword(m_site.host, m_site.user).value_or(QString())
                                       : m_password)
                     .toUtf8();
        curl_easy_setopt(m_h, CURLOPT_PASSWORD, m_pass.constData());
        // The header callback keeps the last non-empty answer line for lastError().
        curl_easy_setopt(m_h, CURLOPT_HEADERFUNCTION, &CurlConnection::header);
        curl_easy_setopt(m_h, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(m_h, CURLOPT_WRITEFUNCTION, &CurlConnection::discard);
    }

    // A listing into memory, at most MaxListingBytes of it.
    void sinkTo(QByteArray& body) {
        // Must follow prepare(), which resets m_sinkFull and installs discard as the write
        // callback.
        m_sink = &body;
        curl_easy_setopt(m_h, CURLOPT_WRITEFUNCTION, &CurlConnection::append);
        curl_easy_setopt(m_h, CURLOPT_WRITEDATA, this);
    }

    bool tryPerform() {
        // The result is kept for timedOut() and lastError().
        m_result = curl_easy_perform(m_h);
        return m_result == CURLE_OK;
    }

    void perform(const QString& what) {
        if (!tryPerform())
            throw lastError(what);
    }

    // The server's last answer when it gave one, else libcurl's text.
    FtpError lastError(const QString& what) const {
        // The causes are checked in order: an oversized listing, the step's time limit, then the
        // server's text.
        if (m_sinkFull)
            return tooLong();
        if (timedOut())
            return FtpError(QStringLiteral("%1: it did not finish within %2 seconds (Timeout in "
                                           "Ftp.dat).")
                                .arg(what)
                                .arg(std::max(1, m_site.timeout)),
                            int(m_result));
        long code = 0;
        curl_easy_getinfo(m_h, CURLINFO_RESPONSE_CODE, &code);
        // The server's line is used only for an error reply (code 400 or above). Otherwise
        // libcurl's detailed buffer is used, and failing that its generic text for the code.
        const QString text = code >= 400 && !m_response.isEmpty() ? m_response
                             : m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer).trimmed()
                                                : QString::fromUtf8(curl_easy_strerror(m_result));
        return FtpError(QStringLiteral("%1: %2").arg(what, text), int(m_result));
    }

    static size_t header(char* data, size_t size, size_t n, void* self) {
        auto* c = static_cast<CurlConnection*>(self);
        // Called once per answer line; the trimmed line replaces the previous one.
        const QString line = QString::fromUtf8(data, qsizetype(size * n)).trimmed();
        if (!line.isEmpty())
            c->m_response = line;
        return size * n;
    }
    static size_t discard(char*, size_t size, size_t n, void*) { return size * n; }
    static size_t append(char* data, size_t size, size_t n, void* self) {
        auto* c = static_cast<CurlConnection*>(self);
        // The limit is checked before appending, so the body never exceeds MaxListingBytes.
        if (c->m_sink->size() + qint64(size * n) > MaxListingBytes) {
            // The flag lets list() and lastError() tell an oversized listing from any other write
            // error.
            c->m_sinkFull = true;
            return 0; // libcurl ends the transfer with a write error
        }
        c->m_sink->append(data, qsizetype(size * n));
        return size * n;
    }
    static size_t writeFile(char* data, size_t size, size_t n, void* self) {
        auto* c = static_cast<CurlConnection*>(self);
        const qint64 len = qint64(size * n);
        // A short local write returns 0, which makes libcurl end the transfer with a write error.
        if (c->m_file->write(data, len) != len)
            return 0; // libcurl reports a write error
        c->m_moved += len;
        if (c->m_progress)
            c->m_progress(c->m_moved);
        return size * n;
    }
    static size_t readFile(char* data, size_t size, size_t n, void* self) {
        auto* c = static_cast<CurlConnection*>(self);
        const qint64 got = c->m_file->read(data, qint64(size * n));
        if (got < 0)
            return CURL_READFUNC_ABORT;
        c->m_moved += got;
        if (c->m_progress && got > 0)
            c->m_progress(c->m_moved);
        return size_t(got);
    }

    FtpSite m_site;
    QString m_password;
    CURL* m_h = nullptr;
    CURLcode m_result = CURLE_OK;
    QByteArray m_base, m_url, m_user, m_pass, m_ca;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    QString m_response;
    // m_file and m_progress are set only while get() or put() is transferring.
    QIODevice* m_file = nullptr;
    Progress m_progress;
    qint64 m_moved = 0;
    QByteArray* m_sink = nullptr;
    bool m_sinkFull = false;
    QDeadlineTimer m_deadline;
};

// A line of an answer without its line end (CR LF or LF): blanks are part of a name.
QString withoutLineEnd(const QByteArray& raw) {
    // forEachLine has already cut the LF; only a CR before it is removed, and other blanks are
    // kept.
    return QString::fromUtf8(raw.endsWith('\r') ? raw.chopped(1) : raw);
}

} // namespace

bool isPlainName(const QString& name) {
    // Refuses names that would reach outside the folder or break a command: empty, "." and "..", a
    // slash, a control character below 0x20, or DEL.
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar ch : name)
        if (ch == u'/' || ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return false;
    return true;
}

bool parseMlsdLine(const QString& line, FtpEntry& e) {
    // the facts end at the first "; "; a line without facts starts with the blank
    qsizetype facts = 0;
    if (!line.startsWith(u' ')) {
        // In "type=file;size=12; report.txt" the facts end at the "; ". The index is moved past
        // the ';', so left(facts) keeps every fact and mid(facts + 1) skips the blank to give
        // "report.txt". A line of facts with no "; " is refused.
        facts = line.indexOf(QStringLiteral("; "));
        if (facts < 0)
            return false;
        ++facts; // with its ";"
    }
    // The entry is cleared first, so no value from a previous line carries over.
    e = FtpEntry();
    e.name = line.mid(facts + 1);
    QString type;
    for (const QString& fact : line.left(facts).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = fact.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = fact.left(eq).toLower();
        const QString value = fact.mid(eq + 1);
        if (key == u"type")
            type = value.toLower();
        else if (key == u"size" || key == u"sizd")
            e.size = value.toLongLong();
        else if (key == u"modify")
            e.fileTime = parseModify(value);
    }
    // The entries for the folder itself and its parent, and a line with no name, are refused.
    if (type == u"cdir" || type == u"pdir" || e.name.isEmpty())
        return false;
    // Symbolic links are listed as directories, as folders are.
    e.directory = type == u"dir" || type.startsWith(QStringLiteral("os.unix=slink"));
    return true;
}

namespace {

// Calls `line` with each line of the body (without its line end) until it
// returns false; no copy of the whole body is made.
template <typename F> void forEachLine(const QByteArray& body, F line) {
    qsizetype at = 0;
    while (at < body.size()) {
        // The last line may have no LF. A final LF ends the loop without an extra empty line.
        qsizetype end = body.indexOf('\n', at);
        if (end < 0)
            end = body.size();
        // fromRawData views the body without copying it; the body must outlive the call, which it
        // does here.
        if (!line(withoutLineEnd(QByteArray::fromRawData(body.constData() + at, end - at))))
            return;
        at = end + 1;
    }
}

// The entries of a listing, at most `most` of them: read reads one line into
// an entry, or refuses it (false: skipped). *more says whether some were left.
template <typename List, typename Read>
List firstEntries(const QByteArray& body, qsizetype most, bool* more, Read read) {
    List out;
    if (more)
        *more = false;
    forEachLine(body, [&](const QString& line) {
        typename List::value_type e;
        // A refused line is skipped and does not count toward `most`.
        if (!read(line, e))
            return true;
        // The loop stops at the first accepted entry beyond `most`: with most = 2 and three
        // accepted lines, two entries are returned and *more is true.
        if (out.size() >= most) {
            if (more)
                *more = true;
            return false;
        }
        out << e;
        return true;
    });
    return out;
}

} // namespace

QList<FtpEntry> parseMlsd(const QByteArray& body, qsizetype most, bool* more) {
    return firstEntries<QList<FtpEntry>>(body, most, more, [](const QString& line, FtpEntry& e) {
        // An MLSD entry is kept only when its name is also plain.
        return parseMlsdLine(line, e) && isPlainName(e.name);
    });
}

QStringList parseNameList(const QByteArray& body, qsizetype most, bool* more) {
    return firstEntries<QStringList>(body, most, more, [](const QString& line, QString& name) {
        // "in/a.txt" gives "a.txt". A name ending in '/' gives the empty text, which isPlainName
        // refuses.
        name = line.section(u'/', -1); // some servers list "folder/name"
        return isPlainName(name);
    });
}

std::unique_ptr<FtpConnection> connect(const FtpSite& site, const QString& password) {
    // A blank host is refused before libcurl is touched.
    if (site.host.trimmed().isEmpty())
        throw FtpError(QStringLiteral("No FTP site is given."));
    // The constructor has already logged in, so the connection returned is ready for list, get,
    // put and remove.
    return std::make_unique<CurlConnection>(site, password);
}

} // namespace th::ftp
